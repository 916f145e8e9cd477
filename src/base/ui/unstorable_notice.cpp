#include "base/ui/unstorable_notice.h"

#include "base/ui/qt_text.h"
#include "base/user_prompts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace qla {

CUnstorableNotice::CUnstorableNotice(const QString& place, QWidget* parent)
    : QLabel(parent), m_place(place) {
    setObjectName(QStringLiteral("unstorableNotice"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // Dark red on the window colour, and the words say it too: nothing rests on colour alone.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0xa0, 0x10, 0x10));
    setPalette(pal);
    hide();
}

void CUnstorableNotice::Watch(QPlainTextEdit* edit) {
    connect(edit, &QPlainTextEdit::textChanged, this,
            [this, edit] { Update(edit->toPlainText()); });
    Update(edit->toPlainText());
}

void CUnstorableNotice::Watch(QLineEdit* edit) {
    connect(edit, &QLineEdit::textChanged, this, &CUnstorableNotice::Update);
    Update(edit->text());
}

void CUnstorableNotice::Update(const QString& text) {
    m_characters = UnmappableCharacters(text);
    if (m_characters.isEmpty()) {
        hide();
        return;
    }
    QStringList shown;
    for (qsizetype i = 0; i < m_characters.size(); ++i) {
        // A character beyond the basic plane is two halves of one symbol: shown as one.
        const bool pair = m_characters[i].isHighSurrogate() && i + 1 < m_characters.size();
        shown << m_characters.mid(i, pair ? 2 : 1);
        i += pair ? 1 : 0;
    }
    setText(tr("%1 cannot be stored %2; change them, or OK stores each as \"?\".")
                .arg(shown.join(QLatin1Char(' ')), m_place));
    show();
}

bool ConfirmReplacedCharacters(CUserPrompts& prompts, const QString& what) {
    // The message box holds 8-bit text, so it points at the notice rather than repeating the
    // characters it could not show.
    const QString text =
        QStringLiteral("Some characters of this %1 cannot be stored; they are named under the "
                       "text.\n\nStore the %1 with each of them replaced by \"?\"?")
            .arg(what);
    return prompts.ShowText(QStringToText(text), PromptButtons::YesNo, PromptIcon::Question) ==
           PromptAnswer::Yes;
}

int FirstUnstorable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
        if (!UnmappableCharacters(text.mid(i, pair ? 2 : 1)).isEmpty()) {
            return static_cast<int>(i);
        }
        i += pair ? 1 : 0;
    }
    return -1;
}

} // namespace qla
