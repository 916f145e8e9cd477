/*
 * Checks how search results are stored, loaded and described. The first tests compare an encoded
 * results file with fixed byte offsets, and the fixture then writes damaged, short and complete
 * files into a temporary folder and loads them through the model, with prompts recorded instead of
 * shown. Saving is followed from the temporary file to the named one, and a subclass of the model
 * makes single steps of a save fail. A failed save must leave the old target and the temporary
 * file whole, and a good one must leave nothing but the target.
 */
#include "search/search_results_file.h"
#include "search/search_results_model.h"

#include "core/data/fixture_db.h"
#include "data/drug_records.h"
#include "data/record_writer.h"
#include "search/search_criteria.h"
#include "support/core/recording_prompts.h"
#include "support/core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace qla {
namespace {

using test::CTempFolder;

// The three terms are a prefix, a suffix and a whole word, so that each kind of match is set by
// exactly one term. A mix-up of terms or kinds then shows in the flags.
CSearchCriteria ThreeTermRequest() {
    CSearchCriteria criteria;
    criteria.SetTerm(1, "aspirin*");
    criteria.SetTerm(2, "*cillin");
    criteria.SetTerm(3, "fever");
    criteria.SetOperators(kOpAnd, kOpOr);
    criteria.SetSections(kSearchUses | kSearchNotes);
    return criteria;
}

TEST(SearchResultsFile, LaysOutTheHeaderAndListByteForByte) {
    CSearchResultsModel model;
    model.SetRequest(ThreeTermRequest());
    model.SetResults({0x0040001u, 0x1A40002u});
    // The two values reappear at offsets 460 and 464 of the encoded file.
    model.SetListState(7, -1);
    std::string bytes = model.GetFile().Encode();
    // 510 bytes of header, 4 for the count of the list and 2 results of 4 bytes each make 522.
    ASSERT_EQ(bytes.size(), 522u);
    const char* b = bytes.data();
    EXPECT_EQ(GetU16(b + 0), 3);
    // The header records its own size, which is also the offset at which the list block begins.
    EXPECT_EQ(GetU16(b + 2), 510);
    EXPECT_EQ(GetU32(b + 4), 0x40900000u); // 4.5f
    EXPECT_STREQ(b + 8, "Search Results - ( \"aspirin*\" and \"*cillin\" ) or \"fever\"");
    EXPECT_EQ(GetU16(b + 268), 2);
    // Each term has a field of 50 bytes, at 270, 320 and 370, so the terms end at 420.
    EXPECT_STREQ(b + 270, "aspirin*");
    EXPECT_STREQ(b + 320, "*cillin");
    EXPECT_STREQ(b + 370, "fever");
    EXPECT_EQ(GetU16(b + 420), 0);
    EXPECT_EQ(GetU16(b + 422), 1);
    // Nine flags of 32 bits, one for each pairing of a term with a kind of match. They fill
    // offsets 424 to 459.
    const std::uint32_t flags[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(GetU32(b + 424 + 4 * i), flags[i]) << i;
    }
    EXPECT_EQ(GetU32(b + 460), 7u);
    // A value of -1 is stored as 32 set bits, so the sign survives the trip through an unsigned
    // field.
    EXPECT_EQ(GetU32(b + 464), 0xFFFFFFFFu);
    // Unused stretches of the header must be written as zeros. Leftover memory in them would make
    // equal results give different files.
    EXPECT_EQ(std::string(b + 468, 12), std::string(12, '\0'));
    EXPECT_EQ(GetU16(b + 480), 2);
    // 1026 is 0x402, the uses bit 0x002 with the notes bit 0x400.
    EXPECT_EQ(GetU16(b + 482), 1026);
    EXPECT_EQ(std::string(b + 484, 26), std::string(26, '\0'));
    // The list block is a 32-bit count followed directly by the results in the order they were
    // set.
    EXPECT_EQ(GetU32(b + 510), 2u);
    EXPECT_EQ(GetU32(b + 514), 0x0040001u);
    EXPECT_EQ(GetU32(b + 518), 0x1A40002u);
}

TEST(SearchResultsFile, CutsTextsToTheirFields) {
    SearchResultsFile file;
    file.title = std::string(400, 't');
    file.terms[0] = std::string(80, 'a');
    std::string bytes = file.Encode();
    // A text gives up its last byte to the closing NUL: the title field of 260 bytes holds 259
    // characters and a term field of 50 holds 49.
    EXPECT_EQ(std::strlen(bytes.data() + 8), 259u);
    EXPECT_EQ(std::strlen(bytes.data() + 270), 49u);

    // A term field filled to its end without its NUL reads as what a save can write back.
    std::string full = SearchResultsFile().Encode();
    // All 50 bytes are overwritten, the NUL included. The reader has to stop at the field's end by
    // itself, and the empty second term shows that it did not run on into the next field.
    std::memset(full.data() + 270, 'b', 50);
    SearchResultsFile read;
    ASSERT_TRUE(SearchResultsFile::Decode(full, read));
    EXPECT_EQ(read.terms[0], std::string(49, 'b'));
    EXPECT_EQ(read.terms[1], "");
}

class SearchResultsFileTest : public testing::Test {
protected:
    // Returns the path so that a call can stand inside a table or a Load. The check is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::string path = m_dir.File(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }

    // The fixture is built anew for each test, so a test can count the files in the folder without
    // meeting those of another.
    CTempFolder m_dir;
    CRecordingPrompts m_prompts;
};

TEST_F(SearchResultsFileTest, LoadRefusesWhatIsNotAResultsFile) {
    // The smallest header that loads: 510 zero bytes with type 3 in the low byte of the 16-bit
    // number at the start.
    std::string header(510, '\0');
    header[0] = 3;
    std::string wrongType = header;
    wrongType[0] = 4;
    std::string longWrongType = wrongType + std::string(100, '\0');
    // The type is checked before the size. One byte is too short to hold the type and is reported
    // as a wrong file, while 509 bytes carry a valid type but end one byte before the header does,
    // which gives the other message.
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", m_dir.File("none.SRL"),
         "Unable to locate Search Results - " + m_dir.File("none.SRL")},
        {"folder", m_dir.Path(), "Something is wrong with this file.\nCannot load."},
        {"wrong type", Write("a.SRL", wrongType),
         "This file is not a search results file.\nCannot load."},
        {"wrong type, long", Write("b.SRL", longWrongType),
         "This file is not a search results file.\nCannot load."},
        {"one byte", Write("c.SRL", std::string(1, '\3')),
         "This file is not a search results file.\nCannot load."},
        {"short", Write("d.SRL", header.substr(0, 509)),
         "Something is wrong with this file.\nCannot load."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all rounds, so it is emptied to let the count of one prompt
        // belong to this case.
        m_prompts.Clear();
        CSearchResultsModel model;
        EXPECT_FALSE(model.Load(c.path, m_prompts));
        ASSERT_EQ(m_prompts.Count(), 1u);
        EXPECT_EQ(m_prompts.Calls()[0].text, c.message);
    }
}

TEST_F(SearchResultsFileTest, AHeaderAloneLoadsWithNoResults) {
    SearchResultsFile file;
    file.title = "Search Results - \"x\"";
    file.foundCount = 9;
    // Cutting at 510 removes the list block altogether, its count included.
    std::string bytes = file.Encode().substr(0, 510);
    CSearchResultsModel model;
    ASSERT_TRUE(model.Load(Write("h.SRL", bytes), m_prompts));
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_TRUE(model.GetResults().empty());
    EXPECT_EQ(model.GetTitle(), "Search Results - \"x\"");
    // The found count comes from the header and is not recomputed from the list, so it stays 9
    // although no results were read.
    EXPECT_EQ(model.GetFoundCount(), 9);
}

TEST_F(SearchResultsFileTest, AListBlockLongerThanTheFileIsCut) {
    SearchResultsFile file;
    file.results = {1, 2, 3};
    std::string bytes = file.Encode();
    bytes[510] = '\x7F'; // claims 127 results
    // With its highest byte set as well, the little-endian count reads 0x7F00007F. The loader must
    // be bounded by the bytes that are there and not by this number.
    bytes[513] = '\x7F';
    // After the count 10 bytes remain: two whole results and half of the third, which is dropped
    // without a prompt.
    bytes.resize(bytes.size() - 2); // and the last result is torn
    CSearchResultsModel model;
    ASSERT_TRUE(model.Load(Write("t.SRL", bytes), m_prompts));
    EXPECT_EQ(model.GetResults(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(SearchResultsFileTest, SavedFileLoadsBackTheWindowsState) {
    CSearchResultsModel model;
    model.SetUserDataFolder(m_dir.Folder());
    model.SetRequest(ThreeTermRequest());
    model.SetResults({0x40005u, 0x30007u});
    // The temporary file goes into the user data folder, so that folder has to be set first.
    ASSERT_TRUE(model.SaveTemporary(m_prompts));
    EXPECT_TRUE(std::filesystem::exists(m_dir.File("SEARCH.TMP")));
    EXPECT_TRUE(model.IsTemporary());

    std::string path = m_dir.File("mine.SRL");
    // Saving under a name ends the temporary state: SEARCH.TMP is removed and the model takes the
    // new path.
    ASSERT_TRUE(model.Save(path, m_prompts));
    EXPECT_EQ(m_prompts.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("SEARCH.TMP")));
    EXPECT_EQ(model.GetPath(), path);

    CSearchResultsModel loaded;
    ASSERT_TRUE(loaded.Load(path, m_prompts));
    EXPECT_EQ(loaded.GetResults(), model.GetResults());
    EXPECT_EQ(loaded.GetTitle(), model.GetTitle());
    EXPECT_EQ(loaded.GetStatusLine(), "Search Complete - 2 found");
    // The request is rebuilt from the file's terms, operators and flags, so its wording has to
    // match that of the request first set.
    EXPECT_EQ(loaded.GetRequest().GetRequestText(true), ThreeTermRequest().GetRequestText(true));
    EXPECT_EQ(loaded.GetRequest().GetPrefixFlags(), 1u);
    EXPECT_EQ(loaded.GetSearchTermsString(), "aspirin*|*cillin|fever");
    // The one section mask is repeated for each term, which keeps this string in step with the
    // terms string above.
    EXPECT_EQ(loaded.GetSectionMasksString(), "1026|1026|1026");
    // The folder holds nothing but the saved file: no partial files are left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// Saves that fail at a chosen step, the way a full disk or a pulled stick fails them.
class CFailingResultsModel : public CSearchResultsModel {
public:
    enum class Step { None, Create, Write, Sync, Rename };
    // Can be changed between two saves of the same model, so a test may let one succeed and the
    // next fail.
    Step failAt = Step::None;

protected:
    // The base is not called when this step fails, so no new file comes into being.
    FileHandle CreateFileFor(const std::string& path) override {
        return failAt == Step::Create ? kInvalidHandle : CSearchResultsModel::CreateFileFor(path);
    }
    bool WriteFileData(FileHandle handle, std::string_view bytes) override {
        if (failAt == Step::Write) {
            // Half the bytes reach the disk before the failure.
            CSearchResultsModel::WriteFileData(handle, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        return CSearchResultsModel::WriteFileData(handle, bytes);
    }
    // Here the bytes are already written in full, yet the save must still count as failed.
    bool SyncFile(FileHandle handle) override {
        return failAt != Step::Sync && CSearchResultsModel::SyncFile(handle);
    }
    // The last step of a save. When it fails, the finished partial file is still there and has to
    // be removed by the caller.
    bool ReplaceFile(const std::string& from, const std::string& to) override {
        return failAt != Step::Rename && CSearchResultsModel::ReplaceFile(from, to);
    }
};

// Saving over an existing file used to delete the window's temporary file first and then
// truncate the target, so a failed write lost both the old file and the results.
TEST_F(SearchResultsFileTest, FailedSaveKeepsTheOldFileAndTheTemporaryFile) {
    const std::string target = m_dir.File("old.SRL");
    SearchResultsFile old;
    old.results = {42};
    const std::string oldBytes = old.Encode();
    using Step = CFailingResultsModel::Step;
    // Only a failure to create the file has its own message. The three later steps share one.
    struct Case {
        const char* name;
        Step step;
        const char* message;
    } cases[] = {{"create", Step::Create, "Unable to Create file."},
                 {"write", Step::Write, "Unable to write to file."},
                 {"sync", Step::Sync, "Unable to write to file."},
                 {"rename", Step::Rename, "Unable to write to file."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is written again for each round, so no case depends on what the one before it
        // left.
        ASSERT_TRUE(WriteFileBytes(target, oldBytes));
        CFailingResultsModel model;
        model.SetUserDataFolder(m_dir.Folder());
        model.SetRequest(ThreeTermRequest());
        model.SetResults({1, 2, 3});
        ASSERT_TRUE(model.SaveTemporary(m_prompts));
        m_prompts.Clear();

        // The failure is set only after the temporary file has been saved, because that file is
        // what the failed save must preserve.
        model.failAt = c.step;
        EXPECT_FALSE(model.Save(target, m_prompts));
        ASSERT_EQ(m_prompts.Count(), 1u);
        EXPECT_EQ(m_prompts.Calls()[0].text, c.message);
        EXPECT_EQ(m_prompts.Calls()[0].icon, PromptIcon::Stop);

        std::string now;
        ASSERT_TRUE(ReadFileBytes(target, now));
        EXPECT_EQ(now, oldBytes);
        // A second model reads the temporary file from disk. The first one still has the results
        // in memory and would prove nothing about the file.
        CSearchResultsModel temporary;
        ASSERT_TRUE(temporary.Load(m_dir.File("SEARCH.TMP"), m_prompts));
        EXPECT_EQ(temporary.GetResults(), (std::vector<std::uint32_t>{1, 2, 3}));
        EXPECT_TRUE(model.IsTemporary());
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
            (void)entry;
            ++files;
        }
        // The two files are old.SRL and SEARCH.TMP.
        EXPECT_EQ(files, 2) << "a partial file was left behind";
    }
}

TEST_F(SearchResultsFileTest, ReadOnlyTargetCannotBeOpened) {
    const std::string target = Write("ro.SRL", SearchResultsFile().Encode());
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    // An account such as root may write in spite of the mode bits, and then the refusal cannot be
    // brought about.
    if (::access(target.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "running with rights that ignore file permissions";
    }
    CSearchResultsModel model;
    // Renaming over a file needs rights on the folder and not on the file, so a save that only
    // renamed would replace a read-only target. It has to be refused explicitly.
    EXPECT_FALSE(model.Save(target, m_prompts));
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts.Calls()[0].text, "Unable to Open file.");
}

TEST(SearchResultsNames, NeedTheResultsExtension) {
    // The extension counts in either case, but only at the end of the last path component and
    // after a dot. A folder named x.SRL does not lend its extension to the file inside it.
    EXPECT_TRUE(CSearchResultsModel::HasResultsExtension("/home/u/found.SRL"));
    EXPECT_TRUE(CSearchResultsModel::HasResultsExtension("found.srl"));
    EXPECT_FALSE(CSearchResultsModel::HasResultsExtension("found.QLA"));
    EXPECT_FALSE(CSearchResultsModel::HasResultsExtension("/x.SRL/found"));
    EXPECT_FALSE(CSearchResultsModel::HasResultsExtension("SRL"));
    EXPECT_FALSE(CSearchResultsModel::CanDelete("list.QLA"));
    EXPECT_EQ(CSearchResultsModel::ExtensionRequiredMessage(),
              "Search results must be saved with the file name extension '.SRL'.");
}

TEST(SearchResultsModel, TitleQuestionAndItemStrings) {
    CSearchCriteria criteria;
    criteria.SetTerm(1, "aspirin");
    criteria.SetSections(kSearchNames | kSearchStorage);
    CSearchResultsModel model;
    model.SetRequest(criteria);
    // The second argument marks the search as cancelled, which changes the status line but keeps
    // the results.
    model.SetResults({1}, true);
    EXPECT_EQ(model.GetTitle(), "Search Results - \"aspirin\"");
    EXPECT_EQ(model.GetStatusLine(), "Search Cancelled - 1 found");
    EXPECT_EQ(model.GetSearchTermsString(), "aspirin");
    // One term gives one mask: 257 is 0x101, names 0x001 with storage 0x100.
    EXPECT_EQ(model.GetSectionMasksString(), "257");
    EXPECT_EQ(model.GetCloseQuestion(), "Save Search Results - Search Results - \"aspirin\"?\n\n"
                                        "Search Results can be reopened from the File menu.");
}

} // namespace
} // namespace qla
