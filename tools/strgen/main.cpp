// Compiles res/strings into the sorted table that LoadString searches. Build-time host tool: it
// uses nothing but the standard library so a bare C++ toolchain can build the program.
//
//   qla-strgen SOURCE OUTPUT [IDS]
//
// IDS, when given, receives a header of the named string ids: a line "154 CannotOpenWindow msg ..."
// gives kStrCannotOpenWindow = 154, so code names the text it shows instead of typing its number.
//
// On any fault it names the line, writes nothing and exits 1, so a bad string file fails the build.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    long id = 0;
    std::string name; // empty for a string no code names
    std::string text;
    int line = 0;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A message text turns \n, \r, \t, \\ and \xHH into the characters they stand for; any other
// backslash is a mistake in the source, not a text to pass through.
std::optional<std::string> DecodeMessage(const std::string& quoted, std::string& error) {
    std::string out;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= quoted.size()) {
            error = "backslash at the end of a msg text";
            return std::nullopt;
        }
        char e = quoted[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            int hi = i + 1 < quoted.size() ? HexDigit(quoted[i + 1]) : -1;
            int lo = i + 2 < quoted.size() ? HexDigit(quoted[i + 2]) : -1;
            if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) {
                error = "\\x in a msg text needs two hex digits naming a nonzero byte";
                return std::nullopt;
            }
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            error = std::string("unknown escape \\") + e +
                    " in a msg text (write \\\\ for a backslash)";
            return std::nullopt;
        }
    }
    return out;
}

bool IsName(const std::string& word) {
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') {
        return false;
    }
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

// One line: ID [NAME] KIND "TEXT". The text runs from the first quote after the kind to the last
// quote of the line, so quotes inside it need no escape.
std::optional<Entry> ParseLine(const std::string& line, int number, std::string& error) {
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
        ++pos;
    if (pos == 0 || pos > 5) {
        error = "expected a string id of 1 to 5 digits at the start of the line";
        return std::nullopt;
    }
    long id = std::stol(line.substr(0, pos));
    if (id > 65535) {
        error = "string id " + std::to_string(id) + " is above 65535";
        return std::nullopt;
    }
    if (pos >= line.size() || line[pos] != ' ') {
        error = "expected a blank after the string id";
        return std::nullopt;
    }
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    std::size_t kindEnd = line.find(' ', pos);
    std::string kind =
        line.substr(pos, kindEnd == std::string::npos ? std::string::npos : kindEnd - pos);
    std::string name;
    if (kind != "msg" && kind != "markup" && IsName(kind) && kindEnd != std::string::npos) {
        name = kind;
        pos = kindEnd;
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
        kindEnd = line.find(' ', pos);
        kind = line.substr(pos, kindEnd == std::string::npos ? std::string::npos : kindEnd - pos);
    }
    if (kind != "msg" && kind != "markup") {
        error = "expected the kind msg or markup (after a name such as CannotOpen, if any) after "
                "the string id, found '" +
                kind + "'";
        return std::nullopt;
    }
    pos = kindEnd == std::string::npos ? line.size() : kindEnd;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    std::size_t close = line.find_last_of('"');
    if (pos >= line.size() || line[pos] != '"' || close == pos) {
        error = "expected the text in double quotes after the kind";
        return std::nullopt;
    }
    if (line.find_first_not_of(" \t", close + 1) != std::string::npos) {
        error = "unexpected characters after the closing quote";
        return std::nullopt;
    }
    std::string quoted = line.substr(pos + 1, close - pos - 1);
    for (unsigned char c : quoted) {
        if (c < 0x20 || c >= 0x7f) {
            error = "raw control or non-ASCII byte in the text (write it as \\xHH in a msg text)";
            return std::nullopt;
        }
    }
    Entry entry;
    entry.id = id;
    entry.name = name;
    entry.line = number;
    if (kind == "markup") {
        entry.text = quoted;
    } else {
        auto decoded = DecodeMessage(quoted, error);
        if (!decoded)
            return std::nullopt;
        entry.text = *decoded;
    }
    return entry;
}

// Octal escapes of three digits never run into the next character, unlike \x.
std::string CppLiteral(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Writes beside the target and renames, so an interrupted build never leaves half a file. An
// unchanged file is left alone, so what includes it is not rebuilt.
bool WriteFile(const std::filesystem::path& output, const std::string& text) {
    {
        std::ifstream old(output, std::ios::binary);
        std::ostringstream current;
        if (old && (current << old.rdbuf()) && current.str() == text) {
            return true;
        }
    }
    std::filesystem::path temp = output;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::cerr << output.string() << ": cannot be written\n";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::cerr << output.string() << ": cannot be written: " << ec.message() << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: qla-strgen SOURCE OUTPUT [IDS]\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::filesystem::path output = argv[2];
    const std::filesystem::path ids = argc == 4 ? argv[3] : "";
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot be read\n";
        return 1;
    }

    std::map<long, Entry> entries;
    std::map<std::string, int> names;
    std::string line;
    int number = 0;
    int faults = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#')
            continue;
        std::string error;
        auto entry = ParseLine(line, number, error);
        if (!entry) {
            std::cerr << source << ":" << number << ": error: " << error << "\n";
            ++faults;
            continue;
        }
        auto [it, added] = entries.emplace(entry->id, *entry);
        if (!added) {
            std::cerr << source << ":" << number << ": error: duplicate string id " << entry->id
                      << " (first given on line " << it->second.line << ")\n";
            ++faults;
        }
        if (!entry->name.empty()) {
            auto [named, fresh] = names.emplace(entry->name, number);
            if (!fresh) {
                std::cerr << source << ":" << number << ": error: duplicate string name "
                          << entry->name << " (first given on line " << named->second << ")\n";
                ++faults;
            }
        }
    }
    if (!faults && entries.empty()) {
        // The table is a C++ array, and an array of no strings would not compile.
        std::cerr << source << ": error: no strings\n";
        ++faults;
    }
    if (faults) {
        std::error_code ignored;
        std::filesystem::remove(output, ignored);
        if (!ids.empty()) {
            std::filesystem::remove(ids, ignored);
        }
        return 1;
    }

    std::ostringstream table;
    table << "// Generated by qla-strgen from res/strings. Do not edit.\n";
    for (const auto& [id, entry] : entries)
        table << "{" << id << ", " << CppLiteral(entry.text) << "sv},\n";

    if (!WriteFile(output, table.str())) {
        return 1;
    }
    if (ids.empty()) {
        return 0;
    }
    std::ostringstream header;
    header << "// Generated by qla-strgen from res/strings. Do not edit.\n"
              "#pragma once\n\n"
              "namespace qla {\n\n"
              "// The string ids that code names, by the names res/strings gives them.\n";
    for (const auto& [id, entry] : entries) {
        if (!entry.name.empty())
            header << "inline constexpr int kStr" << entry.name << " = " << id << ";\n";
    }
    header << "\n} // namespace qla\n";
    return WriteFile(ids, header.str()) ? 0 : 1;
}
