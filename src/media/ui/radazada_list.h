#pragma once

#include "base/ui/common_frame.h"

class QListWidget;
class QListWidgetItem;

namespace qla {

// The list of slide-show topics (window kind 5): one sorted list of the titles; Enter or a
// double-click shows the topic's introduction and then its show. Only its placement is saved.
class CRadazadaList : public CCommonFrame {
    Q_OBJECT
public:
    explicit CRadazadaList(CAppServices* services, QWidget* parent = nullptr);

    static constexpr const char* kTitle = "Zizuder Uzureraz List";

    bool RestoreState(int n) override;
    bool InitialUpdate() override;
    void RestoreFocus() override;
    bool Save() override { return false; }
    bool SaveAs() override { return false; }

    QListWidget* List() const { return m_list; }
    // Runs the show of the selected topic, as Enter does.
    void OpenSelected();

    // The window size for a screen width.
    static QSize SizeFor(int screenWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QListWidget* m_list = nullptr;
};

} // namespace qla
