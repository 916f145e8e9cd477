#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace qla {

class CSettingsStore;

// About Quellora: the program's name with its build date, the data's date stamp and the legal
// notices; Credits shows who made it.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(CSettingsStore& store, QWidget* parent = nullptr);

    QLabel* TitleLabel() const { return m_title; }
    QLabel* DataLabel() const { return m_data; }
    QPushButton* CreditsButton() const { return m_credits; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_data = nullptr;
    QPushButton* m_credits = nullptr;
};

} // namespace qla
