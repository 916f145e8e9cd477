#pragma once

#include "druginfo/ui/format_drug_view.h"
#include "userdata/annotation_state.h"

#include <string_view>

namespace qla {

class CDrugInfo;
class CUserStore;

// The text view of a drug information window: the drug's text with its search hits and stored
// highlights, the Alt+letter section keys, and the section that holds the caret.
class CFormatFullDrugView : public CFormatDrugView {
    Q_OBJECT
public:
    explicit CFormatFullDrugView(CFontSet* fonts = nullptr, QWidget* parent = nullptr);
    ~CFormatFullDrugView() override;

    // The section that an Alt+letter section command shows; -1 for other commands.
    static int SectionOfCommand(int command);

    // Loads the drug's annotations (from store, when it is open) before the text is set.
    void SetDrug(int drugNumber, CUserStore* store);
    // Shows the drug's text with the search words marked; a drug that could not be loaded (null
    // or failing to build) leaves the view empty.
    void ShowDrug(CDrugInfo* info, std::string_view searchTerms, std::string_view sectionMasks);
    // Stores the drug's annotations and empties the view; the window calls it when it closes.
    void StoreAnnotations();

    const CAnnotationState& Annotations() const { return m_annotations; }

Q_SIGNALS:
    // An Alt+letter key asked for a section.
    void sectionRequested(int section);
    // The caret was placed on a line of this section.
    void caretSection(int section);
    // Where the context menu goes, in global coordinates.
    void contextMenuRequested(QPoint globalPosition);

private:
    void MarkText();

    CAnnotationState m_annotations;
    CUserStore* m_store = nullptr;
    bool m_stored = false;
};

} // namespace qla
