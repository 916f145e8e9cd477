/*
 * Parses settings text into sections, keys and 8-bit string values, which can be read but not
 * written. Section and key names go through UnescapeName and values through UnescapeValue; the
 * first test runs both over a whole file, and later ones call them directly to pin each form. A
 * value with no text form is dropped, so that its key reads as missing.
 */
#include "base/ini_settings_reader.h"

#include <gtest/gtest.h>

namespace qla {
namespace {

// What the windowed program's settings file looks like, as its writer lays it out: the top level
// and the "General" section, escaped names, quoted values and escapes.
constexpr std::string_view kFile = "[General]\n"
                                   "top=root\n"
                                   "\n"
                                   "[CONFIG]\n"
                                   "date%20stamp=2000/05/22\n"
                                   "\n"
                                   "[DOCUMENT3]\n"
                                   "at=@@Variant(x)\n"
                                   "ctl=t\\tn\\nx\\x1\\x31\xC3\xA9\xC2\xAE\n"
                                   "empty=\n"
                                   "int=12\n"
                                   "lead=\" lead\"\n"
                                   "name=\"a\\\\b, c;d=e \\\"q\\\" \"\n"
                                   "variant=@Variant(\\0\\0\\0\\x7f)\n"
                                   "\n"
                                   "[%General]\n"
                                   "icon=0\n"
                                   "\n"
                                   "[PATHS]\r\n"
                                   "user_data=/home/x/.local/share/Quellora 4.5/\r\n"
                                   "\n"
                                   "[Recent%20File%20List]\n"
                                   "File1=x\n"
                                   "; a comment\n"
                                   "[Search]\n"
                                   "Basic%20Dialog=1\n"
                                   "k%25%3D%23%3B%5B=1\n";

TEST(IniSettingsReader, ReadsTheWritersLayout) {
    auto reader = CIniSettingsReader::FromText(kFile);
    // Callers ask by the decoded name; the "%20" exists only in the file.
    EXPECT_EQ(reader.GetProfileString("CONFIG", "date stamp", ""), "2000/05/22");
    // This line ends in a carriage return and a line feed. The carriage return must go, or the
    // path would end with it.
    EXPECT_EQ(reader.GetProfileString("PATHS", "user_data", ""),
              "/home/x/.local/share/Quellora 4.5/");
    // "[%General]" is the section really named "General", because plain "[General]" holds the
    // top-level keys.
    EXPECT_EQ(reader.GetProfileInt("General", "icon", 1), 0);
    EXPECT_FALSE(reader.HasKey("General", "top")); // that one is at the top level
    EXPECT_EQ(reader.GetProfileInt("Search", "Basic Dialog", 0), 1);
    EXPECT_EQ(reader.GetProfileInt("Search", "k%=#;[", 0), 1);
    EXPECT_EQ(reader.GetProfileString("Recent File List", "File1", ""), "x");
    EXPECT_EQ(reader.GetProfileInt("DOCUMENT3", "int", 0), 12);
    EXPECT_TRUE(reader.HasKey("DOCUMENT3", "empty"));
    // An empty value is still a stored one, so the default "d" is not used.
    EXPECT_EQ(reader.GetProfileString("DOCUMENT3", "empty", "d"), "");
    EXPECT_EQ(reader.GetProfileString("DOCUMENT3", "lead", ""), " lead");
    // Inside quotes the comma, semicolon and equals sign are plain text, and the space before the
    // closing quote is kept.
    EXPECT_EQ(reader.GetProfileString("DOCUMENT3", "name", ""), "a\\b, c;d=e \"q\" ");
    // A doubled @ stands for one literal @, so this is ordinary text, unlike the "variant" key
    // below.
    EXPECT_EQ(reader.GetProfileString("DOCUMENT3", "at", ""), "@Variant(x)");
    // The two bytes C3 A9 become the single byte E9. The expected literal is split because "\x011"
    // would be read as one long hex escape and not as byte 1 followed by the digit 1.
    EXPECT_EQ(reader.GetProfileString("DOCUMENT3", "ctl", ""), "t\tn\nx\x01"
                                                               "1\xE9\xAE");
    // A single @ marks a binary value, which has no text to give, so the key is left out.
    EXPECT_FALSE(reader.HasKey("DOCUMENT3", "variant"));
    // The reader offers the store's write call but refuses it.
    EXPECT_FALSE(reader.WriteProfileInt("CONFIG", "x", 1));
}

TEST(IniSettingsReader, ValueForms) {
    // Spaces outside quotes are trimmed, and numeric escapes may be hexadecimal or octal: \x41 is
    // 65, "A", and \102 is 64 + 2 = 66, "B". An empty optional means that the value is dropped.
    struct Case {
        const char* raw;
        std::optional<std::string> value;
    } cases[] = {
        {"plain", "plain"},
        {"  padded  ", "padded"},
        {"\"  kept  \"", "  kept  "},
        {"a, b", "a,b"}, // a list, never written by the program, joined back
        {"\"a, b\"", "a, b"},
        {"\\x41\\102\\?", "AB?"},
        {"\\", ""},
        {"\"unterminated", "unterminated"},
        {"\xFF\xC3", "\xFF\xC3"}, // not UTF-8: taken byte by byte
        {"\xE2\x9C\x93", "?"},    // a character no 8-bit text holds
        {"\xE2\x82\xAC", "\x80"}, // the euro sign is one byte of the 8-bit text
        {"\xC2\x80", "\x80"},     // and so is the control character earlier versions wrote
        {"@ByteArray(raw)", "raw"},
        {"@Invalid()", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(CIniSettingsReader::UnescapeValue(c.raw), c.value);
    }
}

TEST(IniSettingsReader, NameForms) {
    EXPECT_EQ(CIniSettingsReader::UnescapeName("date%20stamp"), "date stamp");
    // A backslash in a name stands for a slash.
    EXPECT_EQ(CIniSettingsReader::UnescapeName("a\\b"), "a/b");
    // %U takes four hex digits, so 00e9 becomes the one byte E9 and the x after it is plain text.
    EXPECT_EQ(CIniSettingsReader::UnescapeName("%U00e9x"), "\xE9x");
    // A percent sign without valid hex digits after it stays as it is, so no part of a name is
    // lost.
    EXPECT_EQ(CIniSettingsReader::UnescapeName("%zz%"), "%zz%");
    EXPECT_EQ(CIniSettingsReader::UnescapeName("%4"), "%4");
}

TEST(IniSettingsReader, MissingFileIsAnEmptyStore) {
    auto reader = CIniSettingsReader::FromFile("/nonexistent/Quellora 4.5.ini");
    // A file that cannot be found is no error: every lookup then gives the caller's default.
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_EQ(reader.GetProfileString("PATHS", "user_data", "fallback"), "fallback");
}

} // namespace
} // namespace qla
