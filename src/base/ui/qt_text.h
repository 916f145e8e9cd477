#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qla {

// Every crossing between the core's bytes and Qt's text goes through here.
//
// Texts (drug text, titles, notes, search terms, list and results files, settings values, the
// clipboard) are 8-bit Windows-1252: every byte reads back as the byte it was.
QString TextToQString(std::string_view bytes);
// A character the 8-bit text cannot hold becomes '?'; unmappable (when given) receives each such
// character once, so a caller can show them before anything is stored.
std::string QStringToText(const QString& text, QString* unmappable = nullptr);
// The same for text read back from a file of the program's own that earlier versions may have
// written with each byte as the character of the same number (the settings): a control character
// U+0080-U+009F is that byte.
std::string StoredQStringToText(const QString& text);
// The characters of text that the 8-bit text cannot hold, each once; empty when all can be kept.
QString UnmappableCharacters(const QString& text);

// Names of the system's own: file and folder paths, font families. They are the system's 8-bit
// text (UTF-8 here) and keep any character.
QString SystemToQString(std::string_view path);
std::string QStringToSystem(const QString& path);

} // namespace qla
