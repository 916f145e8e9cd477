#pragma once

#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace qla {

// A file the user is asked for: what for, the dialog's title, the folder it starts in, the file
// name it offers, its filter ("My Drugs (*.QLA)") and the extension a bare name takes.
struct SFileChoice {
    enum class Purpose { Open, Delete, Browse, Save };
    Purpose purpose = Purpose::Open;
    QString title;
    QString folder;
    QString name;
    QString filter;
    QString extension;
};

// What the My Drugs dialog answered: its choice (0 for Cancel), and whether the user chose Add
// To instead.
struct SMyDrugsChoice {
    int choice = 0;
    bool addTo = false;
};

// The choices the program asks of the user in dialogs of its own, besides message boxes
// (CUserPrompts). The application shows the real dialogs; tests give the answers instead.
class CUserChoices {
public:
    virtual ~CUserChoices() = default;
    // The chosen path; empty for Cancel.
    virtual QString ChooseFile(const SFileChoice& choice, QWidget* parent) = 0;
    // The Add To dialog: its choice (0 for Cancel) and the chosen list's file name.
    virtual std::pair<int, QString> ChooseAddTo(const QString& prompt, const QString& userFolder,
                                                QWidget* parent) = 0;
    // The My Drugs dialog; addToAllowed offers its Add To button.
    virtual SMyDrugsChoice ChooseMyDrugs(bool addToAllowed, QWidget* parent) = 0;
    // The dictionary dialog: 336 for Browse, anything else for OK. help shows its help topic.
    virtual int ChooseDictionary(QWidget* parent, const std::function<void()>& help) = 0;
};

} // namespace qla
