#pragma once

#include "lists/drug_finder.h"
#include "lists/drug_list.h"
#include "lists/ui/list_env.h"
#include "lists/ui/preview_vw.h"
#include "lists/ui/vlist_wnd.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLineEdit;

namespace qla {

// The list side of a drug list window: the drug tree and the class tree of one list, the list
// control showing one of them, and, for the general list, the Find Drug bar above it.
class CTreeView : public QWidget, public CDropOwner, public CPreviewListSide {
    Q_OBJECT
public:
    // Loads the trees of the list (Prepare and LoadTrees); Loaded() tells whether that worked.
    CTreeView(CListEnv env, CDrugList::Setup setup, bool sortByName, QWidget* parent = nullptr);
    ~CTreeView() override;

    bool Loaded() const { return m_loaded; }
    CDrugList& List() { return *m_list; }
    CVListWnd* ListControl() const { return m_listWnd; }
    QLineEdit* FindField() const { return m_findField; }

    void ShowNameTree();
    void ShowClassTree();
    int GetSortMode() const override { return m_byName ? 1 : 2; }
    CDrugTree* GetShownTree() const override;
    // Selects the first row of the identifier's drug, opening the headings above it; false when
    // the tree has no such entry.
    bool SelectDrug(std::uint32_t identifier);
    int CountListDrugs() const { return m_list->CountListDrugs(); }
    // The identifier of the selected row (bits 0-19), 0 for none.
    std::uint32_t GetCurrentDrug() const;
    std::uint32_t SelectedEntry() const;
    bool IsModified() const { return m_list->IsModified(); }

    // CDropOwner: a drug dropped in, one moved out.
    bool AddDrug(std::uint32_t identifier) override;
    void RemoveDrug(std::uint32_t identifier) override;

    // Find Drug: a typed change (entered false) or Enter in the field (entered true).
    void FindInNameTree(const QString& typed, bool entered);
    void FindInClassTree(const QString& typed);
    void FocusFindField();
    // The selected heading opens or closes (Enter, the pad, double click).
    void ToggleSelected();
    void GoToHeading();

Q_SIGNALS:
    void listChanged(); // a drug was added or removed
    void openSearchRequested();

private:
    void BuildFindBar(QWidget* bar);
    int RowOfEntry(int entry);
    void SelectEntry(int entry);
    void ShowFindStep(const FindStep& step, const QString& typedText);

    CListEnv m_env;
    std::unique_ptr<CDrugList> m_list;
    bool m_loaded = false;
    bool m_byName = true;
    CVListWnd* m_listWnd = nullptr;
    QLineEdit* m_findField = nullptr;
    int m_lastRow[2] = {-1, -1}; // by name, by class

    CDrugFinder m_finder;
};

} // namespace qla
