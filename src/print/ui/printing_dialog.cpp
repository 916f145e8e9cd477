/*
 * Builds the small status window and turns every way of dismissing it into a cancel request. The
 * request is kept twice, in m_cancelled for this dialog and in the flag behind PrintAbortFlag().
 */
#include "print/ui/printing_dialog.h"

#include "base/ui/qt_text.h"

#include "print/print_abort.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

CPrintingDialog::CPrintingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QApplication::applicationName());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("Printing information from current window..."), this);
    m_status = new QLabel(QStringLiteral("-"), this);
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setMinimumWidth(260);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setDefault(true);
    layout->addWidget(text);
    layout->addWidget(m_status);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &CPrintingDialog::Cancel);
    // The flag outlives the dialog, so a cancel from an earlier print must not carry over into
    // this one.
    PrintAbortFlag() = false;
    // Centred over the window that prints.
    adjustSize();
    if (parent) {
        const QWidget* over = parent->window();
        // Needs the final size from adjustSize(). With the window's centre at (500, 400) and a 300
        // x 120 dialog, the top left corner goes to (351, 341).
        move(over->geometry().center() - rect().center());
    }
}

void CPrintingDialog::Cancel() {
    m_cancelled = true;
    PrintAbortFlag() = true;
    hide();
}

// The base reject() is not called, so no finished() or rejected() signal goes out.
void CPrintingDialog::reject() {
    Cancel();
}

bool CPrintingDialog::IsCancelled() {
    QCoreApplication::processEvents();
    return m_cancelled;
}

void CPrintingDialog::SetStatus(std::string_view text) {
    m_status->setText(TextToQString(text));
}

void CPrintingDialog::AppendStatus(std::string_view text) {
    m_status->setText(m_status->text() + TextToQString(text));
}

} // namespace qla
