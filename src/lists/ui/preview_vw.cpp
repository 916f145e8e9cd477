/*
 * Shows the row selected in the list beside it as a title, a short text and a pad button. A
 * selection arrives in SelectionChanged, which remembers the row and passes it to SelectRow; that
 * works out the title's height from the row's depth, lays out the children and calls ShowItem.
 * ShowItem picks the text, the view and the pad mode by the kind of tree entry. The tree itself is
 * not kept: it is asked of m_side each time, since the list can switch between two trees.
 */
#include "lists/ui/preview_vw.h"

#include "base/string_table.h"
#include "data/drug_database.h"
#include "lists/drug_tree.h"
#include "lists/tree_entry.h"
#include "lists/ui/list_icons.h"
#include "lists/ui/list_title.h"
#include "lists/ui/pre_format_view.h"
#include "lists/ui/rx_pad.h"

#include <QEvent>

#include <algorithm>

namespace qla {

namespace te = tree_entry;

namespace {

// Shared by every preview pane, so a new pane starts with the title height last used.
int g_rememberedTitleHeight = 0;

} // namespace

CPreviewVw::CPreviewVw(CDrugDatabase& database, CPreviewListSide& side, QWidget* parent)
    : QWidget(parent), m_database(database), m_side(side), m_title(new CListTitle(this)),
      m_rootInfo(new CPreFormatDrugView(false, this)),
      m_drugInfo(new CPreFormatDrugView(false, this)), m_pad(new CRXPadChild(this)),
      m_summary(database) {
    m_rootInfo->setObjectName(QStringLiteral("m_RootInfo"));
    m_drugInfo->setObjectName(QStringLiteral("m_DrugInfo"));
    m_drugInfo->hide();
    ApplyColours();
    connect(m_pad->Button(), &CRXPad::padClicked, this, &CPreviewVw::padClicked,
            Qt::QueuedConnection);
    connect(m_pad->Button(), &CRXPad::drugInformationRequested, this,
            &CPreviewVw::drugInformationRequested, Qt::QueuedConnection);
    // The 8 extra pixels leave 4 on each side of the centred button at the narrowest width.
    setMinimumWidth(list_icons::kPadWidth + 8);
}

CPreviewVw::~CPreviewVw() = default;

void CPreviewVw::ApplyColours() {
    const QPalette& pal = palette();
    // The title and pad carry the window's own accent, as the caption of an active window.
    QColor caption = pal.color(QPalette::Highlight);
    QColor captionText = pal.color(QPalette::HighlightedText);
    m_title->SetBackColor(caption);
    m_title->SetTextColor(captionText);
    m_title->SetLineColor(captionText);
    m_pad->SetBackColor(caption);
    m_pad->SetForeColor(captionText);
    m_pad->SetDither(true);
}

// The title and the pad hold copies of the colours, so a new palette reaches them only through
// another ApplyColours.
void CPreviewVw::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        ApplyColours();
    }
    QWidget::changeEvent(event);
}

void CPreviewVw::LayoutChildren() {
    const int w = width();
    const int h = height();
    int titleHeight = 0;
    if (m_side.GetSortMode() == 2) {
        // With no row chosen there is no depth to measure, so the height last used stands in and
        // the text does not jump when the first row arrives.
        if (m_currentRow < 0) {
            titleHeight = g_rememberedTitleHeight;
        } else {
            titleHeight = m_titleLines * kTitleLineHeight;
            g_rememberedTitleHeight = titleHeight;
        }
    }
    m_title->setGeometry(0, 0, w, titleHeight);
    // The pad sits on the bottom edge but never over the title. With a height of 400 and a title
    // of 57, the pad starts at 361 and the text gets the 304 pixels between; in a very low pane
    // the pad runs off the bottom instead.
    m_pad->setGeometry(0, std::max(titleHeight + 1, h - kPadStripHeight), w, kPadStripHeight);
    const QRect text(-1, titleHeight, w + 2, std::max(0, h - titleHeight - kPadStripHeight));
    m_rootInfo->setGeometry(text);
    m_drugInfo->setGeometry(text);
}

void CPreviewVw::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
    // Only a row reported by the list is shown again here; -1 means none has been.
    if (m_listenedRow >= 0) {
        SelectRow(m_listenedRow);
    }
}

void CPreviewVw::SelectionChanged(CDrugTree*, int row) {
    m_listenedRow = row;
    SelectRow(row);
}

// Opening or closing a heading changes neither its title nor its text, so only the pad's mode is
// renewed.
void CPreviewVw::RowOpenedOrClosed(int row) {
    RefreshPad(row);
}

void CPreviewVw::SelectRow(int row) {
    m_currentRow = row;
    // A negative row is still recorded, because LayoutChildren reads it, but what is on display
    // stays.
    if (row < 0) {
        return;
    }
    CDrugTree* tree = m_side.GetShownTree();
    if (!tree) {
        return;
    }
    if (m_side.GetSortMode() == 2) {
        int entry = tree->GetEntryAtRow(row);
        std::uint32_t id = tree->GetEntry(entry);
        int level = tree->GetLevel(entry);
        // A heading takes a line of its own below its parents, while a named drug adds none: a
        // heading at level 2 gives 3 lines, or 57 pixels, and so does a named drug at level 3.
        m_titleLines = std::max(0, level) + (te::Kind(id) == te::kNamedDrug ? 0 : 1);
    } else {
        m_titleLines = 0;
    }
    LayoutChildren();
    ShowItem(tree, row);
}

void CPreviewVw::ShowView(CPreFormatDrugView* view) {
    CPreFormatDrugView* other = view == m_rootInfo ? m_drugInfo : m_rootInfo;
    other->hide();
    view->show();
}

void CPreviewVw::RefreshText() {
    // The hidden view is laid out too, so it is right when ShowView next brings it up.
    for (CPreFormatDrugView* view : {m_rootInfo, m_drugInfo}) {
        view->Relayout();
    }
    update();
}

void CPreviewVw::RefreshPad(int row) {
    CDrugTree* tree = m_side.GetShownTree();
    if (!tree || row < 0 || row >= tree->GetRowCount()) {
        return;
    }
    std::uint32_t entry = tree->GetEntry(tree->GetEntryAtRow(row));
    int kind = te::Kind(entry);
    // This test relies on the heading kinds being numbered no higher than kClass.
    if (kind <= te::kClass) {
        m_pad->SetMode((entry & te::kOpen) ? 1 : 0);
    } else if (te::IsDrugKind(kind)) {
        m_pad->SetMode(2);
    } else if (kind == te::kNoDrugs || kind == te::kNoInfo) {
        m_pad->SetMode(9);
    }
}

void CPreviewVw::ShowItem(CDrugTree* tree, int row) {
    if (!tree || row < 0) {
        return;
    }
    const int entryNumber = tree->GetEntryAtRow(row);
    const std::uint32_t entry = tree->GetEntry(entryNumber);
    // The raw entry is kept beside its code because the open flag is read from it at the end.
    const std::uint32_t id = te::Code(entry);
    if (id == 0) {
        return;
    }
    const int kind = te::Kind(id);
    auto setText = [](CPreFormatDrugView* view, const std::string& text) {
        view->SetMargins(2, 2, 2, 2);
        view->SetText(text);
    };
    if (kind == te::kName || kind == te::kOtherName) {
        m_title->SetRow(tree, row);
        std::uint32_t first = te::Code(tree->GetEntry(entryNumber + 1));
        std::string text;
        if (m_summary.HasMonograph(first) && m_summary.SetDrug(first) &&
            m_summary.BuildSummary(text)) {
            // The heading already names the drug: the summary starts after its name line.
            std::size_t r = text.find("\\r");
            // The mark is two characters in the markup, a backslash and an r, hence the 2.
            setText(m_rootInfo, r == std::string::npos ? text : text.substr(r + 2));
        }
    } else if (kind == te::kClass) {
        m_title->SetRow(tree, row);
        const char* overview = m_database.GetClassOverview(te::Number(id));
        if (overview) {
            setText(m_rootInfo, std::string("\\f1Classification Description: \\r\\f0") + overview);
        }
    } else if (te::IsDrugKind(kind)) {
        std::string text;
        if (m_summary.HasMonograph(id) && m_summary.SetDrug(id) && m_summary.BuildSummary(text)) {
            setText(m_drugInfo, text);
        }
        ShowView(m_drugInfo);
        m_title->SetRow(tree, row);
        m_pad->SetMode(2);
    } else if (kind == te::kNoDrugs) {
        std::string text;
        bool all = true;
        // The text is set only if all five strings load; one failure leaves the loop and drops the
        // part already joined.
        for (int id : {218, 220, 221, 222, 223}) {
            auto s = LoadString(id);
            if (!s) {
                all = false;
                break;
            }
            text += std::string(*s) + "\\r\\r";
        }
        if (all) {
            setText(m_drugInfo, text);
        }
        ShowView(m_drugInfo);
        m_title->SetRow(tree, row);
        m_pad->SetMode(9);
    } else if (kind == te::kNoInfo) {
        ShowView(m_drugInfo);
        m_title->SetRow(tree, row);
        m_pad->SetMode(9);
    }
    // The heading branches above set only title and text; their view and pad mode are chosen here,
    // in one place.
    if (kind <= te::kClass) {
        ShowView(m_rootInfo);
        m_pad->SetMode((entry & te::kOpen) ? 1 : 0);
    }
    repaint();
}

} // namespace qla
