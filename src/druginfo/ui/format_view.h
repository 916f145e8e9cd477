#pragma once

#include "format/ui/format_widget.h"

#include <QWidget>

#include <string>
#include <string_view>

class QScrollBar;

namespace qla {

// Hosts a format control beside its vertical scroll bar: the bar's range is 0 to lines minus page
// lines and its position the top line; bar requests become the control's scrolling operations.
class CFormatView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollBarWidth = 18;

    explicit CFormatView(bool interactive = true, QWidget* parent = nullptr);

    CFormatWidget* ControlWidget() const { return m_widget; }
    CFormatControl& Control() { return m_widget->Control(); }
    QScrollBar* ScrollBar() const { return m_scroll; }

    void SetText(std::string_view markup);
    void SetMargins(int left, int right, int top, int bottom);
    void Relayout();
    bool HasSelection(uint16_t* flags = nullptr) const;
    void CopySelection();
    // Sets the bar's range and position from the control.
    void ResetScrollBar();

Q_SIGNALS:
    // A new text was set (the drug views mark their hits and highlights on it).
    void textChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The pixel between the text and its bar takes the text's background.
    void paintEvent(QPaintEvent* event) override;
    // The drug views put their own control in place of the plain one.
    void ReplaceControl(std::unique_ptr<CFormatControl> control);

private:
    void OnScrollAction(int action);
    void PlaceChildren();

    CFormatWidget* m_widget = nullptr;
    QScrollBar* m_scroll = nullptr;
    std::string m_pending;
};

} // namespace qla
