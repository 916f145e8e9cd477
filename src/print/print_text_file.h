#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qla {

// The text files printing writes: markup with its codes removed, 8-bit, CR LF line ends.

// Handles a code letter the plain rules do not know. rest starts at the letter; the answer is the
// number of bytes used from the letter on (0: not a code, the letter is copied as text), and any
// text the code stands for is appended to out.
using UnknownCodeFn = std::function<std::size_t(std::string_view rest, std::string& out)>;

// The section a section code names, from the bytes after "\s": a letter (a or A = 0 ... z or
// Z = 25), or up to two digits; anything else names section 0. consumed receives the bytes used.
int SectionCodeNumber(std::string_view afterCode, std::size_t& consumed);

// The whole markup with its codes removed. Without a handler every code letter other than
// '\\', r, f and w is dropped with up to three digits after it, or else with the one character
// after it; with a handler only the letters of the plain markup (b, c, m, t) are, and other
// letters go to the handler.
std::string MarkupFileText(std::string_view markup, const UnknownCodeFn& unknown = {});

// The text of section s: from just after the first code naming s up to the next section code or
// the end, codes removed. found tells whether any code names s.
std::string SectionFileText(std::string_view markup, int section, bool* found = nullptr);

// A drug text file: the header line, the chosen sections 0-11 in order, then CR LF, the footer
// text, CR LF and CR LF.
std::string DrugTextFile(std::string_view header, std::string_view markup, std::uint16_t sections,
                         std::string_view footer = " ");

// What a note appends to a text file: "\r\nNotes:\r\n", the note on one line (each carriage
// return and line feed a space) and CR LF; empty for an empty note.
std::string NoteFileText(std::string_view note);

// Creates or empties the file and writes text; false when it cannot be opened or written.
bool WriteTextFile(const std::string& path, std::string_view text);
// Appends text to a file that must already exist; false otherwise.
bool AppendTextFile(const std::string& path, std::string_view text);

} // namespace qla
