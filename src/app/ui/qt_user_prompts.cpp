/*
 * Turns the core's prompt requests into QMessageBox windows and the result back into a
 * PromptAnswer. ShowMessage looks its text up by number and hands it to ShowText, which shows a
 * modal box or, while the unattended flag is set, writes to stderr and answers at once. The same
 * PromptButtons value picks the buttons and later settles what closing the box without one means.
 */
#include "app/ui/qt_user_prompts.h"

#include "base/string_table.h"
#include "base/ui/qt_text.h"

#include <QApplication>

#include <cstdio>

namespace qla {

QMessageBox::StandardButtons CQtUserPrompts::ButtonsOf(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumerators; the box still gets one button to close it
    // with.
    return QMessageBox::Ok;
}

QMessageBox::Icon CQtUserPrompts::IconOf(PromptIcon icon) {
    switch (icon) {
    case PromptIcon::Stop:
        return QMessageBox::Critical;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

PromptAnswer CQtUserPrompts::AnswerOf(int pressed, PromptButtons buttons) {
    switch (pressed) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        break;
    }
    // Closed without a button (Escape or the window's close box): the box's way out.
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    // This set offers no Cancel, so a box closed without a button counts as a refusal.
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    default:
        return PromptAnswer::Cancel;
    }
}

PromptAnswer CQtUserPrompts::ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) {
    auto text = LoadString(stringId);
    // A number the string table lacks is a fault of the build; show the number rather than an
    // empty box.
    std::string shown = text ? std::string(*text) : "Message " + std::to_string(stringId);
    return ShowText(shown, buttons, icon);
}

namespace {
// Shared by all CQtUserPrompts objects, so one SetUnattended call covers each of them.
bool g_unattended = false;
} // namespace

void CQtUserPrompts::SetUnattended(bool unattended) {
    g_unattended = unattended;
}

PromptAnswer CQtUserPrompts::ShowText(std::string_view text, PromptButtons buttons,
                                      PromptIcon icon) {
    if (g_unattended) {
        // The view need not end in a null character, so its length is passed too; "%.*s" takes
        // that length as an int.
        std::fprintf(stderr, "quellora: message: %.*s\n", static_cast<int>(text.size()),
                     text.data());
        switch (buttons) {
        case PromptButtons::Ok:
        case PromptButtons::OkCancel:
            return PromptAnswer::Ok;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptAnswer::Yes;
        case PromptButtons::RetryCancel:
            return PromptAnswer::Cancel; // retrying unattended would only ask again
        }
        return PromptAnswer::Ok;
    }
    // The QPointer turns null when the parent widget is destroyed. The active window can be null
    // as well, and the box then has no parent.
    QWidget* parent = m_parent ? m_parent.data() : QApplication::activeWindow();
    QMessageBox box(IconOf(icon), QStringLiteral("Quellora 4.5"), TextToQString(text),
                    ButtonsOf(buttons), parent);
    box.setObjectName(QStringLiteral("qlaMessageBox"));
    // Keeps Qt from reading a message that contains tags as rich text; it appears character for
    // character.
    box.setTextFormat(Qt::PlainText);
    return AnswerOf(box.exec(), buttons);
}

} // namespace qla
