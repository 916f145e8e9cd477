/*
 * Asks the user for a file, a list or a next step through modal Qt dialogs and hands the answer
 * back as plain values. Apart from the static open dialog, each dialog lives on the stack: it is
 * set up, run with exec() and read before it is destroyed, so nothing is kept between calls. A
 * cancelled file dialog gives an empty path; the other methods report a cancel through their
 * number or a choice left at its default.
 */
#include "app/ui/qt_user_choices.h"

#include "lists/ui/add_to_dialog.h"
#include "lists/ui/file_dlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

namespace {

// The dictionary dialog's result for Browse; it must stay different from QDialog::Rejected (0) and
// QDialog::Accepted (1), which the same exec() can return.
constexpr int kBrowse = 336;

// Runs the dialog and answers an empty path on cancel, as getOpenFileName() does, so callers test
// one thing for every purpose.
QString FirstSelected(QFileDialog& dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
}

} // namespace

QString CQtUserChoices::ChooseFile(const SFileChoice& choice, QWidget* parent) {
    switch (choice.purpose) {
    case SFileChoice::Purpose::Open:
        return QFileDialog::getOpenFileName(parent, choice.title, choice.folder, choice.filter,
                                            nullptr, QFileDialog::DontUseNativeDialog);
    case SFileChoice::Purpose::Delete: {
        FileDlg dialog(true, choice.extension, choice.name, choice.filter, parent, false);
        dialog.setWindowTitle(choice.title);
        dialog.setDirectory(choice.folder);
        // Accepts only the name of a file that exists, unlike Save below, where a new name is
        // allowed.
        dialog.setFileMode(QFileDialog::ExistingFile);
        return FirstSelected(dialog);
    }
    case SFileChoice::Purpose::Save: {
        QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
        // In this mode QFileDialog itself asks before an existing file is chosen for overwriting.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        if (!choice.name.isEmpty()) {
            dialog.selectFile(choice.name);
        }
        return FirstSelected(dialog);
    }
    case SFileChoice::Purpose::Browse: {
        QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.selectFile(choice.name);
        return FirstSelected(dialog);
    }
    }
    // Reached only when the purpose matches no case; the caller sees the same empty path as after
    // a cancel.
    return {};
}

std::pair<int, QString> CQtUserChoices::ChooseAddTo(const QString& prompt,
                                                    const QString& userFolder, QWidget* parent) {
    CAddToDialog dialog(prompt, userFolder, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return {0, QString()};
    }
    return {dialog.Choice(), dialog.ChosenName()};
}

SMyDrugsChoice CQtUserChoices::ChooseMyDrugs(bool addToAllowed, QWidget* parent) {
    CMyDrugsDialog dialog(addToAllowed, parent);
    SMyDrugsChoice answer;
    if (dialog.exec() == QDialog::Accepted) {
        answer.choice = dialog.GetChoice();
    }
    // Read outside the test above, so the caller learns the state of this option even when the
    // dialog was cancelled.
    answer.addTo = dialog.AddToChosen();
    return answer;
}

int CQtUserChoices::ChooseDictionary(QWidget* parent, const std::function<void()>& help) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dictionaryDialog"));
    dialog.setWindowTitle(QStringLiteral("The Brindle Health and Medicine Dictionary"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QStringLiteral(
        "The Brindle Health and Medicine Dictionary explains the medical words you meet "
        "in the drug information. It is not installed on this computer.\n\nIf you have "
        "its help file, choose Browse to find it; Quellora copies it to your own folder "
        "and adds a Dictionary button to the toolbar."));
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    // The layout gives the label to the dialog as its parent, so it is deleted with the dialog;
    // the button box below goes the same way.
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* browse =
        buttons->addButton(QStringLiteral("&Browse..."), QDialogButtonBox::ActionRole);
    QPushButton* how = buttons->addButton(QStringLiteral("&How Do I?"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    // A button with ActionRole does not close the dialog by itself, so done() ends exec() with the
    // Browse result.
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(kBrowse); });
    QObject::connect(how, &QPushButton::clicked, &dialog, [help] {
        // An empty std::function would throw when called. The dialog is not closed here, so the
        // user can still choose OK or Browse after the help.
        if (help) {
            help();
        }
    });
    return dialog.exec();
}

} // namespace qla
