/*
 * Supplies the strings of the About box and the Credits dialog. The title and data lines are
 * completed from parts given at run time, the build date comes from the compiler, and the two long
 * texts are literals whose views stay valid for the whole run.
 */
#include "app/about_text.h"

#include "base/settings_keys.h"

namespace qla::about {

std::string BuildDate() {
    // __DATE__ pads a one-digit day with a blank ("Dec  8 2026"); the box shows one blank.
    std::string date = __DATE__;
    // Index 4 is the tens place of the day, after a three-letter month and a blank. The date is
    // the one on which this source was last compiled, so a build that does not recompile it keeps
    // the older date.
    if (date.size() > 4 && date[4] == ' ') {
        date.erase(4, 1);
    }
    return date;
}

std::string TitleLine(std::string_view templateText, std::string_view buildDate) {
    std::string line(templateText);
    line += " (";
    line += buildDate;
    line += ")";
    return line;
}

std::string DataLine(CSettingsStore& store) {
    // The opening parenthesis is part of the dialog's own text, so only the closing one is added.
    std::string line = store.GetProfileString(settings::kConfig, settings::kDateStamp, "");
    line += ")";
    return line;
}

std::string_view CreditsText() {
    // The blank lines at the end and the three at the top together make the gap seen when the
    // scrolling text wraps round.
    return "\n\n\n"
           "Quellora 4.5\n"
           "\n"
           "Program Design\n"
           "Maren Oduya\n"
           "Tobiah Renwick\n"
           "\n"
           "Programming\n"
           "Ilse Varga\n"
           "Dorian Matsu\n"
           "Petra Okonkwo\n"
           "Lukas Brennan\n"
           "\n"
           "Drug Information\n"
           "Clinical Editors of Veltrane\n"
           "Hana Sorel, PharmD\n"
           "Ruben Achterberg, RPh\n"
           "\n"
           "Interactions Checker\n"
           "Celia Moravec, PharmD\n"
           "Amos Lindqvist\n"
           "\n"
           "Artwork and Screens\n"
           "Noor Haddad\n"
           "Felix Arroyo\n"
           "\n"
           "Help and Tips\n"
           "Judith Kemble\n"
           "Sami Virtanen\n"
           "\n"
           "Testing\n"
           "Greta Holm\n"
           "Oscar Mbeki\n"
           "Wen Li\n"
           "\n"
           "Thanks to the home users\n"
           "who told us what they needed\n"
           "to understand their medicines.\n"
           "\n"
           "Take care, and ask your\n"
           "pharmacist when in doubt.\n"
           "\n"
           "\n";
}

std::string_view LegalNotices() {
    return "Copyright \xA9 2000 Veltrane. All rights reserved.\n"
           "The drug information is for home reference only and does not replace the advice of "
           "your doctor or pharmacist.\n"
           "This program is protected by copyright law. Copying or distributing it, or any part "
           "of it, without permission is not allowed.";
}

} // namespace qla::about
