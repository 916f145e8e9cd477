/*
 * Lets the user edit a font record and a colour while a sample follows each change. The
 * constructor fills the controls from the record, and their signals lead to UpdateSample, which
 * draws what Font() returns; the caller reads the same Font() after the dialog is accepted. Font()
 * starts from the untouched m_start, so values the user did not change come back exactly. The
 * colour is not part of the record: it lives in m_colour and changes through SetColour.
 */
#include "app/ui/user_font_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qla {

namespace {

// Red is in the lowest byte and blue in the third, the reverse of the usual RRGGBB order: 0xFF8040
// has red 0x40, green 0x80 and blue 0xFF.
QColor ToQColor(settings::ColourRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// The inverse of ToQColor; the alpha value is dropped.
settings::ColourRef FromQColor(const QColor& c) {
    return static_cast<settings::ColourRef>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A negative height is the em size in points (the drug text is laid out at 72 dpi), a positive
// one the cell height, which is a little more than the em size.
int PointsOf(int height) {
    if (height < 0) {
        return -height;
    }
    // A cell height of 15 gives 15 * 8 / 10 = 12 points. A height of 1 would round down to 0 and
    // is held at 1; a height of 0 gives 11.
    return height > 0 ? std::max(1, height * 8 / 10) : 11;
}

// The values are the indexes of the style box, so their order must match the items added in the
// constructor.
enum Style { kRegular, kItalic, kBold, kBoldItalic };

QIcon Swatch(settings::ColourRef colour) {
    QPixmap pixmap(28, 14);
    pixmap.fill(ToQColor(colour));
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    // The outline keeps a swatch visible when its colour matches the button. The rectangle is one
    // pixel smaller because drawRect's pen reaches one pixel beyond its width and height.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

CUserFontDialog::CUserFontDialog(const SUserFontRecord& font, ColourRef colour, QWidget* parent)
    : QDialog(parent), m_start(font), m_colour(colour) {
    setObjectName(QStringLiteral("CUserFontDialog"));
    setWindowTitle(QStringLiteral("Drug Information Font"));

    m_face = new QFontComboBox;
    m_face->setFontFilters(QFontComboBox::ScalableFonts);
    m_face->setCurrentFont(QFont(QString::fromLatin1(font.face.c_str())));
    m_face->setEditable(false);

    m_style = new QComboBox;
    m_style->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                       QStringLiteral("Bold Italic")});
    // Font() uses the same limit of 600 to tell whether the style changed. If the two differed,
    // accepting an untouched dialog could replace the weight.
    const bool bold = font.weight >= 600;
    m_style->setCurrentIndex(bold ? (font.italic ? kBoldItalic : kBold)
                                  : (font.italic ? kItalic : kRegular));

    m_size = new QComboBox;
    m_size->setEditable(true);
    // The validator still lets unfinished input stand, such as an empty box or a lone "1", so
    // Font() checks the number again.
    m_size->setValidator(new QIntValidator(4, 96, m_size));
    for (int points : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36}) {
        m_size->addItem(QString::number(points));
    }
    // In an editable box this sets the text itself, so a size that is not in the list, such as 13,
    // is shown too.
    m_size->setCurrentText(QString::number(PointsOf(font.height)));

    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    auto* effectsLayout = new QHBoxLayout(effects);
    m_strikeOut = new QCheckBox(QStringLiteral("Stri&keout"));
    m_strikeOut->setChecked(font.strikeOut);
    m_underline = new QCheckBox(QStringLiteral("&Underline"));
    m_underline->setChecked(font.underline);
    m_colourButton = new QPushButton(QStringLiteral("&Colour..."));
    m_colourButton->setIcon(Swatch(colour));
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addStretch(1);
    effectsLayout->addWidget(m_colourButton);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"));
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(320, 70);
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setAutoFillBackground(true);
    QPalette samplePalette = m_sample->palette();
    // The label fills itself with the Window colour, so the Base colour is put in that role to
    // show the sample on a text background.
    samplePalette.setColor(QPalette::Window, palette().color(QPalette::Base));
    m_sample->setPalette(samplePalette);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), m_face);
    form->addRow(QStringLiteral("Font st&yle:"), m_style);
    form->addRow(QStringLiteral("&Size:"), m_size);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The controls were made without a parent; placing their layouts in the dialog's layout makes
    // them its children, which it deletes with itself.
    layout->addLayout(form);
    layout->addWidget(effects);
    auto* sampleBox = new QGroupBox(QStringLiteral("Sample"));
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);
    layout->addWidget(sampleBox);
    layout->addWidget(buttons);

    // The signals are connected after the controls have their first values. Font() reads all of
    // them, so an earlier signal could reach a control not yet made; the call at the end draws the
    // first sample.
    connect(m_face, &QFontComboBox::currentFontChanged, this, &CUserFontDialog::UpdateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &CUserFontDialog::UpdateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &CUserFontDialog::UpdateSample);
    connect(m_strikeOut, &QCheckBox::toggled, this, &CUserFontDialog::UpdateSample);
    connect(m_underline, &QCheckBox::toggled, this, &CUserFontDialog::UpdateSample);
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        QColor chosen = QColorDialog::getColor(ToQColor(m_colour), this, QString(),
                                               QColorDialog::DontUseNativeDialog);
        // Cancelling the colour dialog returns an invalid colour, and the old one stays.
        if (chosen.isValid()) {
            SetColour(FromQColor(chosen));
        }
    });
    UpdateSample();
}

void CUserFontDialog::SetColour(ColourRef colour) {
    m_colour = colour;
    m_colourButton->setIcon(Swatch(colour));
    UpdateSample();
}

SUserFontRecord CUserFontDialog::Font() const {
    // Starting from the original record carries along whatever has no control here.
    SUserFontRecord font = m_start;
    font.face = m_face->currentFont().family().toLatin1().toStdString();
    const int style = m_style->currentIndex();
    const bool bold = style == kBold || style == kBoldItalic;
    const bool wasBold = m_start.weight >= 600;
    // A weight of the user's own (light, semi-bold) stays unless the style changed it.
    if (bold != wasBold) {
        // The comparison is with the original, not the last choice: a weight of 300 opens as
        // Regular, becomes 700 under Bold, and is 300 again when Regular is picked back.
        font.weight = bold ? 700 : 400;
    }
    font.italic = style == kItalic || style == kBoldItalic;
    bool ok = false;
    int points = m_size->currentText().toInt(&ok);
    // An unchanged size keeps the original height in its own form. A height of 15 shows as 12 and
    // stays 15 while 12 is selected; picking 14 stores -14. Text that is not a positive number
    // also leaves the height alone.
    if (ok && points > 0 && points != PointsOf(m_start.height)) {
        font.height = -points;
    }
    font.strikeOut = m_strikeOut->isChecked();
    font.underline = m_underline->isChecked();
    return font;
}

void CUserFontDialog::UpdateSample() {
    SUserFontRecord font = Font();
    QFont shown(QString::fromLatin1(font.face.c_str()));
    // Points become screen pixels: 12 points at 96 dpi give 16. The floor of 4 keeps the size
    // valid for setPixelSize, which needs a value above zero.
    shown.setPixelSize(std::max(4, PointsOf(font.height) * logicalDpiY() / 72));
    // A weight of 0 is drawn as 400, and others are held between 100 and 900. This affects the
    // sample only; the record keeps its number.
    shown.setWeight(
        static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
    shown.setItalic(font.italic);
    shown.setUnderline(font.underline);
    shown.setStrikeOut(font.strikeOut);
    m_sample->setFont(shown);
    // Starts from the label's current palette so that the background set in the constructor stays
    // and only the text colour changes.
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, ToQColor(m_colour));
    m_sample->setPalette(palette);
}

} // namespace qla
