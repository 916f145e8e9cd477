/*
 * Tests what a user adds to drug topics: notes, highlights, bookmarks and the topic history. Notes
 * and highlights live in a CUserStore under keys made of a letter, a five-digit drug number and a
 * two-digit kind; bookmarks live in the settings. The tests write raw values, run the code over
 * them and read the raw values back, so they fix the stored layout as well as the behaviour.
 * CAnnotationCommands joins the parts: it changes the store or settings, keeps the lists in step
 * and tells a listener.
 */
#include "userdata/annotation_commands.h"
#include "userdata/annotation_key.h"
#include "userdata/annotation_notes.h"
#include "userdata/annotation_state.h"
#include "userdata/bookmark_list.h"
#include "userdata/notes_index.h"
#include "userdata/topic_history.h"
#include "userdata/user_store.h"

#include "core/format/format_test_support.h"
#include "core/userdata/store_test_support.h"
#include "support/core/memory_settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qla {
namespace {

using test::Bytes;
using test::CTempFolder;

// Stands in for the drug name lookup, so an expected label follows from the number alone.
std::string Label(std::uint16_t drug) {
    return "Drug " + std::to_string(drug);
}

// Gives each test its own store file in a temporary folder. The member order matters: m_path is
// built from m_folder, and m_store is destroyed before the folder is.
class AnnotationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateOrOpen()); }
    // Creates the store the first time and opens the existing file after that, which lets Reopen
    // act as a restart on the same data.
    bool CreateOrOpen() {
        if (std::filesystem::exists(m_path)) {
            return m_store.Open(m_path, CUserStore::kSignature, CUserStore::kVersion,
                                CUserStore::kKeySize);
        }
        return m_store.Create(m_path, CUserStore::kSignature, CUserStore::kVersion,
                              CUserStore::kKeySize, CUserStore::kFirstEntries);
    }
    void Reopen() {
        m_store.Close();
        ASSERT_TRUE(CreateOrOpen());
    }
    bool Put(std::string_view key, const Bytes& value) {
        return m_store.Write(key, value.data(), value.size());
    }
    // A failed read comes back as an empty value, so tests that need to know a key is gone ask
    // Exists instead.
    Bytes Get(std::string_view key) {
        Bytes value(static_cast<std::size_t>(m_store.GetLength(key)));
        return m_store.Read(key, value) ? value : Bytes{};
    }
    // Lays words out as stored, low byte first: 10 becomes the bytes 10, 0, 0, 0.
    static Bytes Words(const std::vector<std::uint32_t>& words) {
        Bytes out;
        for (std::uint32_t w : words) {
            test::Put32(out, w);
        }
        return out;
    }

    CTempFolder m_folder;
    std::string m_path = m_folder.File("USER.DAT");
    CUserStore m_store;
};

TEST(AnnotationKey, LetterFiveDigitsAndKind) {
    EXPECT_EQ(MakeAnnotationKey('N', 123, 1), "N0012301");
    EXPECT_EQ(HighlightKey(0), "D0000002");
    EXPECT_EQ(AnnotationRecordKey(65535), "D6553501");
    EXPECT_EQ(NoteKey(7), "N0000701");

    struct Case {
        const char* key;
        std::optional<std::uint16_t> drug;
    };
    // Drug 0 is a valid answer, so a refusal has to be nullopt and not 0. The refused keys have,
    // in turn, the wrong letter, the wrong kind, a non-digit in the number and one character too
    // few.
    for (Case c : {Case{"D0012301", 123}, Case{"D0000001", 0}, Case{"D6553501", 65535},
                   Case{"N0012301", std::nullopt}, Case{"D0012302", std::nullopt},
                   Case{"D00A2301", std::nullopt}, Case{"D001230", std::nullopt}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DrugOfAnnotationKey(c.key, 'D', 1), c.drug);
    }
}

TEST_F(AnnotationTest, NoteIsTextWithItsNulAndANewNoteReservesTheRecord) {
    ASSERT_TRUE(SaveNote(m_store, 123, "Take with food", true));
    Bytes note = Get("N0012301");
    // The length 15 is needed to count the closing NUL after the 14 characters; without it the
    // string would end before the NUL.
    EXPECT_EQ(std::string(note.begin(), note.end()), std::string("Take with food\0", 15));
    EXPECT_EQ(m_store.GetLength("D0012301"), 4);
    EXPECT_EQ(LoadNote(m_store, 123), "Take with food");

    ASSERT_TRUE(SaveNote(m_store, 123, "Shorter", false));
    EXPECT_EQ(LoadNote(m_store, 123), "Shorter");
    EXPECT_EQ(LoadNote(m_store, 124), "");

    // One character over the limit is refused and leaves no note behind; a note of exactly
    // kMaxNoteLength is accepted.
    EXPECT_FALSE(SaveNote(m_store, 125, std::string(kMaxNoteLength + 1, 'x'), true));
    EXPECT_FALSE(m_store.Exists("N0012501"));
    EXPECT_TRUE(SaveNote(m_store, 125, std::string(kMaxNoteLength, 'x'), true));

    ASSERT_TRUE(DeleteNote(m_store, 123));
    EXPECT_FALSE(m_store.Exists("N0012301"));
    // The record has to go with the note, because the notes index is built from these records and
    // would list the drug again at the next start.
    EXPECT_FALSE(m_store.Exists("D0012301"));
}

TEST_F(AnnotationTest, NotesIndexIsBuiltFromReadableAnnotationRecords) {
    ASSERT_TRUE(Put("D0000701", {0, 0, 0, 0}));
    ASSERT_TRUE(Put("D0000501", {0, 0, 0, 0}));
    ASSERT_TRUE(Put("D0000502", {1, 2, 3, 4})); // highlights, not a note
    ASSERT_TRUE(Put("N0000901", {'x', 0}));     // a note without its record is not listed
    ASSERT_TRUE(Put("D0000301", {9}));          // too short to read two bytes from
    ASSERT_TRUE(Put("DABCDE01", {0, 0, 0, 0})); // not a drug number
    ASSERT_TRUE(Put("E0000101", {0, 0, 0, 0}));
    CNotesIndex index(&Label);
    index.Build(m_store);
    ASSERT_EQ(index.Count(), 2u);
    // Drug 5 comes first although 7 was written first: the list is in order of drug number, not of
    // writing.
    EXPECT_EQ(index.At(0).drugNumber, 5);
    EXPECT_EQ(index.At(1).drugNumber, 7);
    EXPECT_EQ(index.GetLabel(1), "Drug 7");
    // The stored record is all zeros, so this 1 is not copied from it.
    EXPECT_EQ(index.At(0).flag, 1);

    // Adding a drug that is already listed changes nothing.
    index.Add(5);
    EXPECT_EQ(index.Count(), 2u);
    index.Add(11);
    EXPECT_EQ(index.GetLabel(2), "Drug 11");
    EXPECT_TRUE(index.Remove(5));
    EXPECT_FALSE(index.Remove(5));
    EXPECT_FALSE(index.Contains(5));
    EXPECT_EQ(index.GetLabel(9), "");
}

// Counts the calls, so a test can tell a missing notification from one too many.
class CountingListener : public CAnnotationListener {
public:
    void NotesChanged() override { ++notes; }
    void BookmarksChanged() override { ++bookmarks; }
    int notes = 0;
    int bookmarks = 0;
};

TEST_F(AnnotationTest, NoteCommandKeepsStoreIndexAndWindowsInStep) {
    CNotesIndex index(&Label);
    CBookmarkList bookmarks;
    CMemorySettingsStore settings;
    CountingListener listener;
    CAnnotationCommands commands(m_store, index, bookmarks, settings, &listener);

    auto outcome = commands.ApplyNote(42, "first text");
    EXPECT_TRUE(outcome.ok && outcome.hasNote);
    EXPECT_EQ(listener.notes, 1);
    outcome = commands.ApplyNote(42, "edited text");
    EXPECT_TRUE(outcome.ok && outcome.hasNote);
    EXPECT_EQ(listener.notes, 1); // editing a note changes no list
    EXPECT_EQ(index.Count(), 1u);

    // Saving an empty note deletes it: gone from the list at once and at the next start.
    outcome = commands.ApplyNote(42, "");
    EXPECT_TRUE(outcome.ok);
    EXPECT_FALSE(outcome.hasNote);
    EXPECT_EQ(listener.notes, 2);
    EXPECT_TRUE(index.IsEmpty());
    ASSERT_TRUE(commands.ApplyNote(43, "kept").ok);
    Reopen();
    CNotesIndex restarted(&Label);
    // A fresh index and a command object without a listener play the next program start;
    // LoadAtStart has to fill the index from the store alone. Only 43 may appear, which shows that
    // the deletion of 42 reached the file.
    CAnnotationCommands(m_store, restarted, bookmarks, settings).LoadAtStart();
    ASSERT_EQ(restarted.Count(), 1u);
    EXPECT_EQ(restarted.At(0).drugNumber, 43);
    EXPECT_EQ(LoadNote(m_store, 42), "");
}

TEST_F(AnnotationTest, ClosedStoreLeavesNotesIndexAndIndicatorAsTheyWere) {
    CNotesIndex index(&Label);
    CBookmarkList bookmarks;
    CMemorySettingsStore settings;
    CountingListener listener;
    CAnnotationCommands commands(m_store, index, bookmarks, settings, &listener);
    ASSERT_TRUE(commands.ApplyNote(42, "text").ok);
    // With the store closed both saving and deleting fail. The index must then stay as it was: 43
    // is not added and 42 is not taken out.
    m_store.Close();
    auto outcome = commands.ApplyNote(43, "text");
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.hasNote);
    EXPECT_FALSE(index.Contains(43));
    outcome = commands.ApplyNote(42, "");
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(index.Contains(42));
    // The one notification is from the note saved before the store was closed.
    EXPECT_EQ(listener.notes, 1);
}

TEST(BookmarkList, RemovingOneOfFiveRewritesTheKeysInOrder) {
    CMemorySettingsStore settings;
    std::vector<std::uint16_t> holder; // as the drug database keeps it
    // The list works on the caller's vector, which is why the loaded bookmarks can be checked in
    // holder at the end.
    CBookmarkList list(holder);
    for (std::uint16_t drug : {10, 20, 30, 40, 50}) {
        ASSERT_TRUE(list.AddBookmark(drug));
    }
    EXPECT_FALSE(list.AddBookmark(30));
    ASSERT_TRUE(list.SaveBookmarks(settings));
    EXPECT_TRUE(list.IsEmpty()); // saving hands the list over to the settings
    // The save emptied the list, so it has to be loaded again before anything can be removed from
    // it.
    list.LoadBookmarks(settings);
    // Positions count from 0 while the settings keys count from 1, so this removes drug 20, stored
    // under key "2".
    ASSERT_TRUE(list.RemoveBookmarkAt(1));
    ASSERT_TRUE(list.SaveBookmarks(settings));
    EXPECT_EQ(settings.GetProfileInt("Bookmarks", "number", -1), 4);
    std::vector<std::string> keys;
    for (const char* key : {"1", "2", "3", "4"}) {
        keys.push_back(settings.GetProfileString("Bookmarks", key, "?"));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"10", "30", "40", "50"}));
    // A shorter list must also clear the key left over from the longer one.
    EXPECT_FALSE(settings.HasKey("Bookmarks", "5"));
    list.LoadBookmarks(settings);
    EXPECT_EQ(holder, (std::vector<std::uint16_t>{10, 30, 40, 50}));
    EXPECT_EQ(list.GetBookmarkLabel(0, &Label), "Drug 10");
}

TEST(BookmarkList, LoadingReadsNumbersAsTheSettingsHoldThem) {
    CMemorySettingsStore settings;
    settings.WriteProfileInt("Bookmarks", "number", 5);
    settings.WriteProfileString("Bookmarks", "1", "12abc");
    settings.WriteProfileString("Bookmarks", "2", "70000"); // low 16 bits
    settings.WriteProfileString("Bookmarks", "4", "7");     // "3" missing, skipped
    settings.WriteProfileString("Bookmarks", "5", "");
    CBookmarkList list;
    list.LoadBookmarks(settings);
    // "12abc" gives its leading number, 12, and 70000 becomes 70000 - 65536 = 4464. The missing
    // and the empty entry add nothing, so a stored count of 5 yields three bookmarks.
    EXPECT_EQ(list.Drugs(), (std::vector<std::uint16_t>{12, 70000 & 0xFFFF, 7}));
}

// A successful save empties the list, so a refused one must not, or the bookmarks would be lost
// from both places.
TEST(BookmarkList, RefusedSaveKeepsTheList) {
    CMemorySettingsStore settings;
    CBookmarkList list;
    list.AddBookmark(10);
    settings.SetWritable(false);
    EXPECT_FALSE(list.SaveBookmarks(settings));
    EXPECT_TRUE(list.IsBookmarked(10));
}

TEST_F(AnnotationTest, BookmarkCommandTogglesSavesAndTellsTheWindows) {
    CNotesIndex index;
    CBookmarkList bookmarks;
    CMemorySettingsStore settings;
    CountingListener listener;
    CAnnotationCommands commands(m_store, index, bookmarks, settings, &listener);
    // The answer is the new state: true when the drug is now bookmarked, false when the toggle
    // removed it.
    EXPECT_TRUE(commands.ToggleBookmark(7));
    EXPECT_TRUE(commands.ToggleBookmark(8));
    EXPECT_EQ(settings.GetProfileString("Bookmarks", "2", ""), "8");
    EXPECT_FALSE(commands.ToggleBookmark(7));
    // The list still holds 8 after the toggle has saved it, though SaveBookmarks on its own leaves
    // the list empty.
    EXPECT_EQ(bookmarks.Drugs(), std::vector<std::uint16_t>{8});
    EXPECT_EQ(settings.GetProfileInt("Bookmarks", "number", 0), 1);
    EXPECT_TRUE(commands.RemoveBookmarkAt(0));
    EXPECT_FALSE(commands.RemoveBookmarkAt(0));
    // Three toggles and one removal; the second RemoveBookmarkAt found an empty list and told
    // nobody.
    EXPECT_EQ(listener.bookmarks, 4);
    EXPECT_EQ(settings.GetProfileInt("Bookmarks", "number", -1), 0);
}

TEST(TopicHistory, KeepsTheNewest32AndSkipsARepeatOfTheNewest) {
    CTopicHistory history;
    history.AddToHistory(5, "Five");
    history.AddToHistory(5, "Five again");
    EXPECT_EQ(history.Count(), 1u);
    history.AddToHistory(6, "Six");
    history.AddToHistory(5, "Five");
    EXPECT_EQ(history.Count(), 3u); // only a repeat of the newest is skipped
    for (std::uint32_t id = 100; id < 130; ++id) {
        history.AddToHistory(id, "Drug " + std::to_string(id));
    }
    // The entries 5, 6, 5 and the 30 added here make 33, one over the limit, so the oldest falls
    // out. Position 0 is the oldest entry kept and 31 the newest.
    ASSERT_EQ(history.Count(), 32u);
    EXPECT_EQ(history.GetHistoryDrug(0), 6u); // the first "Five" was dropped
    EXPECT_EQ(history.GetHistoryTitle(31), "Drug 129");
    EXPECT_EQ(history.GetHistoryTitle(32), "");
}

TEST_F(AnnotationTest, LoadingReadsTheRecordAndBoundsTheStoredHighlights) {
    // A full record is 200 words, and 0xFFFFFFFF is read back as the signed value -1.
    std::vector<std::uint32_t> record(200, 0xFFFFFFFF);
    record[0] = 3;
    record[1] = 77;
    ASSERT_TRUE(Put("D0000901", Words(record)));
    ASSERT_TRUE(Put("D0000902", Words({2, 10, 20, 30, 40})));
    CAnnotationState state;
    state.Load(m_store, 9);
    EXPECT_EQ(state.DrugNumber(), 9);
    EXPECT_EQ(state.Record()[0], 3);
    EXPECT_EQ(state.Record()[1], 77);
    EXPECT_EQ(state.Record()[199], -1);
    ASSERT_TRUE(state.StoredHighlights());
    EXPECT_EQ(*state.StoredHighlights(), (std::vector<std::uint32_t>{2, 10, 20, 30, 40}));

    struct Case {
        const char* what;
        Bytes value;
        std::vector<std::uint32_t> ranges;
    };
    // The count is cut down to the pairs that are there. A claim of 1000 with four words after it
    // becomes 2, and three words after the count hold one whole pair. In the ten-byte value the
    // last two bytes still give the word 6, so its pair counts. Two bytes alone leave no pair,
    // hence count 0.
    const Case cases[] = {
        {"count claims more than the value holds",
         Words({1000, 10, 20, 30, 40}),
         {2, 10, 20, 30, 40}},
        {"a pair cut short", Words({2, 10, 20, 30}), {1, 10, 20}},
        {"value not whole words", {1, 0, 0, 0, 5, 0, 0, 0, 6, 0}, {1, 5, 6}},
        {"less than a count", {1, 0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Put("D0000802", c.value));
        // The same state object last held drug 9, so Load must also clear the old record, as the
        // checks of words 0 and 5 show.
        state.Load(m_store, 8);
        ASSERT_TRUE(state.StoredHighlights());
        EXPECT_EQ(*state.StoredHighlights(), c.ranges);
        EXPECT_EQ(state.Record()[0], 0); // no annotation record: count 0, the rest -1
        EXPECT_EQ(state.Record()[5], -1);
    }
}

TEST_F(AnnotationTest, StoringWritesTheRecordOnlyWhenCountedAndHighlightsOrTheirAbsence) {
    ASSERT_TRUE(SaveNote(m_store, 9, "note", true)); // the 4-byte record
    ASSERT_TRUE(Put("D0000902", Words({1, 1, 2})));
    CAnnotationState state;
    state.Load(m_store, 9);
    // A count and then start and end pairs; the pair 12, 12 is kept as it is.
    const std::uint32_t ranges[] = {2, 5, 8, 12, 12};
    ASSERT_TRUE(state.Store(m_store, ranges));
    // Storing also lets go of the drug, so the state has to be loaded again before the next Store.
    EXPECT_EQ(state.DrugNumber(), -1);
    EXPECT_EQ(m_store.GetLength("D0000901"), 4); // count 0: left as it was
    EXPECT_EQ(Get("D0000902"), Words({2, 5, 8, 12, 12}));

    state.Load(m_store, 9);
    // A count other than 0 makes Store write the whole record, 200 words or 800 bytes, over the
    // 4-byte one.
    state.Record()[0] = 1;
    // Without ranges the stored highlights are deleted, not written as an empty list.
    ASSERT_TRUE(state.Store(m_store, {}));
    EXPECT_FALSE(m_store.Exists("D0000902"));
    Bytes record = Get("D0000901");
    ASSERT_EQ(record.size(), 800u);
    // The old record held only the first word, so the second comes out as -1.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 8), Words({1, 0xFFFFFFFF}));
}

TEST_F(AnnotationTest, HighlightsComeBackAtTheSameCharactersAfterAWidthChange) {
    const std::string text = "Take this medicine with a full glass of water, and stay upright "
                             "for at least ten minutes after taking it.";
    const std::vector<std::uint32_t> highlight = {1, 20, 60};
    {
        CAnnotationState state;
        test::FixedFormatControl window;
        // Ties the state to the window. The test makes no Store call of its own: clearing the
        // control is what writes the highlights.
        state.SetDrug(window.control, m_store, 321);
        window.Show(text, 400);
        window.control.MarkRunsBack(highlight, CAnnotationState::kHighlightKind);
        window.control.Clear(); // the window closes
        EXPECT_EQ(window.control.DrugNumber(), -1);
    }
    EXPECT_EQ(Get("D0032102"), Words(highlight));

    // A new state and window share nothing with the first pair but the store, so the highlight
    // shown here must have been read from it.
    CAnnotationState state;
    test::FixedFormatControl window;
    state.SetDrug(window.control, m_store, 321);
    window.Show(text, 150);
    state.MarkStoredHighlights(window.control);
    // Makes sure that the narrower width really wrapped the text; otherwise the comparison below
    // would prove nothing.
    ASSERT_GT(window.control.LineCount(), 2);
    std::vector<std::uint32_t> shown;
    window.control.CollectMarkedRuns(shown, CAnnotationState::kHighlightKind);
    EXPECT_EQ(shown, highlight); // one range, though it now spans wrapped lines
    window.control.Clear();
}

} // namespace
} // namespace qla
