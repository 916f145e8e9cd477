#pragma once

// A small drug catalogue made for the search tests, written by the same writers the data compiler
// uses, and a progress monitor that records what the search shows.

#include "base/progress_monitor.h"
#include "core/data/fixture_db.h"
#include "data/data_folder_writer.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "data/record_writer.h"
#include "lists/tree_entry.h"
#include "support/core/temp_folder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qla::test {

class CSearchMonitor : public CProgressMonitor {
public:
    // 0: never cancels; n: the n-th IsCancelled call and every later one answer true.
    explicit CSearchMonitor(int cancelAtPoll = 0) : m_cancelAtPoll(cancelAtPoll) {}

    bool IsCancelled() override {
        ++polls;
        return m_cancelAtPoll > 0 && polls >= m_cancelAtPoll;
    }
    void Tick() override { ++ticks; }
    void SetTickRate(int) override {}
    void SetStatus(std::string_view text) override { status = std::string(text); }
    void AppendStatus(std::string_view text) override { status += text; }
    void SetSecondStatus(std::string_view text) override { searchedIn.emplace_back(text); }

    int polls = 0;
    int ticks = 0;
    std::string status;
    std::vector<std::string> searchedIn;

private:
    int m_cancelAtPoll;
};

// Form codes of the tree entries (bits 20-24) and the dialog's form indexes that select them.
inline constexpr int kTabletCode = 16; // dialog index 23 "Tablet"
inline constexpr int kCapsuleCode = 4; // dialog index 8 "Capsule"
inline constexpr int kTabletIndex = 23;
inline constexpr int kCapsuleIndex = 8;

// Drugs:
//   1 "Aspirin 325 mg Tablet", prescription: title "Aspirin", Uses "Relieves pain and
//     fever.\rHeadache relief.", Storage "Keep dry (away from aspirinate)"; label "Take with
//     food.", allergy "salicylates", a dose record 250-1000 mg.
//   2 "Aspirinate Capsule", over the counter: Uses "Aspirinate is a salt (of aspirin)".
//   3 "Penicillin Capsule", prescription: Uses "(aspirin)", Side Effects "Rash and\rnausea.".
//   4 "Calmora Tablet", over the counter: Uses "Calms the nerves."; in the tests' notes.
struct SearchCatalogue {
    CTempFolder dir;
    std::uint16_t aspirin = 0, aspirinate = 0, penicillin = 0, calmora = 0;
    std::uint16_t aspirinName = 0, aspirinateName = 0, penicillinName = 0, calmoraName = 0;
    std::uint16_t aspirinTitle = 0, aspirinUses = 0, aspirinStorage = 0;
    std::uint16_t aspirinateUses = 0, penicillinUses = 0, penicillinSideEffects = 0;
    std::uint16_t calmoraUses = 0;
    std::uint16_t label = 0, allergy = 0, dose = 0;
    std::vector<std::uint32_t> treeEntries;
    std::map<std::uint16_t, std::string> notes;

    std::string Folder() const { return dir.Folder(); }

    // Writes the catalogue, and "IDXSEC.MED" when withIndex. False when a file cannot be written.
    bool Write(bool withIndex = true) {
        CDataFolderWriter w;
        aspirinName = w.AddName("Aspirin");
        aspirinateName = w.AddName("Aspirinate");
        penicillinName = w.AddName("Penicillin");
        calmoraName = w.AddName("Calmora");
        std::uint16_t strength = w.AddStrength("325 mg");
        std::uint16_t tablet = w.AddForm("Tablet");
        std::uint16_t capsule = w.AddForm("Capsule");
        w.AddClass("Analgesics");

        std::string index; // section number per section record
        auto section = [&](std::string_view text, int number) {
            index.push_back(static_cast<char>(number));
            return w.AddSection(text);
        };
        aspirinTitle = section("Aspirin", kSectionNames);
        aspirinUses = section("Relieves pain and fever.\\rHeadache relief.", kSectionUses);
        aspirinStorage = section("Keep dry (away from aspirinate)", kSectionStorage);
        aspirinateUses = section("Aspirinate is a salt (of aspirin)", kSectionUses);
        penicillinUses = section("(aspirin)", kSectionUses);
        penicillinSideEffects = section("Rash and\\rnausea.", kSectionSideEffects);
        calmoraUses = section("Calms the nerves.", kSectionUses);

        SectionDirectory d1;
        d1.sections[kSectionNames] = aspirinTitle;
        d1.sections[kSectionUses] = aspirinUses;
        d1.sections[kSectionStorage] = aspirinStorage;
        SectionDirectory d2;
        d2.sections[kSectionUses] = aspirinateUses;
        SectionDirectory d3;
        d3.sections[kSectionUses] = penicillinUses;
        d3.sections[kSectionSideEffects] = penicillinSideEffects;
        SectionDirectory d4;
        d4.sections[kSectionUses] = calmoraUses;
        std::uint16_t m1 = w.AddSectionDirectory(d1);
        std::uint16_t m2 = w.AddSectionDirectory(d2);
        std::uint16_t m3 = w.AddSectionDirectory(d3);
        std::uint16_t m4 = w.AddSectionDirectory(d4);

        label = w.AddLabel("Take with food.");
        allergy = w.AddAllergy("salicylates");
        DoseRecord limits;
        limits.lowestDose = 250;
        limits.highestDose = 1000;
        limits.unitCode = 2;
        dose = w.AddDose(limits);
        ClinicalRecord clinical;
        clinical.allergies = {static_cast<std::uint8_t>(allergy), 0, 0};
        clinical.dose = dose;
        LabelList labels;
        labels.labels = {static_cast<std::uint8_t>(label), 0, 0, 0, 0};
        std::uint16_t full = w.AddClinical(clinical, labels);
        std::uint16_t none = w.AddClinical({}, {});

        auto drug = [&](std::uint16_t monograph, std::uint16_t clinicalKey, std::uint16_t name,
                        std::uint16_t strengthNumber, std::uint16_t form, char availability) {
            DrugRecord r;
            r.monograph = monograph;
            r.clinicalKey = clinicalKey;
            r.name = name;
            r.genericName = name;
            r.strength = strengthNumber;
            r.form = form;
            return w.AddDrug(r, availability);
        };
        aspirin = drug(m1, full, aspirinName, strength, tablet, 'F');
        aspirinate = drug(m2, none, aspirinateName, 0, capsule, 'O');
        penicillin = drug(m3, none, penicillinName, 0, capsule, 'F');
        calmora = drug(m4, none, calmoraName, 0, tablet, 'O');

        auto entry = [&](int kind, std::uint16_t number, int icon) {
            std::uint32_t e = tree_entry::Make(kind, number, icon);
            treeEntries.push_back(e);
            return w.AddTreeEntry(e);
        };
        entry(tree_entry::kName, aspirinName, 0);
        std::uint16_t t1 = entry(tree_entry::kNamedDrug, aspirin, kTabletCode);
        std::uint16_t t2 = entry(tree_entry::kNamedDrug, aspirinate, kCapsuleCode);
        entry(tree_entry::kName, penicillinName, 0);
        std::uint16_t t3 = entry(tree_entry::kNamedDrug, penicillin, kCapsuleCode);
        std::uint16_t t4 = entry(tree_entry::kNamedDrug, calmora, kTabletCode);
        const std::uint16_t r1[] = {t1};
        const std::uint16_t r2[] = {t2, t1};
        const std::uint16_t r3[] = {t3};
        const std::uint16_t r4[] = {t4};
        w.SetRelated(aspirinName, r1);
        w.SetRelated(aspirinateName, r2);
        w.SetRelated(penicillinName, r3);
        w.SetRelated(calmoraName, r4);
        const std::uint16_t first[] = {1};
        w.SetNameFind(first, {});
        w.SetClassFind({}, first);

        notes[calmora] = "Aspirin upset my stomach.";
        if (!w.Write(dir.Path())) {
            return false;
        }
        return !withIndex || WriteFileBytes(dir.File("IDXSEC.MED"), index);
    }

    // The notes as the engine asks for them.
    auto NoteFn() {
        return [this](std::uint16_t drugNumber) {
            auto it = notes.find(drugNumber);
            return it == notes.end() ? std::string() : it->second;
        };
    }
};

} // namespace qla::test
