/*
 * Shows a message after a drug search and reports which of three ways the user wants to go on.
 * Callers normally go through the static Ask, which uses a replacement function if one is set and
 * otherwise runs the dialog and reads its stored answer. The two message texts are built
 * separately and passed in by the caller.
 */
#include "lists/ui/find_drug_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qla {

CFindDrugDialog::CFindDrugDialog(const QString& message, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Find Drug"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    text->setMinimumWidth(280);
    // The message can contain what the user typed. As plain text, an entry such as "<b>" is shown
    // literally and not taken as markup.
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* back = buttons->addButton(tr("&Return"), QDialogButtonBox::AcceptRole);
    QPushButton* search = buttons->addButton(tr("Open &Search"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, [this] {
        m_answer = FindDrugAnswer::Return;
        accept();
    });
    // Return and Open Search both end with accept, so the result of exec can't tell them apart;
    // the stored answer does.
    connect(search, &QPushButton::clicked, this, [this] {
        m_answer = FindDrugAnswer::OpenSearch;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_answer = FindDrugAnswer::Cancel;
        reject();
    });
    layout->addWidget(buttons);
}

std::function<FindDrugAnswer(const QString&)>& CFindDrugDialog::Override() {
    static std::function<FindDrugAnswer(const QString&)> f;
    return f;
}

// The result of exec is ignored on purpose: m_answer starts as Cancel, so closing the window
// without pressing a button also gives Cancel.
FindDrugAnswer CFindDrugDialog::Ask(const QString& message, QWidget* parent) {
    if (Override()) {
        return Override()(message);
    }
    CFindDrugDialog dialog(message, parent);
    dialog.exec();
    return dialog.Answer();
}

QString CFindDrugDialog::AllFoundText(const QString& typed) {
    return QStringLiteral("All occurrences of \"%1\" have been found.").arg(typed);
}

QString CFindDrugDialog::NotFoundText(const QString& typed) {
    return QStringLiteral("\"%1\" is not found in the drug list.").arg(typed);
}

} // namespace qla
