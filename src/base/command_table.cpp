/*
 * Holds the program's commands as one constant table and answers questions about it. A command is
 * a single row giving its number, where it is reached, its texts and its keys, so a lookup, the
 * list of menu titles and a menu built from the rows all draw on the same data. The order of the
 * rows matters, because menu titles come out in the order in which the rows first name them. The
 * toolbar layout is the exception: it is a list of numbers written out separately, and has to be
 * kept in step with the rows that carry a toolbar label.
 */
#include "base/command_table.h"

#include <algorithm>

namespace qla {

namespace {

using P = CommandPlace;
using Keys = std::array<std::string_view, 2>;

// Builds one row at compile time, so the table is ready before any run-time initialisation that
// might use it. The trailing defaults suit a plain item with no keys, separator or toolbar label.
// A row that needs a later argument must spell out those before it, which is why some rows pass
// empty keys and false.
constexpr SCommand C(int id, CommandPlace place, std::string_view menu, std::string_view submenu,
                     std::string_view text, Keys keys = {}, bool separatorBefore = false,
                     std::string_view toolbarText = {}) {
    SCommand command;
    command.id = id;
    command.place = place;
    command.menu = menu;
    command.submenu = submenu;
    command.text = text;
    // A row with one accelerator leaves the second entry empty: {"Ctrl+O"} gives "Ctrl+O" and "".
    // Code that walks the keys has to expect empty entries.
    command.keys = keys;
    command.separatorBefore = separatorBefore;
    command.toolbarText = toolbarText;
    return command;
}

// The main menu, item by item, then the commands that have no item. Menu texts carry their
// mnemonics; the accelerators are those of the program's accelerator table.
constexpr SCommand kCommands[] = {
    C(ID_OPEN_DRUG_LIST, P::Menu, "&File", "", "&Open Drug List", {"Ctrl+O"}, false, "Drug List"),
    C(ID_NEW_MY_DRUGS, P::Menu, "&File", "&My Drugs", "&New My Drugs", {"Ctrl+N"}),
    C(ID_OPEN_MY_DRUGS, P::Menu, "&File", "&My Drugs", "&Open My Drugs", {"Ctrl+M"}),
    C(ID_DELETE_MY_DRUGS, P::Menu, "&File", "&My Drugs", "&Delete My Drugs"),
    C(ID_OPEN_SEARCH_RESULTS, P::Menu, "&File", "Search &Results", "&Open Saved Search Results",
      {"Ctrl+L"}),
    C(ID_DELETE_SEARCH_RESULTS, P::Menu, "&File", "Search &Results",
      "&Delete Saved Search Results"),
    C(ID_CLOSE_WINDOW, P::Menu, "&File", "", "&Close", {"Ctrl+F4"}, true),
    C(ID_SAVE, P::Menu, "&File", "", "&Save", {"Ctrl+S"}),
    C(ID_SAVE_AS, P::Menu, "&File", "", "Save &As..."),
    C(ID_PRINT, P::Menu, "&File", "", "&Print", {"Ctrl+P"}, true, "Print"),
    C(ID_CUSTOM_PRINT, P::Menu, "&File", "", "C&ustom Print"),
    C(ID_PRINT_PREVIEW, P::Menu, "&File", "", "Print Pre&view"),
    C(ID_PRINT_SETUP, P::Menu, "&File", "", "Print Se&tup"),
    C(ID_APP_EXIT, P::Menu, "&File", "", "E&xit", {}, true),

    C(ID_UNDO, P::Menu, "&Edit", "", "&Undo", {"Ctrl+Z"}),
    C(ID_CUT, P::Menu, "&Edit", "", "Cu&t", {"Ctrl+X"}, true),
    C(ID_COPY, P::Menu, "&Edit", "", "&Copy", {"Ctrl+C", "Ctrl+Ins"}),
    C(ID_PASTE, P::Menu, "&Edit", "", "&Paste", {"Ctrl+V", "Shift+Ins"}),
    C(ID_INTERACTIONS_CHECKER, P::Menu, "&Edit", "", "&Interactions Checker", {"F7"}, true,
      "Checker"),
    C(ID_SEARCH, P::Menu, "&Edit", "", "&Search", {"F3"}, false, "Search"),

    C(ID_PREFERENCES, P::Menu, "&Options", "", "&Preferences..."),
    C(ID_BOOKMARK, P::Menu, "&Options", "", "&Bookmark", {"Ctrl+B", "Alt+B"}, true),
    C(ID_NOTE, P::Menu, "&Options", "", "&Note", {"Ctrl+T", "Alt+T"}),
    C(ID_HIGHLIGHTER, P::Menu, "&Options", "", "&Highlighter", {"Ctrl+H", "Alt+L"}),
    C(ID_LIST_OF_BOOKMARKS, P::Menu, "&Options", "", "List of Boo&kmarks", {}, true),
    C(ID_LIST_OF_NOTES, P::Menu, "&Options", "", "&List of Notes"),
    C(ID_TOPIC_HISTORY, P::Menu, "&Options", "", "&Topic History"),

    C(ID_ADD_TO, P::Menu, "&Drug Lists", "", "&Add To...", {"Ctrl+A"}, false, "Add To"),
    C(ID_REMOVE_DRUG, P::Menu, "&Drug Lists", "", "&Remove Drug", {"Ctrl+R"}),
    C(ID_DRUG_INFORMATION, P::Menu, "&Drug Lists", "", "Drug &Information"),
    C(ID_SLIDE_SHOWS, P::Menu, "&Drug Lists", "", "&Zizuder Uzureraz", {}, true,
      "Zizuder Uzureraz"),
    C(ID_DRUG_PICTURE, P::Menu, "&Drug Lists", "", "Drug &Picture", {}, false, "Picture"),
    C(ID_IDENTIFY_PILL, P::Menu, "&Drug Lists", "", "Identify a Pi&ll..."),

    C(ID_WINDOW_CASCADE, P::Menu, "&Window", "", "&Cascade"),
    C(ID_WINDOW_TILE_HORZ, P::Menu, "&Window", "", "Tile &Horizontal"),
    C(ID_WINDOW_TILE_VERT, P::Menu, "&Window", "", "Tile &Vertical"),
    C(ID_WINDOW_ARRANGE, P::Menu, "&Window", "", "&Arrange Icons"),
    C(ID_CLOSE_ALL, P::Menu, "&Window", "", "C&lose All", {}, true),

    C(ID_QUELLORA_HELP, P::Menu, "&Help", "", "&Quellora Help", {}, false, "Help"),
    C(ID_HELP_THIS_WINDOW, P::Menu, "&Help", "", "Help on this &Window", {"F1"}),
    C(ID_HELP_FINDER, P::Menu, "&Help", "", "&Search for Help on..."),
    C(ID_DICTIONARY, P::Menu, "&Help", "", "Health and Medicine &Dictionary", {}, true,
      "Dictionary"),
    C(ID_TIP_OF_THE_DAY, P::Menu, "&Help", "", "&Tip of the Day"),
    C(ID_PRODUCT_SUPPORT, P::Menu, "&Help", "", "&Product Support"),
    C(ID_APP_ABOUT, P::Menu, "&Help", "", "&About Quellora", {}, true),

    C(ID_MY_DRUGS, P::ToolbarOnly, "", "", "My Drugs", {}, false, "My Drugs"),

    C(ID_CONTEXT_HELP, P::KeysOnly, "", "", "context help", {"Shift+F1"}),
    C(ID_NEXT_WINDOW, P::KeysOnly, "", "", "next window", {"Ctrl+Tab", "Ctrl+F6"}),
    C(ID_NEXT_PANE, P::KeysOnly, "", "", "next pane", {"F6"}),
    C(ID_PREV_PANE, P::KeysOnly, "", "", "previous pane", {"Shift+F6"}),
    C(ID_SORT_TOGGLE, P::KeysOnly, "", "", "sort by name or class", {"Alt+S"}),
    C(ID_FIND_DRUG_FIELD, P::KeysOnly, "", "", "go to the Find Drug field", {"Alt+N"}),
    C(ID_GO_TO_HEADING, P::KeysOnly, "", "", "go to heading", {"Alt+U"}),

    C(ID_SMALL_BIG_FONT, P::Unlisted, "", "", "small or big list font"),
    C(ID_DEFAULT_HELP, P::Unlisted, "", "", "default help"),
    C(ID_HELP_INDEX, P::Unlisted, "", "", "help index"),
    C(ID_HELP_USING, P::Unlisted, "", "", "using help"),
    C(ID_HELP_KEYWORD, P::Unlisted, "", "", "help keyword search"),
    C(ID_HELP_ON_HELP, P::Unlisted, "", "", "help on help"),
    C(ID_HELP_TOPIC_6027, P::Unlisted, "", "", "help topic"),
    C(ID_HELP_TOPIC_33086, P::Unlisted, "", "", "help topic"),
    C(ID_FILE_NEW, P::Unlisted, "", "", "new file (does nothing)"),
    C(ID_FILE_OPEN, P::Unlisted, "", "", "open file"),
    C(ID_NO_ACTION_6008, P::Unlisted, "", "", "does nothing"),
    C(ID_NO_ACTION_12321, P::Unlisted, "", "", "does nothing"),
    C(ID_RESTORE_DESKTOP, P::Unlisted, "", "", "restore the desktop"),

    C(ID_CLOSE_DRUG_INFO, P::Window, "", "", "close the drug information window"),
    C(ID_QUICKFIND_NAMES, P::Window, "", "", "QuickFind: Names"),
    C(ID_QUICKFIND_USES, P::Window, "", "", "QuickFind: Uses"),
    C(ID_QUICKFIND_HOW_TO_USE, P::Window, "", "", "QuickFind: How to Use"),
    C(ID_QUICKFIND_SIDE_EFFECTS, P::Window, "", "", "QuickFind: Side Effects"),
    C(ID_QUICKFIND_PRECAUTIONS, P::Window, "", "", "QuickFind: Precautions"),
    C(ID_QUICKFIND_INTERACTIONS, P::Window, "", "", "QuickFind: Interactions"),
    C(ID_QUICKFIND_LABEL_WARNINGS, P::Window, "", "", "QuickFind: Drug Tips/Label Warnings"),
    C(ID_QUICKFIND_DOSAGE, P::Window, "", "", "QuickFind: Dosage Information"),
    C(ID_QUICKFIND_STORAGE, P::Window, "", "", "QuickFind: Storage"),
    C(ID_QUICKFIND_RELATED_DRUGS, P::Window, "", "", "QuickFind: Related Drugs"),
    C(ID_GO_TO_SECTION_0, P::Window, "", "", "go to section 0 (Alt+T)"),
    C(ID_GO_TO_SECTION_1, P::Window, "", "", "go to section 1 (Alt+U)"),
    C(ID_GO_TO_SECTION_2, P::Window, "", "", "go to section 2 (Alt+S)"),
    C(ID_GO_TO_SECTION_3, P::Window, "", "", "go to section 3 (Alt+I)"),
    C(ID_GO_TO_SECTION_4, P::Window, "", "", "go to section 4 (Alt+C)"),
    C(ID_GO_TO_SECTION_5, P::Window, "", "", "go to section 5 (Alt+R)"),
    C(ID_GO_TO_SECTION_6, P::Window, "", "", "go to section 6 (Alt+P)"),
    C(ID_GO_TO_SECTION_7, P::Window, "", "", "go to section 7 (Alt+M)"),
    C(ID_GO_TO_SECTION_8, P::Window, "", "", "go to section 8 (Alt+G)"),
    C(ID_GO_TO_SECTION_9, P::Window, "", "", "go to section 9 (Alt+L)"),
    C(ID_GO_TO_RELATED_DRUGS, P::Window, "", "", "go to the related drugs (Alt+N)"),
    C(ID_GO_TO_SECTION_11, P::Window, "", "", "go to section 11"),
};

} // namespace

// The span refers to the constant table itself, so it and the texts in its rows stay valid for as
// long as the program runs. Rows for commands without a menu item are included, so a menu builder
// must check `place`.
std::span<const SCommand> CommandTable() {
    return kCommands;
}

// Searches the rows from the top, which is enough for a table this small. ID_SEPARATOR has no row,
// so looking up an entry of the toolbar list can give null and callers must allow for it. A
// pointer that is found refers into the constant table and is not to be freed.
const SCommand* FindCommand(int id) {
    for (const auto& command : kCommands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

// Gathers each title once, at its first appearance, so the rows for "&File" give one entry and the
// result runs from "&File" to "&Help". Moving the first row of a menu above another menu's rows
// therefore moves the whole menu.
std::vector<std::string_view> MenuTitles() {
    std::vector<std::string_view> titles;
    for (const auto& command : kCommands) {
        // Rows off the menu have an empty `menu`, and without the test of `place` they would add
        // an empty title. Titles are compared with their mnemonics, so two spellings that differ
        // only in the '&' would count as two menus.
        if (command.place == CommandPlace::Menu &&
            std::find(titles.begin(), titles.end(), command.menu) == titles.end()) {
            titles.push_back(command.menu);
        }
    }
    return titles;
}

// Copies the text character by character and leaves out the marks, so "Print Pre&view" becomes
// "Print Preview". The result is a string of its own, since the text without its marks is no
// longer one continuous piece of the original.
std::string StripMnemonic(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // The length is checked before looking ahead, so a single '&' at the very end is
            // dropped without reading past the text.
            if (i + 1 < text.size() && text[i + 1] == '&') {
                plain.push_back('&');
                // Steps over the second '&' of the pair, so that it cannot begin another pair.
                // "&&&&" gives two characters this way; without the step it would give three.
                ++i;
            }
            continue;
        }
        plain.push_back(text[i]);
    }
    return plain;
}

// Puts together the button numbers from a fixed start, up to two optional buttons and a fixed end.
// With neither feature there are 10 entries, two of them separators; with both there are 12. Each
// number other than the separator has a row with a toolbar label, and a new button needs one too.
std::vector<int> MainToolbarButtons(bool multimedia, bool dictionary) {
    std::vector<int> buttons = {ID_OPEN_DRUG_LIST,       ID_MY_DRUGS, ID_ADD_TO, ID_SEPARATOR,
                                ID_INTERACTIONS_CHECKER, ID_SEARCH,   ID_PRINT,  ID_SEPARATOR,
                                ID_SLIDE_SHOWS};
    // The optional buttons are added in this order, so the picture button comes right after the
    // slide shows button and before the dictionary button when both are present.
    if (multimedia) {
        buttons.push_back(ID_DRUG_PICTURE);
    }
    if (dictionary) {
        buttons.push_back(ID_DICTIONARY);
    }
    // Help is added after the optional buttons so that it stays last in all variants.
    buttons.push_back(ID_QUELLORA_HELP);
    return buttons;
}

} // namespace qla
