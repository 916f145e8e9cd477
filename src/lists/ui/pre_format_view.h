#pragma once

#include <QWidget>

#include <memory>
#include <string>

namespace qla {

class CFormatDrugControl;
class CQtTextDevice;

// A display-only view of format markup for the preview pane: no caret, no keyboard; the wheel
// scrolls a text longer than the view.
class CPreFormatDrugView : public QWidget {
    Q_OBJECT
public:
    explicit CPreFormatDrugView(bool interactive, QWidget* parent = nullptr);
    ~CPreFormatDrugView() override;

    void SetText(const std::string& markup);
    // Lays the same text out again (the font set or the colours changed).
    void Relayout();
    const std::string& Text() const;
    void SetMargins(int left, int right, int top, int bottom);
    CFormatDrugControl& Control() { return *m_control; }

    QSize sizeHint() const override { return {300, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class Host;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<CQtTextDevice> m_device;
    std::unique_ptr<CFormatDrugControl> m_control;
};

} // namespace qla
