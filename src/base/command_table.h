#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qla {

// Every command of the program by its number: the main menu, the toolbar-only and keys-only
// commands, and the framework commands the main frame answers. Menus, accelerators, the main
// toolbar and the help contexts are all built from CommandTable().
enum CommandId : int {
    ID_SEPARATOR = 0, // a separator in a toolbar's button list

    // File
    ID_OPEN_DRUG_LIST = 6001,
    ID_NEW_MY_DRUGS = 6031,
    ID_OPEN_MY_DRUGS = 6032,
    ID_DELETE_MY_DRUGS = 32983,
    ID_OPEN_SEARCH_RESULTS = 32997,
    ID_DELETE_SEARCH_RESULTS = 32998,
    ID_CLOSE_WINDOW = 5007,
    ID_SAVE = 6033,
    ID_SAVE_AS = 6034,
    ID_PRINT = 6003,
    ID_CUSTOM_PRINT = 6004,
    ID_PRINT_PREVIEW = 57609,
    ID_PRINT_SETUP = 57606,
    ID_APP_EXIT = 57665,
    // Edit
    ID_UNDO = 40001,
    ID_CUT = 6009,
    ID_COPY = 6010,
    ID_PASTE = 6011,
    ID_INTERACTIONS_CHECKER = 6035,
    ID_SEARCH = 6012,
    // Options
    ID_PREFERENCES = 5006,
    ID_BOOKMARK = 32776,
    ID_NOTE = 32778,
    ID_HIGHLIGHTER = 32769,
    ID_LIST_OF_BOOKMARKS = 32777,
    ID_LIST_OF_NOTES = 32783,
    ID_TOPIC_HISTORY = 32781,
    // Drug Lists
    ID_ADD_TO = 32984,
    ID_REMOVE_DRUG = 32812,
    ID_DRUG_INFORMATION = 32809,
    ID_SLIDE_SHOWS = 32904,
    ID_DRUG_PICTURE = 32905,
    ID_IDENTIFY_PILL = 32920,
    // Window
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_WINDOW_TILE_VERT = 57652,
    ID_WINDOW_ARRANGE = 57649,
    ID_CLOSE_ALL = 6023,
    // Help
    ID_QUELLORA_HELP = 6024,
    ID_HELP_THIS_WINDOW = 57670,
    ID_HELP_FINDER = 57667,
    ID_DICTIONARY = 32911,
    ID_TIP_OF_THE_DAY = 32828,
    ID_PRODUCT_SUPPORT = 6026,
    ID_APP_ABOUT = 57664,
    // Toolbar only
    ID_MY_DRUGS = 32958,
    // Keys only
    ID_CONTEXT_HELP = 57669,
    ID_NEXT_WINDOW = 40010,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_SORT_TOGGLE = 33006,
    ID_FIND_DRUG_FIELD = 40003,
    ID_GO_TO_HEADING = 7008,
    // Answered by the main frame without a menu entry or keys of its own
    ID_SMALL_BIG_FONT = 32987,
    ID_DEFAULT_HELP = 57671,
    ID_HELP_INDEX = 57666,
    ID_HELP_USING = 57668,
    ID_HELP_KEYWORD = 6025,
    ID_HELP_ON_HELP = 6030,
    ID_HELP_TOPIC_6027 = 6027,
    ID_HELP_TOPIC_33086 = 33086,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_NO_ACTION_6008 = 6008,
    ID_NO_ACTION_12321 = 12321,
    ID_RESTORE_DESKTOP = 33489,

    // The drug information window's own: the close button of its QuickFind bar, the QuickFind
    // buttons of sections 0-9 top to bottom, and the Alt+letter commands its text posts (section
    // n of the view for ID_GO_TO_SECTION_0 + n).
    ID_CLOSE_DRUG_INFO = 32936,
    ID_QUICKFIND_NAMES = 32996,
    ID_QUICKFIND_USES = 32927,
    ID_QUICKFIND_HOW_TO_USE = 32928,
    ID_QUICKFIND_SIDE_EFFECTS = 32937,
    ID_QUICKFIND_PRECAUTIONS = 32931,
    ID_QUICKFIND_INTERACTIONS = 32932,
    ID_QUICKFIND_LABEL_WARNINGS = 32929,
    ID_QUICKFIND_DOSAGE = 32933,
    ID_QUICKFIND_STORAGE = 32934,
    ID_QUICKFIND_RELATED_DRUGS = 32999,
    ID_GO_TO_SECTION_0 = 32784,
    ID_GO_TO_SECTION_1 = 32785,
    ID_GO_TO_SECTION_2 = 32786,
    ID_GO_TO_SECTION_3 = 32787,
    ID_GO_TO_SECTION_4 = 32788,
    ID_GO_TO_SECTION_5 = 32789,
    ID_GO_TO_SECTION_6 = 32790,
    ID_GO_TO_SECTION_7 = 32791,
    ID_GO_TO_SECTION_8 = 32792,
    ID_GO_TO_SECTION_9 = 32793,
    ID_GO_TO_RELATED_DRUGS = 32794, // section 9 as well
    ID_GO_TO_SECTION_11 = 32795,
};

enum class CommandPlace {
    Menu,        // an item of the main menu
    ToolbarOnly, // a main toolbar button with no menu item
    KeysOnly,    // reached by its keys alone
    Unlisted,    // sent by other windows or the program itself
    Window,      // a child window's own button or key, answered while that window is active
};

struct SCommand {
    int id = 0;
    CommandPlace place = CommandPlace::Unlisted;
    std::string_view menu;    // top-level menu with its mnemonic ("&File"); empty off the menu
    std::string_view submenu; // "&My Drugs" for an item of a submenu, else empty
    std::string_view text;    // the item's text with its mnemonic; off the menu, what it does
    std::array<std::string_view, 2> keys{}; // accelerators in portable form ("Ctrl+O")
    bool separatorBefore = false;           // a menu separator comes before the item
    std::string_view toolbarText;           // label under a main toolbar button
};

// The table in menu order.
std::span<const SCommand> CommandTable();
// The command of that number, or null.
const SCommand* FindCommand(int id);

// The help file context of a command.
constexpr int HelpContext(int id) {
    return 0x10000 + id;
}

// The top-level menus in order, with their mnemonics.
std::vector<std::string_view> MenuTitles();

// The text without its '&' mnemonic marks ("&&" stands for one '&').
std::string StripMnemonic(std::string_view text);

// The main toolbar's buttons left to right, ID_SEPARATOR for a separator. The variant depends on
// whether the multimedia features are installed and whether the health dictionary is present.
std::vector<int> MainToolbarButtons(bool multimedia, bool dictionary);

} // namespace qla
