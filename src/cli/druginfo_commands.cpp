// qla commands on one drug's information text: its markup, and the text file printing writes.
#include "app/install_layout.h"
#include "base/ini_settings_reader.h"
#include "base/string_table.h"
#include "cli/cli_support.h"
#include "data/drug_database.h"
#include "druginfo/drug_info.h"
#include "print/format_printer.h"
#include "print/print_text_file.h"
#include "userdata/annotation_notes.h"
#include "userdata/user_store.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using qla::cli::Context;

int Usage(const char* usage) {
    // Status 2 marks a wrong command line; a drug or store that cannot be read gives 1.
    std::fprintf(stderr, "usage: qla %s\n", usage);
    return 2;
}

bool ParseDrugNumber(const std::string& text, std::uint16_t& drug) {
    long long value = 0;
    // The range is checked on the wide value, before it is narrowed: 65537 cut to 16 bits would
    // pass as drug 1. Zero is let through, and drug is left untouched on failure.
    if (!qla::cli::ParseNumber(text, value) || value < 0 || value > 0xFFFF) {
        return false;
    }
    drug = static_cast<std::uint16_t>(value);
    return true;
}

// The drug's markup as the drug information window builds it; false when nothing is built.
bool BuildText(const Context& context, qla::CDrugDatabase& db, std::uint16_t drug,
               std::string& markup) {
    qla::cli::CCliPrompts prompts;
    // The caller owns the database and passes it in unopened. It stays open after this returns,
    // which RunPlainText relies on for the drug's label.
    if (!db.Open(qla::cli::ProgramDataDir(context), &prompts)) {
        return false;
    }
    // The emergency phone numbers come from the program's settings file, so the markup can differ
    // between two installations with the same data.
    auto settings = qla::CIniSettingsReader::FromFile(qla::SettingsFilePath());
    qla::CDrugInfo info(db, qla::EmergencyPhones::Load(settings));
    // Loading comes first, and the text is built just when it succeeds. Either failure gives the
    // same message.
    if (!info.LoadDrugInfo(drug) || !info.BuildDrugText(markup)) {
        std::fprintf(stderr, "qla: no drug information for drug %u\n", drug);
        return false;
    }
    return true;
}

void WriteOut(const std::string& bytes) {
    // Markup goes out by its length and without an added newline, so the output can be compared
    // byte for byte.
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

constexpr const char* kDrugTextUsage = "drug-text N";

int RunDrugText(Context& context) {
    std::uint16_t drug = 0;
    if (context.args.size() != 1 || !ParseDrugNumber(context.args[0], drug)) {
        return Usage(kDrugTextUsage);
    }
    qla::CDrugDatabase db;
    std::string markup;
    if (!BuildText(context, db, drug, markup)) {
        return 1;
    }
    WriteOut(markup);
    return 0;
}

constexpr const char* kPlainTextUsage = "plain-text N [--sections MASK] [--notes]";

int RunPlainText(Context& context) {
    const auto& args = context.args;
    std::uint16_t drug = 0;
    if (args.empty() || !ParseDrugNumber(args[0], drug)) {
        return Usage(kPlainTextUsage);
    }
    // Without --sections all sections are printed.
    std::uint16_t sections = qla::PrintSettings::kAllSections;
    bool notes = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        long long mask = 0;
        // The mask is parsed inside the condition, so a missing or bad one, such as "--sections
        // 70000", falls through to the usage message. With bit k standing for section k, 0x5 asks
        // for sections 0 and 2.
        if (args[i] == "--sections" && i + 1 < args.size() &&
            qla::cli::ParseNumber(args[i + 1], mask) && mask >= 0 && mask <= 0xFFFF) {
            sections = static_cast<std::uint16_t>(mask);
            // Steps over the mask, which would otherwise be read as an option of its own.
            ++i;
        } else if (args[i] == "--notes") {
            notes = true;
        } else {
            return Usage(kPlainTextUsage);
        }
    }
    qla::CDrugDatabase db;
    std::string markup;
    if (!BuildText(context, db, drug, markup)) {
        return 1;
    }
    std::string text = qla::DrugTextFile(db.FormatDrugLabel(drug), markup, sections,
                                         qla::LoadStringOr(qla::kFooterTextId, " "));
    if (notes) {
        // Read only: a missing store means no note, and nothing is created. A store that is
        // there but cannot be read is an error: leaving the note out quietly would print a text
        // that looks complete.
        const std::string path = qla::cli::UserDataDir(context) + "USER.DAT";
        qla::CUserStore store;
        std::error_code ec;
        // A missing file gives false with no error set and is skipped. When the file's state
        // cannot be found out, ec is set, and the store is opened anyway so that the failure is
        // reported.
        if (std::filesystem::exists(path, ec) || ec) {
            if (!store.OpenForReading(path, qla::CUserStore::kSignature, qla::CUserStore::kVersion,
                                      qla::CUserStore::kKeySize)) {
                std::fprintf(stderr, "qla plain-text: cannot read the notes in %s: %s\n",
                             path.c_str(), store.LastError().c_str());
                // Nothing has been written to stdout yet, so a failed run leaves it empty instead
                // of holding a text without its note.
                return 1;
            }
            text += qla::NoteFileText(qla::LoadNote(store, drug));
        }
    }
    WriteOut(text);
    return 0;
}

qla::cli::Registrar regDrugText{
    {"drug-text", "drug-text N             markup of drug N's information text", &RunDrugText}};
qla::cli::Registrar regPlainText{
    {"plain-text",
     "plain-text N [--sections MASK] [--notes]  the text file printing writes for drug N "
     "(MASK: bit k = section k, default 0xFFFF; --notes appends the note from USER.DAT)",
     &RunPlainText}};

} // namespace
