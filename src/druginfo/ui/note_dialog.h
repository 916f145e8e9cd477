#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qla {

class CUnstorableNotice;
class CUserPrompts;

// The note editor of a drug: its text, OK, Cancel and Clear. Clear asks first and only empties
// the box; the note goes when the dialog is closed with OK on an empty box. A text over the
// length a note may have is refused at OK, with the whole text selected so nothing typed is lost.
class CNoteDialog : public QDialog {
    Q_OBJECT
public:
    CNoteDialog(const std::string& text, CUserPrompts& prompts, QWidget* parent = nullptr);

    // The text as the store keeps it (8-bit, lines ended by CR LF as the edit box of the
    // original program made them).
    std::string Text() const;
    QPlainTextEdit* Edit() const { return m_edit; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* OkButton() const { return m_ok; }
    CUnstorableNotice* Notice() const { return m_notice; }

    void accept() override;

    static constexpr int kEditId = 114;
    static constexpr int kClearId = 127;

private:
    void OnClear();
    void OnTextChanged();

    CUserPrompts& m_prompts;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_count = nullptr;
    CUnstorableNotice* m_notice = nullptr;
};

} // namespace qla
