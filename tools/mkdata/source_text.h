#pragma once

#include <string>
#include <string_view>

namespace qla::mkdata {

// Turns a text as authors write it into format markup: blank lines separate paragraphs
// ("\r\r"), a line starting with "- " starts a new line, other line breaks are spaces. Markup
// codes typed in the text are kept.
std::string AuthorTextToMarkup(std::string_view text);

// Checks that a markup text holds only printable 7-bit characters and known codes; answers an
// empty text when it does, else what is wrong.
std::string CheckMarkup(std::string_view markup);

} // namespace qla::mkdata
