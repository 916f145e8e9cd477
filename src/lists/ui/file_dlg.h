#pragma once

#include "lists/list_file_name.h"

#include <QFileDialog>

#include <functional>
#include <optional>

namespace qla {

class CUserPrompts;

// The program's file dialog for list files, whose accept button reads "&New" or "D&elete".
class FileDlg : public QFileDialog {
    Q_OBJECT
public:
    FileDlg(bool open, const QString& defaultExtension, const QString& fileName,
            const QString& filter, QWidget* parent, bool newButton);
};

// What AskListFile needs to check a chosen name.
struct AskListFileRequest {
    bool isNew = true;               // "New 'My Drugs'", else "Save 'My Drugs'"
    QString currentName;             // Save As: the list's present file name, offered again
    QString userFolder;              // where the dialog starts
    std::uint64_t saveAsBytes = 0;   // for Save As: the bytes the list needs
    CUserPrompts* prompts = nullptr; // message 246 and the save checks
};

// Names a new list or a list saved under a new name: the file dialog, the length check
// (message 246, then the dialog again), the names of the list's files and the save checks.
// None when the user cancelled or a check failed.
std::optional<ListFileNames> AskListFile(QWidget* parent, const AskListFileRequest& request);

// Tests answer the file dialog with this in its place (an empty text is Cancel).
std::function<QString(bool isNew)>& ListFileChooserOverride();

} // namespace qla
