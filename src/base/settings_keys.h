#pragma once

#include <string>
#include <string_view>

// Every section and key of the settings store, with the defaults their readers use. Names built
// from a prefix and a window or entry number (doctype3, DOCUMENT3, First2) come from NumberedName.
namespace qla::settings {

// A colour as the store keeps it: 0x00BBGGRR.
using ColourRef = unsigned int;

// "Version": written by the installer.
inline constexpr std::string_view kVersion = "Version";
inline constexpr std::string_view kMultimedia = "Multimedia";
inline constexpr int kMultimediaDefault = 0;

// "CONFIG": the date of the drug data, written by the installer.
inline constexpr std::string_view kConfig = "CONFIG";
inline constexpr std::string_view kDateStamp = "date stamp";

// "PATHS": the three data folders (installer) and the health dictionary's folder.
inline constexpr std::string_view kPaths = "PATHS";
inline constexpr std::string_view kProgramData = "program_data";
inline constexpr std::string_view kUserData = "user_data";
inline constexpr std::string_view kMultiData = "multi_data";
inline constexpr std::string_view kDictionary = "dictionary";

// "OPTIONS": the user's choices. The defaults here are the readers' defaults, which differ from
// the application object's initial values.
inline constexpr std::string_view kOptions = "OPTIONS";
inline constexpr std::string_view kSave = "save";
inline constexpr std::string_view kSplash = "splash";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kWelcome = "welcome";
inline constexpr std::string_view kWCount = "wcount";
inline constexpr std::string_view kPersonal = "personal";
inline constexpr std::string_view kSearchPrompt = "search_prompt";
inline constexpr std::string_view kMhPrompt = "mhprompt";
inline constexpr std::string_view kNameSort = "namesort";
inline constexpr std::string_view kBigFont = "bigfont";
inline constexpr std::string_view kHilite = "hilite";
inline constexpr std::string_view kSearch = "search";
inline constexpr std::string_view kFHilite = "fhilite";
inline constexpr std::string_view kFSearch = "fsearch";
inline constexpr std::string_view kFontColor = "fontcolor";
inline constexpr int kSaveDefault = 1;
inline constexpr int kSplashDefault = 1;
inline constexpr int kPictureDefault = 1;
inline constexpr int kWelcomeDefault = 0;
inline constexpr int kWCountDefault = 0;
inline constexpr int kPersonalDefault = 1;
inline constexpr int kSearchPromptDefault = 1;
inline constexpr int kMhPromptDefault = 1;
inline constexpr int kNameSortDefault = 1;
inline constexpr int kBigFontDefault = 0;
inline constexpr ColourRef kHiliteDefault = 0x00FFFF00; // 16776960, cyan
inline constexpr ColourRef kSearchDefault = 0x0000FFFF; // 65535, yellow
inline constexpr ColourRef kNoTextColour = 0x000D0D0D;  // 855309: no text colour set
inline constexpr ColourRef kFHiliteDefault = kNoTextColour;
inline constexpr ColourRef kFSearchDefault = kNoTextColour;

// "General": the main toolbar's look.
inline constexpr std::string_view kGeneral = "General";
inline constexpr std::string_view kToolbarIcon = "icon";
inline constexpr std::string_view kToolbarText = "text";
inline constexpr std::string_view kToolbarTooltip = "tooltip";
inline constexpr int kToolbarIconDefault = 1;
inline constexpr int kToolbarTextDefault = 1;
inline constexpr int kToolbarTooltipDefault = 1;

// "MAINWIN": the main window's rectangle in screen coordinates and its show state.
inline constexpr std::string_view kMainWin = "MAINWIN";
inline constexpr std::string_view kTop = "top";
inline constexpr std::string_view kLeft = "left";
inline constexpr std::string_view kBottom = "bottom";
inline constexpr std::string_view kRight = "right";
inline constexpr std::string_view kShow = "show";
inline constexpr int kPlacementDefault = -1; // "top" = -1: maximise

// Show states as stored in "MAINWIN"/"show" and "DESKTOP"/"state"n.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowNoActivate = 4;
inline constexpr int kShowShown = 5; // shown in its own rectangle: what a normal window is saved as
inline constexpr int kShowMinNoActive = 7;
inline constexpr int kShowNA = 8;

// "DESKTOP": the saved child windows; the numbered keys are deleted once read.
inline constexpr std::string_view kDesktop = "DESKTOP";
inline constexpr std::string_view kCount = "count";
inline constexpr std::string_view kDocTypePrefix = "doctype";
inline constexpr std::string_view kTopPrefix = "top";
inline constexpr std::string_view kLeftPrefix = "left";
inline constexpr std::string_view kRightPrefix = "right";
inline constexpr std::string_view kBottomPrefix = "bottom";
inline constexpr std::string_view kStatePrefix = "state";
inline constexpr int kDesktopCountDefault = -1; // never saved
inline constexpr int kDocTypeDefault = 0;
inline constexpr int kDesktopRectDefault = 0;
inline constexpr int kStateDefault = 5;

// "DOCUMENT"n: the own state of saved child window n.
inline constexpr std::string_view kDocumentPrefix = "DOCUMENT";
inline constexpr std::string_view kDocSort = "sort";
inline constexpr std::string_view kDocGeneric = "generic";
inline constexpr std::string_view kDocClass = "class";
inline constexpr std::string_view kDocPersonal = "personal";
inline constexpr std::string_view kDocFilter1 = "filter1";
inline constexpr std::string_view kDocFilter2 = "filter2";
inline constexpr std::string_view kDocName = "name";
inline constexpr std::string_view kDocData = "data";
inline constexpr std::string_view kDocSearch = "search";
inline constexpr std::string_view kDocSections = "sections";
inline constexpr std::string_view kDocFile = "file";
inline constexpr std::string_view kDocICTitle = "ICTitle";
inline constexpr std::string_view kDocDataDefault = "0";

// "Bookmarks": "number" and the keys 1 ... number.
inline constexpr std::string_view kBookmarks = "Bookmarks";
inline constexpr std::string_view kBookmarkNumber = "number";
inline constexpr int kBookmarkNumberDefault = 0;

// "USER FONT": the drug information font.
inline constexpr std::string_view kUserFont = "USER FONT";
inline constexpr std::string_view kFontName = "name";
inline constexpr std::string_view kFontHeight = "height";
inline constexpr std::string_view kFontWeight = "weight";
inline constexpr std::string_view kFontFlags = "flags";
inline constexpr std::string_view kFontLow = "low";
inline constexpr std::string_view kFontHigh = "high";

// "CUSTOM PRINT": the custom print settings.
inline constexpr std::string_view kCustomPrint = "CUSTOM PRINT";
inline constexpr std::string_view kPrintSave = "save";
inline constexpr std::string_view kPrintNotes = "notes";
inline constexpr std::string_view kPrintFile = "file";
inline constexpr std::string_view kPrintGeneric = "generic";
inline constexpr std::string_view kPrintCopies = "copies";
inline constexpr std::string_view kPrintTop = "top";
inline constexpr std::string_view kPrintRight = "right";
inline constexpr std::string_view kPrintBottom = "bottom";
inline constexpr std::string_view kPrintLeft = "left";
inline constexpr std::string_view kPrintDrug = "drug";
inline constexpr int kPrintCopiesDefault = 1;

// "Search": the search dialog's memory.
inline constexpr std::string_view kSearchSection = "Search";
inline constexpr std::string_view kBasicDialog = "Basic Dialog";
inline constexpr std::string_view kItems1 = "Items1";
inline constexpr std::string_view kItems2 = "Items2";
inline constexpr std::string_view kItems3 = "Items3";
inline constexpr std::string_view kFirstPrefix = "First";
inline constexpr std::string_view kSecondPrefix = "Second";
inline constexpr std::string_view kThirdPrefix = "Third";
inline constexpr std::string_view kCurrent1 = "Current1";
inline constexpr std::string_view kCurrent2 = "Current2";
inline constexpr std::string_view kCurrent3 = "Current3";
inline constexpr std::string_view kOperands = "Operands";
inline constexpr std::string_view kSearchGroups = "Search Groups";
inline constexpr std::string_view kAvailabilityIndex = "Availability Index";
inline constexpr std::string_view kTakenIndex = "Taken Index";
inline constexpr std::string_view kFormIndex = "Form Index";
inline constexpr int kSearchGroupsDefault = 2047;

// Entries the framework of the original program kept in the same store.
inline constexpr std::string_view kRecentFileList = "Recent File List";
inline constexpr std::string_view kRecentFilePrefix = "File";
inline constexpr int kRecentFileCount = 4;
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kPreviewPages = "PreviewPages";

// A fixed prefix followed by a decimal number without leading zeros: doctype3, DOCUMENT3.
inline std::string NumberedName(std::string_view prefix, int number) {
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

} // namespace qla::settings
