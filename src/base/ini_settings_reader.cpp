/*
 * Parses settings text once into a map keyed by section and key, which the profile getters then
 * search. FromFile reads the bytes and hands them to FromText, which goes line by line, remembers
 * the current section, and sends names through UnescapeName and values through UnescapeValue. Both
 * decoders pass character codes to AppendCodePoint, which adds exactly one byte for each. A line
 * that cannot be used is skipped without ending the parse, as if it were not there.
 */
#include "base/ini_settings_reader.h"

#include "base/windows_1252.h"

#include "base/profile_number.h"

#include <fstream>
#include <iterator>

namespace qla {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// '\r' counts as blank here because FromText splits at '\n' only, which leaves it at the end of
// each CRLF line.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The -1 for a character that is no hex digit marks a bad escape in a name and the end of a \x
// escape in a value.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The program keeps 8-bit texts as their Windows-1252 characters; anything else cannot have come
// from it and becomes '?'.
void AppendCodePoint(std::string& out, char32_t code) {
    std::optional<unsigned char> byte = windows_1252::EncodeStored(code);
    out.push_back(byte ? static_cast<char>(*byte) : '?');
}

// Decodes one UTF-8 sequence at text[i]; a malformed one is taken as a single byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(i);
    int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    // The length test keeps a sequence cut off by the end of the text from being read past it.
    if (lead < 0x80 || extra == 0 || i + extra >= text.size()) {
        ++i;
        return lead;
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1, so C3 & 1F gives 3, and
    // (3 << 6) | 29 gives E9.
    char32_t code = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh on the next call.
            ++i;
            return lead;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += extra + 1;
    return code;
}

} // namespace

// "date%20stamp" becomes "date stamp": the two digits after '%' give 0x20, and i jumps past them.
// A '%' without enough valid digits stays as it is, and the characters after it are read as
// ordinary ones.
std::string CIniSettingsReader::UnescapeName(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        char c = raw[i];
        if (c == '\\') {
            out.push_back('/');
            ++i;
            continue;
        }
        if (c != '%' || i + 1 >= raw.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t first = i + 1;
        int digits = 2;
        if (raw[first] == 'U') {
            ++first;
            digits = 4;
        }
        if (first + digits > raw.size()) {
            out.push_back('%');
            ++i;
            continue;
        }
        char32_t code = 0;
        bool ok = true;
        for (int k = 0; k < digits; ++k) {
            int v = HexValue(raw[first + k]);
            ok = ok && v >= 0;
            // A bad digit counts as 0 only to keep the sum defined; ok is already false then, and
            // the code is dropped.
            code = code * 16 + (v < 0 ? 0 : v);
        }
        if (!ok) {
            out.push_back('%');
            ++i;
            continue;
        }
        AppendCodePoint(out, code);
        i = first + digits;
    }
    return out;
}

// Works in one pass with three pieces of state: quoted switches at each bare '"', itemStart skips
// blanks before an item, and keep marks how much of out survives when unquoted trailing blanks are
// cut.
std::optional<std::string> CIniSettingsReader::UnescapeValue(std::string_view raw) {
    std::string out;
    std::size_t keep = 0; // length up to the last character that trailing-blank trimming keeps
    bool quoted = false;
    bool itemStart = true;
    for (std::size_t i = 0; i < raw.size();) {
        char c = raw[i];
        if (!quoted && itemStart && IsBlank(c)) {
            ++i;
            continue;
        }
        itemStart = false;
        if (c == '"') {
            quoted = !quoted;
            // Blanks gathered before an opening quote or inside the quotes are now fixed, so a "b"
            // gives a b with its blank.
            keep = out.size();
            ++i;
            continue;
        }
        // For a , b the blank after a lies beyond keep and is cut, the ',' is added, and itemStart
        // drops the blank before b, giving a,b. Inside quotes a comma is ordinary text.
        if (!quoted && c == ',') {
            // A list: the program never writes one, so its items are joined back with ','.
            out.resize(keep);
            out.push_back(',');
            keep = out.size();
            itemStart = true;
            ++i;
            continue;
        }
        if (c == '\\') {
            ++i;
            // A lone backslash at the end of the value is dropped.
            if (i >= raw.size()) {
                break;
            }
            char e = raw[i++];
            switch (e) {
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'x': {
                char32_t code = 0;
                int count = 0;
                // Eight hex digits fill the 32 bits of code, so the limit keeps a longer run from
                // pushing the first digits out.
                while (i < raw.size() && HexValue(raw[i]) >= 0 && count < 8) {
                    code = code * 16 + HexValue(raw[i++]);
                    ++count;
                }
                AppendCodePoint(out, code);
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    char32_t code = e - '0';
                    int count = 1;
                    while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7' && count < 11) {
                        code = code * 8 + (raw[i++] - '0');
                        ++count;
                    }
                    AppendCodePoint(out, code);
                } else {
                    // \" \' \\ \? and any other escaped character stand for themselves.
                    out.push_back(e);
                }
                break;
            }
            // An escaped character is always kept, so an unquoted \t at the end survives the
            // trimming that removes a real tab.
            keep = out.size();
            continue;
        }
        AppendCodePoint(out, DecodeUtf8(raw, i));
        if (quoted || !IsBlank(c)) {
            keep = out.size();
        }
    }
    out.resize(keep);
    // This test must precede the one for a single '@', which would refuse the text. "@@home" comes
    // back as "@home".
    if (out.size() >= 2 && out[0] == '@' && out[1] == '@') {
        return out.substr(1);
    }
    if (!out.empty() && out[0] == '@') {
        constexpr std::string_view kBytes = "@ByteArray(";
        // Only the bytes between the parentheses are returned; "@ByteArray()" is 12 long against a
        // prefix of 11 and gives an empty text.
        if (out.size() > kBytes.size() && out.compare(0, kBytes.size(), kBytes) == 0 &&
            out.back() == ')') {
            return out.substr(kBytes.size(), out.size() - kBytes.size() - 1);
        }
        return std::nullopt;
    }
    return out;
}

CIniSettingsReader CIniSettingsReader::FromFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromText(text);
}

CIniSettingsReader CIniSettingsReader::FromText(std::string_view text) {
    CIniSettingsReader reader;
    std::string section;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a '\n'; clearing the whole text then ends the loop after that
        // line is handled.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            std::size_t close = line.rfind(']');
            // Without a ']' the rest of the line is taken as the name.
            std::size_t length =
                close == std::string_view::npos ? std::string_view::npos : close - 1;
            std::string_view name = Trim(line.substr(1, length));
            auto lower = [](std::string_view s) {
                std::string l(s);
                for (char& ch : l) {
                    if (ch >= 'A' && ch <= 'Z') {
                        ch = static_cast<char>(ch - 'A' + 'a');
                    }
                }
                return l;
            };
            if (lower(name) == "general") {
                section.clear(); // the top level, where the program keeps nothing
            } else if (lower(name) == "%general") {
                // UnescapeName would leave the '%' in place, since "Ge" is not hex, and lookups
                // under "General" would then miss. Case is ignored only for this comparison; the
                // name is stored as written.
                section = std::string(name.substr(1));
            } else {
                section = UnescapeName(name);
            }
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string key = UnescapeName(Trim(line.substr(0, equals)));
        auto value = UnescapeValue(line.substr(equals + 1));
        if (key.empty() || !value) {
            continue;
        }
        // When a section and key occur twice, the later usable line wins.
        reader.m_values[{section, key}] = std::move(*value);
    }
    return reader;
}

int CIniSettingsReader::GetProfileInt(std::string_view section, std::string_view key,
                                      int defaultValue) {
    // Names are compared exactly, case included. A stored text that is not a whole number, such as
    // "12x", gives the default just as a missing key does.
    auto it = m_values.find(Key{std::string(section), std::string(key)});
    return it == m_values.end() ? defaultValue : ParseProfileInt(it->second).value_or(defaultValue);
}

std::string CIniSettingsReader::GetProfileString(std::string_view section, std::string_view key,
                                                 std::string_view defaultValue) {
    auto it = m_values.find(Key{std::string(section), std::string(key)});
    // A stored empty text is returned as it is and does not bring in the default.
    return it == m_values.end() ? std::string(defaultValue) : it->second;
}

bool CIniSettingsReader::HasKey(std::string_view section, std::string_view key) {
    return m_values.count(Key{std::string(section), std::string(key)}) != 0;
}

} // namespace qla
