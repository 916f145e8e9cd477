#pragma once

#include "base/ui/arrow_sheet.h"
#include "checker/checker_sheet_model.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qla {

class CUserPrompts;

// The first page, "Drugs to Check...": the listed drugs, selected for checking, and the buttons
// that make or open a My Drugs list instead.
class CInteractionChecker1 : public QWidget {
    Q_OBJECT
public:
    explicit CInteractionChecker1(CCheckerSheetModel& model, QWidget* parent = nullptr);

    QListWidget* DrugList() const { return m_list; }
    QLabel* TitleLabel() const { return m_title; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* ClearAllButton() const { return m_clearAll; }

    // Shows the model's drugs and selection.
    void Refresh();

private:
    void TakeSelection();
    void UpdateButtons();

    CCheckerSheetModel& m_model;
    QLabel* m_title = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clearAll = nullptr;
    bool m_refreshing = false;
};

// The second page, "Check For...": the four questions.
class CInteractionChecker2 : public QWidget {
    Q_OBJECT
public:
    explicit CInteractionChecker2(CCheckerSheetModel& model, QWidget* parent = nullptr);

    QCheckBox* DiseaseBox() const { return m_disease; }
    QCheckBox* CombinationsBox() const { return m_combinations; }
    QCheckBox* FoodBox() const { return m_food; }
    QCheckBox* DuplicationBox() const { return m_duplication; }

private:
    QCheckBox* m_disease = nullptr;
    QCheckBox* m_combinations = nullptr;
    QCheckBox* m_food = nullptr;
    QCheckBox* m_duplication = nullptr;
};

// The Interactions Checker's sheet: "&Start" checks the selected drugs for the ticked kinds,
// "&New" and "&Open" close it for a My Drugs list instead. ExitCode() tells which.
class CICPropertySheet : public CArrowSheet {
    Q_OBJECT
public:
    // askToInclude: the "mhprompt" option (New asks whether the list takes the drugs).
    CICPropertySheet(CUserPrompts& prompts, bool askToInclude, QWidget* parent = nullptr);

    CCheckerSheetModel& Model() { return m_model; }
    // After SetDrugs on the model.
    void Refresh();
    CInteractionChecker1* DrugsPage() const { return m_page1; }
    CInteractionChecker2* ChecksPage() const { return m_page2; }
    int ExitCode() const { return m_exit; }

protected:
    bool OnOk() override;

private:
    void OnNew();
    void OnOpen();

    CUserPrompts& m_prompts;
    bool m_askToInclude;
    CCheckerSheetModel m_model;
    CInteractionChecker1* m_page1 = nullptr;
    CInteractionChecker2* m_page2 = nullptr;
    int m_exit = CCheckerSheetModel::kExitStart;
};

} // namespace qla
