/*
 * Builds the two preference pages and forwards their input to a single preferences model owned by
 * the sheet. Controls take their starting state from the model and write each user action straight
 * back to it, so the pages hold no settings of their own. The colour samples are painted by the
 * page itself from the model's current colours, which is why a colour or font change ends with a
 * repaint request. Closing the sheet ends in the model's Ok or Cancel.
 */
#include "app/ui/prefer_sheet.h"

#include "base/ui/qt_text_device.h"
#include "format/font_set.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qla {

namespace {

// A ColourRef keeps red in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128
// and blue 255. Bits above the lowest 24 are ignored.
QColor ToQColor(settings::ColourRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The inverse of ToQColor: red 0, green 128, blue 255 packs to 0xFF8000. Alpha is dropped.
settings::ColourRef FromQColor(const QColor& c) {
    return static_cast<settings::ColourRef>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Ties one model field to the label and object name of its check box.
struct SBoxText {
    DesktopBox box;
    const char* text;
    const char* name; // the control's number, for tests and accessibility
};

// The order here is the order of the boxes on the page and the index into m_boxes. The number of
// rows must match the size of that array and the bound in Box(), both 9, so a new row means
// changing all three.
constexpr SBoxText kBoxes[] = {
    {DesktopBox::Save, "Save &Desktop upon program exit", "check129"},
    {DesktopBox::Picture, "Display picture &Background", "check164"},
    {DesktopBox::Personal, "&Prompt to save changes to My Drugs when closed", "check1000"},
    {DesktopBox::SearchPrompt, "P&rompt to save Search Results when closed", "check288"},
    {DesktopBox::Splash, "Displa&y program Start Up screen ", "check165"},
    {DesktopBox::NewListPrompt, "Prompt before starting a &new My Drugs from Interactions Checker",
     "check294"},
    {DesktopBox::Icons, "Show main toolbar &icons", "check267"},
    {DesktopBox::Text, "Show main toolbar &text", "check32922"},
    {DesktopBox::Tooltips, "&Show ToolTips", "check166"},
};

} // namespace

// Makes one check box for each row of kBoxes and sorts it into one of two groups. The model is
// held by reference and must outlive any use of the page.
CPrefpg1::CPrefpg1(CPreferencesModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("CPrefpg1"));
    auto* layout = new QVBoxLayout(this);
    auto* desktop = new QGroupBox(QStringLiteral("Desktop"));
    auto* desktopLayout = new QVBoxLayout(desktop);
    auto* toolbar = new QGroupBox(QStringLiteral("Main toolbar"));
    auto* toolbarLayout = new QVBoxLayout(toolbar);
    int i = 0;
    for (const SBoxText& entry : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(entry.text));
        box->setObjectName(QString::fromLatin1(entry.name));
        box->setChecked(m_model.Box(entry.box));
        const DesktopBox which = entry.box;
        // clicked, not toggled: a box set from the model must not count as a click.
        connect(box, &QCheckBox::clicked, this, [this, which, box] {
            // Qt has already flipped the box when this runs. The model decides what the click
            // means, and the box is then set to the model's value, so the two agree even if the
            // model keeps its old value. setChecked does not emit clicked, so this does not call
            // itself.
            m_model.Click(which);
            box->setChecked(m_model.Box(which));
        });
        // Rows are routed by their field, not by position, so the table can be reordered without
        // moving a box to the wrong group.
        bool isToolbar = which == DesktopBox::Icons || which == DesktopBox::Text ||
                         which == DesktopBox::Tooltips;
        (isToolbar ? toolbarLayout : desktopLayout)->addWidget(box);
        m_boxes[i++] = box;
    }
    layout->addWidget(desktop);
    layout->addWidget(toolbar);
    layout->addStretch(1);
}

// Relies on m_boxes being filled in table order; a field with no row in kBoxes gives null.
QCheckBox* CPrefpg1::Box(DesktopBox box) const {
    for (int i = 0; i < 9; ++i) {
        if (kBoxes[i].box == box) {
            return m_boxes[i];
        }
    }
    return nullptr;
}

CPrefpg2::CPrefpg2(CPreferencesModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("CPrefpg2"));
    // The default chooser, replaceable through SetColourChooser. A cancelled colour dialog returns
    // an invalid QColor, which becomes nullopt so that PickColour leaves the model alone.
    m_chooseColour = [this](ColourRef start) -> std::optional<ColourRef> {
        QColor chosen = QColorDialog::getColor(ToQColor(start), this, QString(),
                                               QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid()) {
            return std::nullopt;
        }
        return FromQColor(chosen);
    };

    auto* layout = new QGridLayout(this);
    // Radio buttons with the same parent exclude each other, so each pair needs its own group box:
    // with a shared one, choosing a font size would clear the sort choice.
    auto* fontGroup = new QGroupBox(QStringLiteral("Drug list font"));
    auto* fontLayout = new QVBoxLayout(fontGroup);
    m_big = new QRadioButton(QStringLiteral("&Big Font"));
    m_big->setObjectName(QStringLiteral("radio275"));
    m_small = new QRadioButton(QStringLiteral("&Small Font"));
    m_small->setObjectName(QStringLiteral("radio32940"));
    fontLayout->addWidget(m_big);
    fontLayout->addWidget(m_small);
    (m_model.BigFont() ? m_big : m_small)->setChecked(true);
    // Listening to clicked means that the initial setChecked above does not write to the model.
    connect(m_big, &QRadioButton::clicked, this, [this] { m_model.SetBigFont(true); });
    connect(m_small, &QRadioButton::clicked, this, [this] { m_model.SetBigFont(false); });

    auto* sortGroup = new QGroupBox(QStringLiteral("Default drug list sort"));
    auto* sortLayout = new QVBoxLayout(sortGroup);
    m_byName = new QRadioButton(QStringLiteral("Sort by &Name"));
    m_byName->setObjectName(QStringLiteral("radio280"));
    m_byClass = new QRadioButton(QStringLiteral("Sort by &Class"));
    m_byClass->setObjectName(QStringLiteral("radio281"));
    sortLayout->addWidget(m_byName);
    sortLayout->addWidget(m_byClass);
    (m_model.SortByName() ? m_byName : m_byClass)->setChecked(true);
    connect(m_byName, &QRadioButton::clicked, this, [this] { m_model.SetSortByName(true); });
    connect(m_byClass, &QRadioButton::clicked, this, [this] { m_model.SetSortByName(false); });

    auto* colourGroup = new QGroupBox(QStringLiteral("Drug information colours"));
    auto* colourLayout = new QGridLayout(colourGroup);
    m_highlight = new QPushButton(QStringLiteral("High&light..."));
    m_highlight->setObjectName(QStringLiteral("button227"));
    m_search = new QPushButton(QStringLiteral("Sea&rch..."));
    m_search->setObjectName(QStringLiteral("button226"));
    m_highlightBox = new QWidget;
    m_highlightBox->setObjectName(QStringLiteral("sample224"));
    m_searchBox = new QWidget;
    m_searchBox->setObjectName(QStringLiteral("sample134"));
    // The minimum size reserves room in the grid, since these plain widgets have no content to
    // give them a size.
    for (QWidget* box : {m_highlightBox, m_searchBox}) {
        box->setMinimumSize(180, 30);
        // Only a place: the page draws the sample there.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    colourLayout->addWidget(m_highlight, 0, 0);
    colourLayout->addWidget(m_highlightBox, 0, 1);
    colourLayout->addWidget(m_search, 1, 0);
    colourLayout->addWidget(m_searchBox, 1, 1);
    colourLayout->setColumnStretch(1, 1);
    connect(m_highlight, &QPushButton::clicked, this, [this] { PickColour(true); });
    connect(m_search, &QPushButton::clicked, this, [this] { PickColour(false); });

    m_font = new QPushButton(QStringLiteral("Drug Information &Font..."));
    m_font->setObjectName(QStringLiteral("button6013"));
    connect(m_font, &QPushButton::clicked, this, [this] {
        // The command is optional. The text colours are read again after it returns, because it
        // may have changed them, and the samples are then repainted with the result.
        if (m_fontCommand) {
            m_fontCommand();
        }
        m_model.ReloadTextColours();
        update();
    });

    layout->addWidget(fontGroup, 0, 0);
    layout->addWidget(sortGroup, 0, 1);
    layout->addWidget(colourGroup, 1, 0, 1, 2);
    auto* fontRow = new QHBoxLayout;
    fontRow->addStretch(1);
    fontRow->addWidget(m_font);
    layout->addLayout(fontRow, 2, 0, 1, 2);
    layout->setRowStretch(3, 1);
}

// The place widget lies inside a group box, so its own position is relative to that box. mapTo
// turns its corner into page coordinates, which the page's painter uses. The result follows the
// layout and has to be asked for again after a resize.
QRect CPrefpg2::HighlightSample() const {
    return QRect(m_highlightBox->mapTo(this, QPoint(0, 0)), m_highlightBox->size());
}

QRect CPrefpg2::SearchSample() const {
    return QRect(m_searchBox->mapTo(this, QPoint(0, 0)), m_searchBox->size());
}

// Serves both colour buttons: true edits the highlight background, false the search background.
// The chooser starts at the present background, and only that background is replaced; the text
// colour of the sample is not passed to the setters here.
void CPrefpg2::PickColour(bool highlight) {
    std::optional<ColourRef> chosen =
        m_chooseColour(highlight ? m_model.Hilite() : m_model.Search());
    if (!chosen) {
        return;
    }
    if (highlight) {
        m_model.SetHiliteBackground(*chosen);
    } else {
        m_model.SetSearchBackground(*chosen);
    }
    update();
}

// Child widgets are painted after the page, so the samples stay visible only while the place
// widgets fill no background of their own.
void CPrefpg2::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    DrawSample(painter, HighlightSample(), m_model.FHilite(), m_model.Hilite());
    DrawSample(painter, SearchSample(), m_model.FSearch(), m_model.Search());
}

// Draws "Some sample text." centred in the box, with only the middle word in the given text and
// background colours; the outer words use the model's font colour on the palette's base colour.
void CPrefpg2::DrawSample(QPainter& painter, const QRect& box, ColourRef text, ColourRef back) {
    const QColor window = palette().color(QPalette::Base);
    painter.fillRect(box, window);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline drawn by drawRect reaches one pixel past the rectangle's width and
    // height, so both are reduced by one to stay inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // Font 0 of the drug text: the sample shows the colours as the drug information does.
    QFont font = CQtFontCache::MakeFont(CFontSet::Shared().Font(0, logicalDpiY()));
    painter.setFont(font);
    QFontMetrics metrics(font);
    const QString before = QStringLiteral("Some ");
    const QString middle = QStringLiteral("sample");
    const QString after = QStringLiteral(" text.");
    // The three pieces are measured separately because each is drawn with its own colour and
    // starts where the previous one ends.
    const int w1 = metrics.horizontalAdvance(before);
    const int w2 = metrics.horizontalAdvance(middle);
    const int w3 = metrics.horizontalAdvance(after);
    // Half of the spare width goes to the left: in a box 180 wide, pieces of 30, 40 and 30 leave
    // 80, so the text starts 40 from the left edge. The height is split in the same way, and the
    // ascent then leads from the top of the line to the baseline that drawText expects.
    int x = box.left() + (box.width() - (w1 + w2 + w3)) / 2;
    const int top = box.top() + (box.height() - metrics.height()) / 2;
    const int baseline = top + metrics.ascent();
    const QColor fontColour = ToQColor(m_model.FontColor());
    painter.setPen(fontColour);
    painter.drawText(x, baseline, before);
    x += w1;
    // The background has to be filled before the word is drawn, or it would cover it.
    painter.fillRect(QRect(x, top, w2, metrics.height()), ToQColor(back));
    painter.setPen(ToQColor(text));
    painter.drawText(x, baseline, middle);
    x += w2;
    painter.setPen(fontColour);
    painter.drawText(x, baseline, after);
}

// The model is built in the initialiser list, before the pages, since their constructors already
// read it to set their controls.
CPreferSheet::CPreferSheet(CAppOptions& options, CSettingsStore& store, CPreferencesHost& host,
                           QWidget* parent)
    : CArrowSheet(QStringLiteral("Preferences"), parent), m_model(options, store, host) {
    setObjectName(QStringLiteral("CPreferSheet"));
    m_desktop = new CPrefpg1(m_model);
    m_view = new CPrefpg2(m_model);
    AddPage(m_desktop, QStringLiteral("Desktop"));
    AddPage(m_view, QStringLiteral("View"));
    RearrangeButtons();
}

// Stores through the model; the true result is returned whatever happened there.
bool CPreferSheet::OnOk() {
    m_model.Ok();
    return true;
}

void CPreferSheet::OnCancel() {
    m_model.Cancel();
}

} // namespace qla
