#pragma once

#include "search/search_dialog_model.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace qla {

class CSettingsStore;
class CUnstorableNotice;
class CUserPrompts;

// The Search dialog: up to three search texts with their histories joined by two operators and,
// in the advanced form, the availability, the form and the sections to search. "Start Search"
// checks the request through the dialog's model (each refusal in a message box, the focus on
// the control it names) and, once it passes, keeps the dialog's memory in the settings.
class CSearchDlg : public QDialog {
    Q_OBJECT
public:
    CSearchDlg(CSettingsStore& store, CUserPrompts& prompts, QWidget* parent = nullptr);

    // The request as the dialog holds it; after OK, what "Start Search" accepted.
    const CSearchDialogModel& Model() const { return m_model; }

    // Basic (true) or advanced form.
    void SetBasic(bool basic);
    bool IsBasic() const { return m_model.basic; }

    QComboBox* TextBox(int i) const { return m_texts[static_cast<std::size_t>(i)]; }
    QComboBox* OperatorBox(int i) const { return m_operators[static_cast<std::size_t>(i)]; }
    QComboBox* AvailabilityBox() const { return m_availability; }
    QComboBox* FormBox() const { return m_form; }
    QListWidget* SectionList() const { return m_sections; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* ToggleButton() const { return m_toggle; }
    QPushButton* SelectAllButton() const { return m_selectAll; }
    QPushButton* ClearAllButton() const { return m_clearAll; }
    QPushButton* HelpButton() const { return m_help; }
    QWidget* AdvancedPart() const { return m_advanced; }
    // The control of a model control number (167, 312, 313, 229).
    QWidget* Control(int id) const;

    // The texts of the form list (index 0-27) and of the section list (in section bit order).
    static const std::array<const char*, 28>& FormNames();
    static const std::array<const char*, 11>& SectionNames();

    // Names what the terms cannot hold as 8-bit text.
    CUnstorableNotice* Notice() const { return m_notice; }

Q_SIGNALS:
    void helpRequested();

protected:
    void accept() override;

private:
    void CopyIn();
    void CopyOut();
    void SetAllSections(bool on);

    CSettingsStore& m_store;
    CUserPrompts& m_prompts;
    CSearchDialogModel m_model;
    QString AllTerms() const;

    std::array<QComboBox*, 3> m_texts{};
    CUnstorableNotice* m_notice = nullptr;
    std::array<QComboBox*, 2> m_operators{};
    QComboBox* m_availability = nullptr;
    QComboBox* m_form = nullptr;
    QListWidget* m_sections = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clearAll = nullptr;
    QPushButton* m_help = nullptr;
    QWidget* m_advanced = nullptr;
};

} // namespace qla
