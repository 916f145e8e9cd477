// qla pill-id: which products look like a loose pill.
#include "cli/cli_support.h"
#include "lists/pill_attributes.h"
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"

#include <cstdio>
#include <string>

namespace {

using qla::cli::Context;

constexpr const char* kUsage = "pill-id [--imprint TEXT] [--color NAME] [--shape NAME]";

// Joins the names with ", " by putting the separator before every name but the first, which is the
// one added while out is still empty.
std::string Names(bool colours) {
    std::string out;
    if (colours) {
        for (const qla::PillColour& c : qla::PillColours()) {
            out += (out.empty() ? "" : ", ") + std::string(c.name);
        }
    } else {
        for (const qla::PillShape& s : qla::PillShapes()) {
            out += (out.empty() ? "" : ", ") + std::string(s.name);
        }
    }
    return out;
}

// LooksOnly leaves the switch and shares the final return, so a value outside the three cases also
// prints as "looks".
const char* RankWord(qla::PillRank rank) {
    switch (rank) {
    case qla::PillRank::Exact:
        return "exact";
    case qla::PillRank::Prefix:
        return "prefix";
    case qla::PillRank::LooksOnly:
        break;
    }
    return "looks";
}

// One line per product, best first: how it matched, drug record, label, generic name,
// strength, imprints, shape, colours and picture, separated by tabs.
int RunPillId(Context& context) {
    qla::PillRequest request;
    const auto& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that is the last word has no value and falls through to the usage error. A
        // repeated option keeps its last value.
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--imprint" && hasValue) {
            request.imprint = args[++i];
        } else if ((args[i] == "--color" || args[i] == "--colour") && hasValue) {
            request.colour = args[++i];
        } else if (args[i] == "--shape" && hasValue) {
            request.shape = args[++i];
        } else {
            std::fprintf(stderr, "usage: qla %s\n", kUsage);
            return 2;
        }
    }
    // The request is checked before the table is loaded, so a bad request ends with 2 even where
    // the data has no table.
    const std::string problem = qla::CPillMatcher::CheckRequest(request);
    if (!problem.empty()) {
        std::fprintf(stderr, "qla: pill-id: %s\n", problem.c_str());
        // The valid names are listed only when a given name is not found. Colour is tested first,
        // so with both names unknown only the colours are shown.
        if (!request.colour.empty() && !qla::FindPillColour(request.colour)) {
            std::fprintf(stderr, "colours: %s\n", Names(true).c_str());
        } else if (!request.shape.empty() && !qla::FindPillShape(request.shape)) {
            std::fprintf(stderr, "shapes: %s\n", Names(false).c_str());
        }
        return 2;
    }
    const std::string folder = qla::cli::ProgramDataDir(context);
    qla::CPillTable table;
    // Both kinds of load failure end with 1. A missing table gets its own message, and other
    // failures pass on the table's own description.
    if (!table.Load(folder)) {
        if (table.GetState() == qla::CPillTable::State::Missing) {
            std::fprintf(stderr, "qla: pill-id: this data has no pill identification table (%s)\n",
                         std::string(qla::CPillTable::kFileName).c_str());
        } else {
            std::fprintf(stderr, "qla: pill-id: %s%s: %s\n", folder.c_str(),
                         std::string(qla::CPillTable::kFileName).c_str(), table.Problem().c_str());
        }
        return 1;
    }
    // When nothing matches, the loop prints nothing and the status is still 0.
    for (const qla::PillMatch& m : qla::CPillMatcher(table).Find(request)) {
        const qla::PillProduct& p = *m.product;
        // The second side and second colour bring their separator only when they are not empty, so
        // a line has nine tab-separated fields either way. Sides "A1" and "5" print as "A1 / 5",
        // and "A1" alone as "A1".
        std::printf("%s\t%u\t%s\t%s\t%s\t%s%s%s\t%s\t%s%s%s\t%s\n", RankWord(m.rank), p.drug,
                    p.label.c_str(), p.generic.c_str(), p.strength.c_str(), p.side1.c_str(),
                    p.side2.empty() ? "" : " / ", p.side2.c_str(), p.shape.c_str(),
                    p.colour.c_str(), p.colour2.empty() ? "" : "/", p.colour2.c_str(),
                    p.picture.c_str());
    }
    return 0;
}

qla::cli::Registrar regPillId{
    {"pill-id",
     "pill-id [--imprint TEXT] [--color NAME] [--shape NAME]  products that look like a loose "
     "pill, best match first",
     &RunPillId}};

} // namespace
