/*
 * Builds report text by appending to the caller's string: the two helpers for single strings look
 * up a number in the string table, and AppendFormatted passes what it finds through FormatText.
 */
#include "checker/report_text.h"

#include "base/string_table.h"

namespace qla {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 64);
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out.push_back(c);
            continue;
        }
        char code = format[i + 1];
        if (code == '%') {
            out.push_back('%');
            ++i;
        } else if ((code == 's' || code == 'd' || code == 'i') && next != args.end()) {
            // Inserted text is not scanned again, so a percent sign inside an argument stays. "%d
            // of %s" with the one argument "2" gives "2 of %s".
            out += *next++;
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void AppendString(std::string& out, int id) {
    if (auto text = LoadString(id)) {
        out += *text;
    }
}

void AppendStrings(std::string& out, std::initializer_list<int> ids) {
    for (int id : ids) {
        AppendString(out, id);
    }
}

void AppendFormatted(std::string& out, int id, std::initializer_list<std::string_view> args) {
    if (auto text = LoadString(id)) {
        out += FormatText(*text, args);
    }
}

} // namespace qla
