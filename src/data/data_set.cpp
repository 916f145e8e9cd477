/*
 * Holds two fixed lists of data file names and hands them out as read-only views, without touching
 * the disk. The short list names the drug catalogue in opening order; the long one repeats it and
 * adds the other tables. Both arrays live as long as the program, so a caller may keep the spans.
 */
#include "data/data_set.h"

#include <array>

namespace qla {

namespace {

constexpr std::array<std::string_view, 27> kCatalogue = {
    "TCPVIEW.MED", "TCPVIEW.MDX",  "LGMONO.MED",   "SECTION.MED", "SECTION.MDX", "CDP.MED",
    "CL.MED",      "CDPLUS.MED",   "MMAD.MED",     "DAA.MED",     "DAA.MDX",     "MI.MED",
    "GCNLBL.MED",  "LBL.MED",      "LBL.MDX",      "GBTREE.MED",  "RELATED.MED", "GBNAMES.MED",
    "GBNAMES.MDX", "STRENGTH.MED", "STRENGTH.MDX", "FORMS.MED",   "CDPTC.MED",   "TCNAMES.MED",
    "GBFIND.MED",  "TCFIND.MED",   "NDC.MED"};

// The first 27 names repeat kCatalogue by hand, so a catalogue change belongs in both arrays.
// Adjust the stated size as well: with fewer than 50 names the remaining elements would be empty
// views.
constexpr std::array<std::string_view, 50> kInstalled = {
    // the catalogue
    "TCPVIEW.MED", "TCPVIEW.MDX", "LGMONO.MED", "SECTION.MED", "SECTION.MDX", "CDP.MED", "CL.MED",
    "CDPLUS.MED", "MMAD.MED", "DAA.MED", "DAA.MDX", "MI.MED", "GCNLBL.MED", "LBL.MED", "LBL.MDX",
    "GBTREE.MED", "RELATED.MED", "GBNAMES.MED", "GBNAMES.MDX", "STRENGTH.MED", "STRENGTH.MDX",
    "FORMS.MED", "CDPTC.MED", "TCNAMES.MED", "GBFIND.MED", "TCFIND.MED", "NDC.MED",
    // the class tree, the empty list and its class tree copy
    "TCTREE.MED", "EMPTYPL.MED", "TCTREE.$ED",
    // the interaction tables
    "DRUGINTR.MED", "DRUGINTR.MDX", "INTRMSTR.MED", "INTRMSTR.MDX", "INTRMONO.MED", "INTRMONO.MDX",
    "QLADDCM.MED", "QLADDCM.MDX", "QLAINDM.MED", "QLAINDM.MDX", "DDCMNAME.MED", "DDCMNAME.MDX",
    "DDCMREFS.MED", "DDCMREFS.MDX", "THERAPY.MED", "THERAPYS.MED", "DFMAP.MED", "DFLMONO.MED",
    "DFLMONO.MDX",
    // the section index
    "IDXSEC.MED"};

} // namespace

std::span<const std::string_view> CatalogueFileNames() {
    return kCatalogue;
}

std::span<const std::string_view> InstalledDataFileNames() {
    return kInstalled;
}

} // namespace qla
