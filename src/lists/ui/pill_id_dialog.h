#pragma once

#include "base/drug_item.h"
#include "lists/pill_matcher.h"
#include "lists/pill_table.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qla {

// Identify a Pill: what is printed on a loose tablet or capsule, its colour and its shape; the
// products that look like it follow every key, best match first.
class CPillIdDialog : public QDialog {
    Q_OBJECT
public:
    // table stays owned by the caller; mediaFolder holds the pictures (ending with '/').
    CPillIdDialog(const CPillTable& table, QString mediaFolder, QWidget* parent = nullptr);

    // Called with the chosen product's drug (Enter, a double click or Drug Information).
    std::function<void(const DrugItem&)> onOpenDrug;
    // Called with the chosen product's picture file (Picture...).
    std::function<void(const QString& path, const QString& title)> onOpenPicture;

    QLineEdit* ImprintBox() const { return m_imprint; }
    QComboBox* ColourPicker() const { return m_colour; }
    QComboBox* ShapePicker() const { return m_shape; }
    QListWidget* Results() const { return m_results; }

private:
    void Refresh();
    void OpenChosen();
    void ShowChosenPicture();
    const PillProduct* Chosen() const;

    const CPillTable& m_table;
    CPillMatcher m_matcher;
    QString m_media;
    std::vector<PillMatch> m_matches;
    QLineEdit* m_imprint;
    QComboBox* m_colour;
    QComboBox* m_shape;
    QListWidget* m_results;
    QLabel* m_count;
    QPushButton* m_open;
    QPushButton* m_picture;
};

} // namespace qla
