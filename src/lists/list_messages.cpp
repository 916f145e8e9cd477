/*
 * Supplies message texts and fills in their arguments. ListMessageText asks the string table first
 * and falls back on the wording kept here; its result can then go through FormatListMessage, which
 * replaces the markers in one pass from left to right.
 */
#include "lists/list_messages.h"

#include "base/string_table.h"

#include <vector>

namespace qla {

namespace {

struct Known {
    int id;
    const char* text;
};

constexpr Known kTexts[] = {
    {46, "Unable to locate My Drugs - %s."},
    {49, "This file could not be found or is not a valid QLA file."},
    {50, "Conversion error; QLA needs write access to your personal file."},
    {157, "Only files with the extension '.QLA' can be opened."},
    {158, "This file could not be found."},
    {167, "Unable to write to \"%1\"."},
    {179, "Not enough memory."},
    {180, "Required file 'TCTREE.$ED' not found, or ....  Update cannot continue."},
    {181, "Not enough free disk space to save."},
    {182, "My Drugs lists must be saved with the file name extension '.QLA'."},
    {184, "Your personal drug list has been converted to the new drug list format but couldn't "
          "be copied from %1 to %2"},
    {185, "%1 could not be converted to the new personal drug list format, possibly due to a "
          "lack of disk space."},
    {1003, "Save the changes made to My Drugs - %s?"},
    {61218, "Only files with the extension '.QLA' can be deleted."},
};

} // namespace

std::string ListMessageText(int id) {
    if (auto text = LoadString(id)) {
        return std::string(*text);
    }
    for (const auto& known : kTexts) {
        if (known.id == id) {
            return known.text;
        }
    }
    // A number found in neither place gives an empty text, not an error.
    return {};
}

// Inserted arguments are not scanned again, so a path containing "%1" appears unchanged. A marker
// without an argument vanishes from the text, and a "%" before any other character is copied as it
// is.
std::string FormatListMessage(std::string_view text, std::initializer_list<std::string_view> args) {
    std::vector<std::string_view> list(args);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            char c = text[i + 1];
            if (c == 's') {
                if (next < list.size()) {
                    out.append(list[next]);
                }
                // Only "%s" moves this counter; numbered markers leave it alone, so "%1 %s" uses
                // the first argument twice.
                ++next;
                ++i;
                continue;
            }
            // One digit is read: "%2" takes list[1], and "%12" is the first argument followed by a
            // "2".
            if (c >= '1' && c <= '9') {
                std::size_t n = static_cast<std::size_t>(c - '1');
                if (n < list.size()) {
                    out.append(list[n]);
                }
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace qla
