#pragma once

#include <cstdint>
#include <string>

namespace qla {

class CPrintSurface;

// What one print asks for: filled by the print sheet (or left at its defaults for the plain Print
// command) and read by printing. The caller owns the record and the printer it names.
struct PrintSettings {
    static constexpr std::uint16_t kAllSections = 0xFFFF;

    // Drug information sections to print: bit k = section k.
    std::uint16_t sections = kAllSections;
    // Print note markers as numbers and the drug's note after the text.
    std::int32_t notes = 1;
    // Margins in inches.
    double topMargin = 1.0;
    double bottomMargin = 1.0;
    double leftMargin = 1.25;
    double rightMargin = 1.25;
    // Write a text file at outputPath instead of printing.
    std::int32_t printToFile = 0;
    // Passes to print; printing counts it down.
    std::int32_t copies = 1;
    // The header box's text and the first line of a text file.
    std::string headerText;
    std::string outputPath;
    // The printer; nothing is printed on paper without one.
    CPrintSurface* printer = nullptr;
    // Keep these settings in the "CUSTOM PRINT" section.
    std::int32_t saveSettings = 0;
    // Set by printing when a print fails, is cancelled or meets a printer error; a record with it
    // set prints no further copy.
    std::int32_t failed = 0;
    // My Drugs lists: print each drug's generic name.
    std::int32_t printGenericName = 0;
    // Write a PDF file at outputPath instead of printing on the printer; the pages are those the
    // printer would print.
    std::int32_t saveAsPdf = 0;

    // Margins in device pixels: the inch value times the pixels per inch, truncated.
    static int MarginPixels(double inches, int pixelsPerInch);
};

} // namespace qla
