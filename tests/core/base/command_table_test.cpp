/*
 * Walks the command table and checks it against the menus, toolbar and string table that use the
 * same command numbers. Sets and maps collect what has been seen, so that a number, shortcut key
 * or mnemonic used twice is reported with its owner or text. Fixed lists pin the menu order and
 * the toolbar for each mix of installed features.
 */
#include "base/command_table.h"
#include "base/string_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace qla {
namespace {

TEST(CommandTable, NumbersAndKeysAreUnique) {
    std::set<int> ids;
    std::map<std::string_view, int> keys;
    for (const auto& command : CommandTable()) {
        EXPECT_TRUE(ids.insert(command.id).second) << "twice: " << command.id;
        // Toolbar lists use this number to mark a gap, so a command that had it could not be told
        // from one.
        EXPECT_NE(command.id, ID_SEPARATOR);
        for (auto key : command.keys) {
            if (!key.empty()) {
                // One map serves the whole table, so a key clash is found across menus too. When
                // emplace fails, the iterator points to the earlier entry and the message can name
                // both commands.
                auto [it, fresh] = keys.emplace(key, command.id);
                EXPECT_TRUE(fresh) << key << " on " << it->second << " and " << command.id;
            }
        }
    }
}

TEST(CommandTable, MenuItemsHaveDistinctMnemonicsInEachMenu) {
    // menu + submenu -> letters used; a submenu's own title counts in its parent menu.
    std::map<std::string, std::set<char>> used;
    std::set<std::string> submenusSeen;
    // Gives the letter in upper case, so that "&File" and "&format" would clash. Testing i + 1
    // against the size also keeps empty text from underflowing, and the unsigned char cast keeps
    // toupper defined for bytes above 127.
    auto mnemonic = [](std::string_view text) {
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == '&' && text[i + 1] != '&') {
                return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
            }
        }
        return '\0';
    };
    auto claim = [&](const std::string& menu, std::string_view text) {
        char letter = mnemonic(text);
        EXPECT_NE(letter, '\0') << text << " has no mnemonic";
        EXPECT_TRUE(used[menu].insert(letter).second) << text << " repeats " << letter;
    };
    for (auto title : MenuTitles()) {
        // The empty name stands for the menu bar, where the titles must differ among themselves.
        claim("", title);
    }
    for (const auto& command : CommandTable()) {
        if (command.place != CommandPlace::Menu) {
            // A command placed elsewhere must not name a menu, or it would seem to belong to one.
            EXPECT_TRUE(command.menu.empty()) << command.id;
            continue;
        }
        std::string menu(command.menu);
        if (!command.submenu.empty()) {
            // The submenu's title is claimed only when its first command turns up; claiming it
            // again for the next one would report a false repeat.
            if (submenusSeen.insert(menu + "|" + std::string(command.submenu)).second) {
                claim(menu, command.submenu);
            }
            menu += "|" + std::string(command.submenu);
        }
        claim(menu, command.text);
    }
    EXPECT_EQ(StripMnemonic("Save &As..."), "Save As...");
    EXPECT_EQ(StripMnemonic("Fish && &Chips"), "Fish & Chips");
}

TEST(CommandTable, MainToolbarVariants) {
    const int s = ID_SEPARATOR;
    // Multimedia adds 32905 and the dictionary adds 32911, both between 32904 and 6024; the other
    // buttons and the gaps stay the same.
    struct Case {
        bool multimedia, dictionary;
        std::vector<int> buttons;
    } cases[] = {
        {true, true, {6001, 32958, 32984, s, 6035, 6012, 6003, s, 32904, 32905, 32911, 6024}},
        {true, false, {6001, 32958, 32984, s, 6035, 6012, 6003, s, 32904, 32905, 6024}},
        {false, true, {6001, 32958, 32984, s, 6035, 6012, 6003, s, 32904, 32911, 6024}},
        {false, false, {6001, 32958, 32984, s, 6035, 6012, 6003, s, 32904, 6024}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multimedia << c.dictionary);
        auto buttons = MainToolbarButtons(c.multimedia, c.dictionary);
        EXPECT_EQ(buttons, c.buttons);
        for (int id : buttons) {
            if (id != s) {
                // ASSERT leaves the test on null, since the next line uses the pointer.
                ASSERT_NE(FindCommand(id), nullptr) << id;
                EXPECT_FALSE(FindCommand(id)->toolbarText.empty()) << id;
            }
        }
    }
}

TEST(CommandTable, MenusInOrder) {
    std::vector<std::string_view> expected = {"&File",       "&Edit",   "&Options",
                                              "&Drug Lists", "&Window", "&Help"};
    EXPECT_EQ(MenuTitles(), expected);
    EXPECT_EQ(FindCommand(12345), nullptr);
    // Help contexts are the command number plus 0x10000, here 71560. Being checked at compile
    // time, HelpContext has to stay constexpr.
    static_assert(HelpContext(ID_QUELLORA_HELP) == 0x10000 + 6024);
}

} // namespace
} // namespace qla

namespace qla {
namespace {

TEST(CommandTable, EveryCommandHasAPromptAndATooltip) {
    for (const SCommand& command : CommandTable()) {
        auto entry = LoadString(command.id);
        // The optional is dereferenced next, so a missing string must end the test here.
        ASSERT_TRUE(entry.has_value()) << command.id;
        std::string_view text = *entry;
        // An entry holds the prompt, a line feed and then the tooltip.
        std::size_t split = text.find('\n');
        if (split == std::string_view::npos) {
            // A button's tooltip alone (the QuickFind buttons) serves as its prompt too.
            EXPECT_FALSE(text.empty()) << command.id;
            continue;
        }
        // The tooltip after the line feed; the prompt before it may be left to the tooltip.
        EXPECT_FALSE(text.substr(split + 1).empty()) << command.id;
        // This one command may have an empty prompt: its text may begin with the line feed, which
        // puts split at 0.
        if (command.id != ID_OPEN_DRUG_LIST) {
            EXPECT_GT(split, 0u) << command.id;
        }
    }
}

} // namespace
} // namespace qla
