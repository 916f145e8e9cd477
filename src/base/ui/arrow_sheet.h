#pragma once

#include <QDialog>

#include <array>

class QPushButton;
class QTabWidget;
class QHBoxLayout;

namespace qla {

// A tabbed property sheet with OK, Cancel, Apply and Help. Left/Right arrow keys on a button move
// the focus among the visible, enabled buttons of the row (wrapping), in the order OK, Cancel,
// Apply, Help whatever their places on screen. Escape and closing the window count as Cancel.
class CArrowSheet : public QDialog {
    Q_OBJECT
public:
    explicit CArrowSheet(const QString& caption, QWidget* parent = nullptr);

    int AddPage(QWidget* page, const QString& title); // returns the page index
    void SetActivePage(int index);
    int ActivePage() const;
    QTabWidget* Tabs() const { return m_tabs; }
    QPushButton* OkButton() const { return m_buttons[kOk]; }
    QPushButton* CancelButton() const { return m_buttons[kCancel]; }
    QPushButton* ApplyButton() const { return m_buttons[kApply]; }
    QPushButton* HelpButton() const { return m_buttons[kHelp]; }
    // The sheets' rearrangement: OK moves into Cancel's place, Cancel into Apply's, Apply is
    // hidden, Help reads "&How Do I?".
    void RearrangeButtons();

    void reject() override;

Q_SIGNALS:
    void helpRequested(); // Help pressed (or F1)

protected:
    virtual bool OnOk() { return true; } // validation; false keeps the sheet open
    virtual void OnCancel() {}           // a sheet undoes its previews here
    virtual void OnApply() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum { kOk, kCancel, kApply, kHelp, kButtonCount };

    void PressOk();
    void MoveFocus(int from, int step);

    QTabWidget* m_tabs = nullptr;
    QHBoxLayout* m_row = nullptr;
    std::array<QPushButton*, kButtonCount> m_buttons{};
};

} // namespace qla
