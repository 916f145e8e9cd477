#pragma once

#include <QDialog>

#include <functional>

namespace qla {

// The answer of the Find Drug dialog shown when a search of the drug list ends.
enum class FindDrugAnswer { Return, OpenSearch, Cancel };

// "All occurrences of ..." or "... is not found in the drug list.", with Return (back to the
// Find Drug field), Open Search and Cancel.
class CFindDrugDialog : public QDialog {
    Q_OBJECT
public:
    CFindDrugDialog(const QString& message, QWidget* parent = nullptr);
    FindDrugAnswer Answer() const { return m_answer; }

    // Shows the dialog modally and answers; tests put their own function in its place.
    static FindDrugAnswer Ask(const QString& message, QWidget* parent);
    static std::function<FindDrugAnswer(const QString&)>& Override();

    static QString AllFoundText(const QString& typed);
    static QString NotFoundText(const QString& typed);

private:
    FindDrugAnswer m_answer = FindDrugAnswer::Cancel;
};

} // namespace qla
