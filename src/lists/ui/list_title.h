#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace qla {

class CDrugTree;

// The place of the selected row in the class outline: one line per level, joined by connectors.
class CListTitle : public QWidget {
    Q_OBJECT
public:
    explicit CListTitle(QWidget* parent = nullptr);

    void SetRow(CDrugTree* tree, int row);
    void SetBackColor(const QColor& c) {
        m_back = c;
        update();
    }
    void SetTextColor(const QColor& c) {
        m_text = c;
        update();
    }
    void SetLineColor(const QColor& c) {
        m_line = c;
        update();
    }
    // Entry shown at level 0-3, -1 for none.
    int LevelEntry(int level) const { return m_levels[static_cast<std::size_t>(level)]; }
    int LineHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CDrugTree* m_tree = nullptr;
    std::array<int, 4> m_levels{-1, -1, -1, -1};
    QColor m_back;
    QColor m_text;
    QColor m_line;
};

} // namespace qla
