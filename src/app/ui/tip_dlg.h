#pragma once

#include "app/tip_model.h"

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qla {

class CAppOptions;

// Tip of the Day: one tip in turn over its background picture, Next Tip, More Tips (help topic
// 232) and the "show tips at start" box. OK keeps where the tips stopped; any other way out
// keeps nothing.
class CTipDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMoreTipsContext = 232;

    explicit CTipDlg(CAppOptions& options, QWidget* parent = nullptr);

    const CTipModel& Model() const { return m_model; }
    QLabel* TipLabel() const { return m_tip; }
    QCheckBox* ShowTipsBox() const { return m_showTips; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* MoreButton() const { return m_more; }
    QPushButton* OkButton() const { return m_ok; }

Q_SIGNALS:
    void helpRequested(int context);

public Q_SLOTS:
    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowNextTip();

    CAppOptions& m_options;
    CTipModel m_model;
    QPixmap m_background;
    QLabel* m_tip = nullptr;
    QCheckBox* m_showTips = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_more = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace qla
