/*
 * Lays out a report window's content as a summary panel, a thin rule and the report, from top to
 * bottom. SetReport hands the markup to the report view, while SetSummary throws away the old rows
 * and builds one row per line. The panel and the rule start hidden and are always shown or hidden
 * together. SummaryTexts reads the rows back from the layout, so it depends on the order in which
 * SetSummary adds the labels.
 */
#include "checker/ui/checker_view.h"

#include "base/ui/qt_text.h"
#include "druginfo/ui/format_drug_view.h"
#include "format/font_set.h"
#include "format/format_colors.h"
#include "format/ui/format_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace qla {

QIcon SeverityIcon(SummarySeverity severity) {
    switch (severity) {
    case SummarySeverity::Warning:
        return QIcon(QStringLiteral(":/icons/checker/warning.svg"));
    case SummarySeverity::Caution:
        return QIcon(QStringLiteral(":/icons/checker/caution.svg"));
    case SummarySeverity::NoneFound:
        return QIcon(QStringLiteral(":/icons/checker/none_found.svg"));
    case SummarySeverity::NotChecked:
        return QIcon(QStringLiteral(":/icons/checker/not_checked.svg"));
    case SummarySeverity::Note:
        return QIcon(QStringLiteral(":/icons/checker/data.svg"));
    }
    // Reached only by a value outside the cases above, which gets an empty icon.
    return {};
}

CCheckerView::CCheckerView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkerView"));
    m_summary = new QFrame(this);
    m_summary->setObjectName(QStringLiteral("checkerSummary"));
    // Set apart from the report by its own background and a rule below it.
    m_summary->setFrameShape(QFrame::NoFrame);
    m_summary->setAutoFillBackground(true);
    m_summary->setBackgroundRole(QPalette::AlternateBase);
    m_summary->setAccessibleName(tr("Summary of the checks"));
    m_rows = new QVBoxLayout(m_summary);
    m_rows->setContentsMargins(10, 8, 10, 8);
    m_rows->setSpacing(4);
    m_summary->hide();

    // The drug text's fonts and colours: the report is written in the same markup.
    m_report = new CFormatDrugView(true, &CFontSet::Shared(), this);
    m_report->setObjectName(QStringLiteral("checkerReport"));
    m_report->Control().SetColors(&FormatColors::Shared());
    // The position of the click is dropped here; the signal only says that a menu is wanted.
    connect(m_report->ControlWidget(), &CFormatWidget::contextMenuWanted, this,
            [this](QPoint) { Q_EMIT contextMenuWanted(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rule = new QFrame(this);
    m_rule->setFrameShape(QFrame::HLine);
    m_rule->setFrameShadow(QFrame::Plain);
    m_rule->setForegroundRole(QPalette::Mid);
    m_rule->hide();
    layout->addWidget(m_summary);
    layout->addWidget(m_rule);
    // The report alone has a stretch factor, so it takes the spare height and the summary keeps to
    // what its rows need.
    layout->addWidget(m_report, 1);
    // Focus given to this widget goes on to the report, so the keys work there at once.
    setFocusProxy(m_report);
}

void CCheckerView::SetReport(std::string_view markup) {
    m_report->SetText(markup);
}

void CCheckerView::SetSummary(const std::vector<SummaryLine>& lines) {
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget. The labels are therefore deleted one by one before their row; otherwise they would
    // stay in the panel as children without a layout.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* part = row->takeAt(0)) {
                delete part->widget();
                delete part;
            }
        }
        // For a nested row widget() is null, and deleting null does nothing; deleting the item
        // then deletes the row's layout itself.
        delete item->widget();
        delete item;
    }
    for (const SummaryLine& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        auto* icon = new QLabel(m_summary);
        // The pixel ratio keeps the 16 by 16 icon sharp on scaled screens.
        icon->setPixmap(SeverityIcon(line.severity).pixmap(QSize(16, 16), devicePixelRatioF()));
        icon->setFixedSize(18, 18);
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        auto* word = new QLabel(TextToQString(SeverityWord(line.severity)), m_summary);
        word->setObjectName(QStringLiteral("severityWord"));
        QFont bold = word->font();
        bold.setBold(true);
        word->setFont(bold);
        // Each row is a layout of its own, so a common minimum width is what lines up the texts.
        // It is measured after the bold font is set, since bold letters are wider; a word longer
        // than "Not checked" would push its own text to the right.
        word->setMinimumWidth(word->fontMetrics().horizontalAdvance(QStringLiteral("Not checked")) +
                              4);
        word->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto* text = new QLabel(TextToQString(line.text), m_summary);
        text->setObjectName(QStringLiteral("summaryText"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(word, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        m_rows->addLayout(row);
    }
    m_summary->setVisible(!lines.empty());
    m_rule->setVisible(!lines.empty());
}

QStringList CCheckerView::SummaryTexts() const {
    QStringList texts;
    // isHidden asks about the panel's own state. isVisible would also be false while the window
    // has not been shown, and the texts could not be read then.
    if (m_summary->isHidden()) {
        return texts;
    }
    for (int i = 0; i < m_rows->count(); ++i) {
        QLayout* row = m_rows->itemAt(i)->layout();
        // A row holds the icon, the word and the text at places 0, 1 and 2; anything shorter is
        // not a summary row.
        if (!row || row->count() < 3) {
            continue;
        }
        auto* word = qobject_cast<QLabel*>(row->itemAt(1)->widget());
        auto* text = qobject_cast<QLabel*>(row->itemAt(2)->widget());
        if (word && text) {
            texts << word->text() + QStringLiteral(": ") + text->text();
        }
    }
    return texts;
}

} // namespace qla
