#pragma once

#include "base/ui/arrow_sheet.h"
#include "print/print_settings.h"
#include "print/ui/print_run.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qla {

class CMarginStepButton;

// Custom Print: the "Setup" page (the printer, printing to a text file or a PDF file, copies,
// the four margins with their up/down buttons, Print Setup, Reset and keeping the settings) and,
// for drug information and My Drugs lists, the "Drug Options" page (the sections to print and
// the generic names of a list). OK fills the record the window then prints with.
class CCustomPrintSheet : public CArrowSheet {
    Q_OBJECT
public:
    enum Margin { kTop, kBottom, kLeft, kRight };
    static constexpr int kHelpContext = 265;

    CCustomPrintSheet(const QString& caption, bool withDrugOptions, SPrintEnv env,
                      QWidget* parent = nullptr);

    // What the sheet prints for (5200 My Drugs, 5201 interactions, 5202 drug information);
    // decides what the Drug Options page offers and the file name proposed.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    PrintSettings& Settings() { return m_settings; }
    // OK told the user with message 160 that there is no printer.
    bool ToldNoPrinter() const { return m_toldNoPrinter; }
    bool HasDrugOptions() const { return m_drugPage != nullptr; }

    // The file dialog; replaceable (tests). Answers the chosen path, empty for Cancel.
    std::function<QString(const QString& caption, const QString& folder, const QString& name,
                          const QString& filter)>
        chooseFile;

    // The pages' controls.
    QLabel* PrinterDescription() const { return m_printer; }
    QCheckBox* PrintToFileBox() const { return m_toFile; }
    QCheckBox* SaveAsPdfBox() const { return m_toPdf; }
    QLabel* CopiesLabel() const { return m_copiesLabel; }
    QLineEdit* CopiesEdit() const { return m_copies; }
    QLineEdit* MarginEdit(Margin m) const { return m_margins[m]; }
    CMarginStepButton* MarginButton(Margin m) const { return m_steps[m]; }
    QPushButton* PrintSetupButton() const { return m_setup; }
    QPushButton* SetupResetButton() const { return m_setupReset; }
    QCheckBox* SetupSaveBox() const { return m_setupSave; }
    QListWidget* SectionList() const { return m_sections; }
    QCheckBox* GenericNameBox() const { return m_generic; }
    QPushButton* DrugResetButton() const { return m_drugReset; }

protected:
    bool OnOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeSetupPage();
    QWidget* MakeDrugPage();
    void ShowSetupValues();
    void ShowDrugValues();
    void UpdateCopiesEnabled();
    void ApplyMode();
    void RefreshPrinter();
    bool ReadSetupPage();
    void ReadDrugPage();
    bool AskOutputFile(bool pdf);
    void ShowRange(int id, const QString& low, const QString& high, QLineEdit* edit);

    SPrintEnv m_env;
    PrintSettings m_settings;
    int m_mode = 5202;
    bool m_visited = false;
    bool m_toldNoPrinter = false;

    QWidget* m_setupPage = nullptr;
    QWidget* m_drugPage = nullptr;
    QLabel* m_printer = nullptr;
    QCheckBox* m_toFile = nullptr;
    QCheckBox* m_toPdf = nullptr;
    QLabel* m_copiesLabel = nullptr;
    QLineEdit* m_copies = nullptr;
    std::array<QLineEdit*, 4> m_margins{};
    std::array<CMarginStepButton*, 4> m_steps{};
    QPushButton* m_setup = nullptr;
    QPushButton* m_setupReset = nullptr;
    QCheckBox* m_setupSave = nullptr;
    QListWidget* m_sections = nullptr;
    QCheckBox* m_generic = nullptr;
    QPushButton* m_drugReset = nullptr;
    QCheckBox* m_drugSave = nullptr;
};

} // namespace qla
