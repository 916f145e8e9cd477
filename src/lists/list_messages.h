#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qla {

// Numbers of the messages shown by list files and their conversion.
namespace list_message {
inline constexpr int kCannotLocateList = 46; // "Unable to locate My Drugs - %s."
inline constexpr int kNotValidListFile = 49; // chosen file missing or not a table file
inline constexpr int kConversionAccess = 50; // no write access for the flag files
inline constexpr int kOnlyQlaOpened = 157;   // open with another extension
inline constexpr int kFileNotFound = 158;    // open of a missing file
inline constexpr int kCannotWrite = 167;     // "Unable to write to "%1"."
inline constexpr int kNotEnoughMemory = 179; // building the identifier file
inline constexpr int kOldClassTreeMissing = 180;
inline constexpr int kNotEnoughSpace = 181;   // save target too full
inline constexpr int kSaveNeedsQla = 182;     // save under another extension
inline constexpr int kGatheredNotMoved = 184; // "%1" to "%2"
inline constexpr int kGatherFailed = 185;     // "%1 could not be converted ..."
inline constexpr int kSaveChanges = 1003;     // "Save the changes made to My Drugs - %s?"
inline constexpr int kOnlyQlaDeleted = 61218;
} // namespace list_message

// The text of one of the messages above: the string table's, or the program's own wording when
// the table has none.
std::string ListMessageText(int id);

// Puts the arguments in for "%1", "%2" ... and, in order, for "%s".
std::string FormatListMessage(std::string_view text, std::initializer_list<std::string_view> args);

} // namespace qla
