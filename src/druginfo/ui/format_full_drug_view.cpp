/*
 * Shows one drug's text with its search hits and stored highlights, and writes the highlights back
 * once at the end. SetDrug has to run before ShowDrug: setting the text emits textChanged, and
 * MarkText then needs the annotations and search terms to be in place.
 */
#include "druginfo/ui/format_full_drug_view.h"

#include "base/command_table.h"

#include "druginfo/drug_info.h"
#include "format/search_hits.h"
#include "userdata/user_store.h"

namespace qla {

CFormatFullDrugView::CFormatFullDrugView(CFontSet* fonts, QWidget* parent)
    : CFormatDrugView(true, fonts, parent) {
    connect(ControlWidget(), &CFormatWidget::commandPosted, this, [this](int command) {
        int section = SectionOfCommand(command);
        if (section >= 0) {
            Q_EMIT sectionRequested(section);
        }
    });
    connect(ControlWidget(), &CFormatWidget::caretLineChanged, this,
            [this](int line) { Q_EMIT caretSection(DrugControl().SectionOfLine(line)); });
    connect(ControlWidget(), &CFormatWidget::contextMenuWanted, this,
            [this](QPoint p) { Q_EMIT contextMenuRequested(ControlWidget()->mapToGlobal(p)); });
    connect(this, &CFormatView::textChanged, this, &CFormatFullDrugView::MarkText);
}

CFormatFullDrugView::~CFormatFullDrugView() {
    // Covers a view destroyed without a closing call; after one, m_stored makes this do nothing.
    StoreAnnotations();
}

int CFormatFullDrugView::SectionOfCommand(int command) {
    // The range test needs the ten identifiers to be consecutive: ID_GO_TO_SECTION_3 gives 3.
    if (command >= ID_GO_TO_SECTION_0 && command <= ID_GO_TO_SECTION_9) {
        return command - ID_GO_TO_SECTION_0;
    }
    if (command == ID_GO_TO_RELATED_DRUGS) {
        return 9;
    }
    if (command == ID_GO_TO_SECTION_11) {
        return 11;
    }
    return -1;
}

void CFormatFullDrugView::SetDrug(int drugNumber, CUserStore* store) {
    // A closed store counts as none: the control then gets only its drug number.
    m_store = store && store->IsOpen() ? store : nullptr;
    if (m_store) {
        m_annotations.SetDrug(DrugControl(), *m_store, drugNumber);
    } else {
        DrugControl().SetDrugNumber(drugNumber);
    }
}

void CFormatFullDrugView::ShowDrug(CDrugInfo* info, std::string_view searchTerms,
                                   std::string_view sectionMasks) {
    // The terms go in before SetText, which marks the hits before it returns.
    AddSearchTerms(DrugControl(), searchTerms, sectionMasks);
    std::string markup;
    // A failed build may leave partial markup behind, so it is dropped and the view shows nothing.
    if (info == nullptr || !info->BuildDrugText(markup)) {
        markup.clear();
    }
    SetText(markup);
}

void CFormatFullDrugView::MarkText() {
    // A view still too narrow for layout has no text yet; textChanged comes again once it has been
    // laid out.
    if (!DrugControl().HasText()) {
        return;
    }
    MarkSearchHits(DrugControl());
    m_annotations.MarkStoredHighlights(DrugControl());
    ControlWidget()->update();
}

void CFormatFullDrugView::StoreAnnotations() {
    if (m_stored) {
        return;
    }
    m_stored = true;
    // A text that never showed holds none of the drug's highlights: storing it would erase them.
    if (!DrugControl().HasText()) {
        DrugControl().SetAnnotationSaver({});
    }
    // Clear runs the saver that SetDrug gave the control, which writes the highlights.
    DrugControl().Clear();
    // The saver points at this view's state, which goes before the control does.
    DrugControl().SetAnnotationSaver({});
}

} // namespace qla
