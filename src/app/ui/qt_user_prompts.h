#pragma once

#include "base/user_prompts.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace qla {

// Message boxes for the core's messages, titled with the program's name and modal over the parent
// (or the active window when the parent is gone).
class CQtUserPrompts : public CUserPrompts {
public:
    explicit CQtUserPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    // Unattended runs (the developer's --screenshot option) put each message on stderr and
    // answer it with its first button instead of waiting for a click nobody will make.
    static void SetUnattended(bool unattended);

    PromptAnswer ShowMessage(int stringId, PromptButtons buttons, PromptIcon icon) override;
    PromptAnswer ShowText(std::string_view text, PromptButtons buttons, PromptIcon icon) override;

    static QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons);
    static QMessageBox::Icon IconOf(PromptIcon icon);
    static PromptAnswer AnswerOf(int pressed, PromptButtons buttons);

private:
    QPointer<QWidget> m_parent;
};

} // namespace qla
