/*
 * Checks the HTML help pages against the parts of the program that open them. Anchors and links
 * are pulled out of the page text with regular expressions and compared with the command table, a
 * list of dialog contexts and the topic files in the media folder. A numeric help context is
 * matched to its topic through an anchor named "ctx-" and the number. Some tests also compare the
 * source pages with their staged copies, so the staging step must have run before them.
 */
#include "base/command_table.h"
#include "core/media/slides_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace qla::test {
namespace {

const fs::path kSource = fs::path(QLA_SOURCE_DIR) / "dataset" / "help";
const fs::path kStagedHelp = fs::path(QLA_STAGE_BIN_DIR) / ".." / "share" / "quellora" / "help";
const fs::path kMedia = QLA_BUILD_MEDIA_DIR;

// Collects the first capture group of each match. A multiset keeps repeats, which is how an anchor
// given twice can be found by its count. The iterators refer to text and pattern, so both must
// stay alive during the loop.
std::multiset<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

// The leading \s demands white space before id, so an attribute that merely ends in "id", such as
// data-id, is not taken for an anchor.
std::multiset<std::string> Anchors(const std::string& html) {
    return Matches(html, std::regex(R"re(\sid="([^"]+)")re"));
}

std::string Ctx(int context) {
    return "ctx-" + std::to_string(context);
}

class HelpFile : public ::testing::TestWithParam<const char*> {};

TEST_P(HelpFile, HasContentsUniqueAnchorsAndNoBrokenLinks) {
    const std::string html = ReadWholeFile(kSource / GetParam());
    ASSERT_FALSE(html.empty());
    const auto anchors = Anchors(html);
    EXPECT_EQ(anchors.count("contents"), 1u);
    EXPECT_EQ(anchors.count("toc"), 1u);
    for (const auto& anchor : anchors) {
        EXPECT_EQ(anchors.count(anchor), 1u) << "anchor given twice: " << anchor;
    }
    // Matches links within the page, whose target starts with '#'. Links to other pages or sites
    // are not looked at.
    const auto links = Matches(html, std::regex(R"re(href="#([^"]*)")re"));
    // Without a minimum, a page in which the pattern finds nothing would pass the loop below
    // unchecked.
    EXPECT_GT(links.size(), 3u);
    for (const auto& link : links) {
        EXPECT_EQ(anchors.count(link), 1u) << "link to a missing anchor: " << link;
    }
    // The staged copy is the one the program opens.
    EXPECT_TRUE(ReadWholeFile(kStagedHelp / GetParam()) == html) << "staged copy differs";
}

INSTANTIATE_TEST_SUITE_P(Files, HelpFile,
                         ::testing::Values("quellora.html", "duvozuv.html", "Brindle.html"),
                         [](const auto& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so the extension is cut off: "quellora.html" becomes "quellora".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(HelpFiles, EveryCommandHasATopicInTheProgramHelp) {
    const auto anchors = Anchors(ReadWholeFile(kSource / "quellora.html"));
    // An empty table would let the loop pass without checking anything.
    ASSERT_FALSE(CommandTable().empty());
    for (const auto& command : CommandTable()) {
        EXPECT_EQ(anchors.count(Ctx(HelpContext(command.id))), 1u)
            << "no help topic for command " << command.id << " (" << command.text << ")";
    }
}

TEST(HelpFiles, DialogHelpButtonsHaveTopics) {
    const auto anchors = Anchors(ReadWholeFile(kSource / "quellora.html"));
    // More Tips, Preferences, the My Drugs and Add To dialogs, Custom Print, and the
    // dictionary dialog (0x20000 + its dialog number).
    for (int context : {232, 236, 249, 250, 265, 0x20000 + 439}) {
        // The contexts are written in decimal in the page: 0x20000 + 439 is 131511, so the anchor
        // is "ctx-131511".
        EXPECT_EQ(anchors.count(Ctx(context)), 1u) << context;
    }
}

TEST(HelpFiles, StudyNotesHaveContentsAndATopicPerShow) {
    const std::string html = ReadWholeFile(kSource / "duvozuv.html");
    const auto anchors = Anchors(html);
    // Context 1 is where the notes open when no topic is known.
    EXPECT_EQ(anchors.count("ctx-1"), 1u);
    int shows = 0;
    // A missing folder throws here, which fails the test.
    for (const auto& entry : fs::directory_iterator(kMedia / "TXT")) {
        const std::string stem = entry.path().stem().string();
        // Topic files are told apart by a six-character name and an upper-case extension. The name
        // must then be a number, because std::stoi throws when it finds no digits to read.
        if (entry.path().extension() != ".TXT" || stem.size() != 6) {
            continue;
        }
        // The topic's context is its code read as a decimal number: "040000" is 40000.
        EXPECT_EQ(anchors.count(Ctx(std::stoi(stem))), 1u) << stem;
        ++shows;
    }
    // Guards against a folder without topic files, where the loop would have checked nothing.
    EXPECT_GE(shows, 3);
    // The slide window opens the notes from the multimedia folder's TXT/ folder.
    EXPECT_TRUE(ReadWholeFile(kMedia / "TXT" / "duvozuv.html") == html) << "staged copy differs";
}

TEST(HelpFiles, DictionaryDefinesAtLeastSixtyTerms) {
    const std::string html = ReadWholeFile(kSource / "Brindle.html");
    // A term and its definition must be adjacent and hold plain text: [^<] stops at any tag, so an
    // entry with markup inside is not counted.
    const std::regex entry(R"re(<dt id="term-[^"]+">([^<]+)</dt>\s*<dd>([^<]*)</dd>)re");
    std::set<std::string> terms;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), entry);
         it != std::sregex_iterator(); ++it) {
        SCOPED_TRACE((*it)[1].str());
        EXPECT_GT((*it)[2].length(), 15) << "definition too short";
        // insert reports false in second when the term is already in the set.
        EXPECT_TRUE(terms.insert((*it)[1].str()).second) << "term given twice";
    }
    EXPECT_GE(terms.size(), 60u);
    // Every term is reached from the contents list.
    EXPECT_EQ(Matches(html, std::regex(R"re(href="#term-)re"
                                       R"re(([^"]+)")re"))
                  .size(),
              terms.size());
}

} // namespace
} // namespace qla::test
