#pragma once

#include <QWidget>

class QToolBar;

namespace qla {

class CFontSet;
class CFormatFullDrugView;

// The client window of a drug information window: a 32-pixel band on top that holds the
// note/bookmark toolbar and names the section the caret is in, and the text view below it.
class CFullView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBandHeight = 32;

    explicit CFullView(CFontSet* fonts = nullptr, QWidget* parent = nullptr);

    CFormatFullDrugView* TextView() const { return m_text; }
    // The bar shown in the band, at its left.
    void SetBandBar(QToolBar* bar);

    int CurrentSection() const { return m_section; }
    // Shows section s when the text has it; answers whether it did.
    bool ShowSection(int section);
    // The section the caret is in, named in the band.
    void SetCurrentSection(int section);
    // The heading a section is shown under in the band.
    static QString SectionName(int section);

Q_SIGNALS:
    void currentSectionChanged(int section);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CFormatFullDrugView* m_text = nullptr;
    QToolBar* m_bar = nullptr;
    int m_section = 0;
};

} // namespace qla
