/*
 * Edits a note as Unicode text with LF line ends and hands it back as 8-bit text with CR LF.
 * FromStore converts on the way in and Text on the way out; the counter and the length check both
 * measure the result of Text, so they agree with what is handed back. accept is the gate: it first
 * refuses a note that is too long, then asks about characters that cannot be kept, and closes only
 * when both steps pass.
 */
#include "druginfo/ui/note_dialog.h"

#include "base/ui/qt_text.h"
#include "base/ui/unstorable_notice.h"
#include "base/user_prompts.h"
#include "userdata/annotation_notes.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

namespace {

constexpr int kClearConfirm = 168;
constexpr int kTooLong = 174;

QString FromStore(const std::string& text) {
    QString s = TextToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

} // namespace

CNoteDialog::CNoteDialog(const std::string& text, CUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(tr("Note"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("noteText"));
    m_edit->setAccessibleName(tr("Note text"));
    m_edit->setPlainText(FromStore(text));
    // Tab moves to the next control instead of being typed into the note.
    m_edit->setTabChangesFocus(true);
    m_edit->setMinimumSize(420, 240);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("noteCount"));
    m_notice = new CUnstorableNotice(tr("in a note"), this);
    m_notice->Watch(m_edit);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ResetRole);
    // A push button in a dialog is auto-default, so without this Enter would press Clear while it
    // has the focus.
    m_clear->setAutoDefault(false);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNoteDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNoteDialog::reject);
    connect(m_clear, &QPushButton::clicked, this, &CNoteDialog::OnClear);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &CNoteDialog::OnTextChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_notice);
    layout->addWidget(m_count);
    layout->addWidget(buttons);
    // The text was set before textChanged was connected, so the counter and the Clear button need
    // this first call.
    OnTextChanged();
    m_edit->setFocus();
    m_edit->moveCursor(QTextCursor::End);
}

std::string CNoteDialog::Text() const {
    // The raw text: the plain text would turn a no-break space (byte 0xA0) into a space.
    QString s = m_edit->document()->toRawText();
    // Raw text marks paragraphs and soft line breaks with separators of their own. Both become LF
    // first, so that one last replacement turns each line end into CR LF.
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The store keeps 8-bit text; characters beyond it become '?' once the user agreed at OK.
    return QStringToText(s);
}

void CNoteDialog::OnTextChanged() {
    // A line end counts as two characters: "ab" and "c" on two lines give 5.
    const qsizetype length = static_cast<qsizetype>(Text().size());
    m_clear->setEnabled(!m_edit->document()->isEmpty());
    QLocale locale;
    QString count = tr("%1 of %2 characters")
                        .arg(locale.toString(static_cast<qlonglong>(length)),
                             locale.toString(static_cast<qlonglong>(kMaxNoteLength)));
    m_count->setText(count);
    // Starting from the dialog's palette each time lets the red go once the text is short enough
    // again. A length equal to the limit is not red.
    QPalette pal = palette();
    if (length > static_cast<qsizetype>(kMaxNoteLength)) {
        pal.setColor(QPalette::WindowText, QColor(0xb0, 0x1c, 0x1c));
    }
    m_count->setPalette(pal);
}

void CNoteDialog::OnClear() {
    if (m_prompts.ShowMessage(kClearConfirm, PromptButtons::YesNo, PromptIcon::Question) !=
        PromptAnswer::Yes) {
        return;
    }
    // clear also drops the undo history, so the text cannot be brought back in the box. The signal
    // it raises updates the counter and disables Clear.
    m_edit->clear();
    m_ok->setFocus();
}

void CNoteDialog::accept() {
    if (NoteTooLong(Text())) {
        m_prompts.ShowMessage(kTooLong, PromptButtons::Ok, PromptIcon::Exclamation);
        m_edit->selectAll();
        m_edit->setFocus();
        return;
    }
    // The question is asked only when the notice lists characters; refusing it keeps the dialog
    // open.
    if (!m_notice->Characters().isEmpty() && !ConfirmReplacedCharacters(m_prompts, tr("note"))) {
        // Back to the text, at the first character that cannot be kept.
        QTextCursor cursor = m_edit->textCursor();
        cursor.setPosition(FirstUnstorable(m_edit->toPlainText()));
        m_edit->setTextCursor(cursor);
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace qla
