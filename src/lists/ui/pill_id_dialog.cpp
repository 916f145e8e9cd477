/*
 * Lets the user find a pill by imprint, colour and shape, and passes the chosen product on through
 * callbacks. A change in one of the three inputs runs Refresh, which asks the matcher again and
 * rebuilds the result list. List rows and m_matches share one order, and the buttons rely on this
 * to get from the current row to a product. Opening a drug or a picture is left to the callbacks,
 * and without them the buttons do nothing.
 */
#include "lists/ui/pill_id_dialog.h"

#include "base/ui/qt_text.h"
#include "lists/pill_attributes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace qla {

namespace {

// The limit handed to the matcher. The search runs again for each typed character, and a result
// can mean loading a picture file, so a larger value makes typing slower.
constexpr int kMaxResults = 200;

QIcon Swatch(const PillColour& c) {
    QPixmap pm(20, 14);
    // A new pixmap has undefined contents, so it is cleared before drawing. The half-pixel
    // coordinates below centre the one-pixel outline on whole pixels, which keeps it sharp.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(c.r, c.g, c.b));
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 11), 3, 3);
    return QIcon(pm);
}

QIcon Outline(const PillShape& s) {
    QPixmap pm(20, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.3));
    p.setBrush(QColor(235, 235, 235));
    const std::string name = s.name;
    // Places n corners evenly on the ellipse inside box, from the angle turn (in radians) onwards.
    // The sine is subtracted because y grows downwards. For the diamond the centre is (10, 8), so
    // a turn of a quarter circle puts the first corner at (10, 1), the top, and the second at (2,
    // 8), the left.
    auto polygon = [&](int n, double turn, QRectF box) {
        QPolygonF poly;
        for (int i = 0; i < n; ++i) {
            const double a = turn + 2 * M_PI * i / n;
            poly << QPointF(box.center().x() + box.width() / 2 * std::cos(a),
                            box.center().y() - box.height() / 2 * std::sin(a));
        }
        p.drawPolygon(poly);
    };
    if (name == "round") {
        p.drawEllipse(QRectF(3, 1.5, 13, 13));
    } else if (name == "oval") {
        p.drawEllipse(QRectF(1.5, 3, 17, 10));
    } else if (name == "oblong") {
        p.drawRoundedRect(QRectF(1.5, 4, 17, 8), 3, 3);
    } else if (name == "capsule") {
        p.drawRoundedRect(QRectF(1.5, 4, 17, 8), 4, 4);
        p.drawLine(QPointF(10, 4), QPointF(10, 12));
    } else if (name == "triangle") {
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(18, 14.5), QPointF(2, 14.5)}));
    } else if (name == "square") {
        p.drawRect(QRectF(3.5, 1.5, 13, 13));
    } else if (name == "rectangle") {
        p.drawRect(QRectF(1.5, 3.5, 17, 9));
    } else if (name == "diamond") {
        polygon(4, M_PI / 2, QRectF(2, 1, 16, 14));
    } else if (name == "pentagon") {
        polygon(5, M_PI / 2, QRectF(3, 1.5, 14, 14));
    } else {
        // A shape name not handled above is drawn as a hexagon too. With a turn of 0 its first
        // corner points right, at (18, 8).
        polygon(6, 0, QRectF(2, 1.5, 16, 13));
    }
    return QIcon(pm);
}

} // namespace

CPillIdDialog::CPillIdDialog(const CPillTable& table, QString mediaFolder, QWidget* parent)
    : QDialog(parent), m_table(table), m_matcher(table), m_media(std::move(mediaFolder)) {
    setWindowTitle(tr("Identify a Pill"));
    auto* form = new QFormLayout;
    m_imprint = new QLineEdit(this);
    m_imprint->setPlaceholderText(tr("letters and numbers on either side"));
    m_colour = new QComboBox(this);
    m_colour->addItem(tr("Any colour"), QString());
    for (const PillColour& c : PillColours()) {
        // The visible text is the display name, while the item data carry the name that Refresh
        // puts into the request.
        m_colour->addItem(Swatch(c), QString::fromLatin1(c.display), QString::fromLatin1(c.name));
    }
    m_shape = new QComboBox(this);
    m_shape->addItem(tr("Any shape"), QString());
    for (const PillShape& s : PillShapes()) {
        m_shape->addItem(Outline(s), QString::fromLatin1(s.display), QString::fromLatin1(s.name));
    }
    form->addRow(tr("&Imprint:"), m_imprint);
    form->addRow(tr("&Colour:"), m_colour);
    form->addRow(tr("S&hape:"), m_shape);

    m_results = new QListWidget(this);
    m_results->setIconSize(QSize(64, 40));
    m_results->setUniformItemSizes(true);
    m_count = new QLabel(this);
    auto* warning = new QLabel(
        tr("A pill that looks like another can be a different medicine. Ask a pharmacist "
           "before you take a pill you are not sure of."),
        this);
    warning->setWordWrap(true);
    warning->setStyleSheet("font-weight: bold");

    auto* buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(tr("Drug &Information"), QDialogButtonBox::AcceptRole);
    m_picture = buttons->addButton(tr("&Picture..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected to the button itself and not to the box's accepted signal, so the dialog stays
    // open and the user can look at further products.
    connect(m_open, &QPushButton::clicked, this, &CPillIdDialog::OpenChosen);
    connect(m_picture, &QPushButton::clicked, this, &CPillIdDialog::ShowChosenPicture);
    m_open->setDefault(true); // Enter in the imprint box opens the first product
    m_picture->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_count);
    layout->addWidget(warning);
    layout->addWidget(buttons);

    // Connected after the combo boxes are filled: adding the first item changes the current index,
    // which would otherwise call Refresh before the list and the buttons exist.
    connect(m_imprint, &QLineEdit::textChanged, this, &CPillIdDialog::Refresh);
    connect(m_colour, &QComboBox::currentIndexChanged, this, &CPillIdDialog::Refresh);
    connect(m_shape, &QComboBox::currentIndexChanged, this, &CPillIdDialog::Refresh);
    connect(m_results, &QListWidget::itemActivated, this, &CPillIdDialog::OpenChosen);
    connect(m_results, &QListWidget::currentRowChanged, this, [this](int row) {
        m_open->setEnabled(row >= 0);
        m_picture->setEnabled(row >= 0 && Chosen() && !Chosen()->picture.empty());
    });
    resize(460, 560);
    // No input has changed yet, so the first count text and button states come from this call.
    Refresh();
}

void CPillIdDialog::Refresh() {
    PillRequest request;
    request.imprint = m_imprint->text().toStdString();
    request.colour = m_colour->currentData().toString().toStdString();
    request.shape = m_shape->currentData().toString().toStdString();
    // Clearing comes first: the current row becomes -1 and Chosen gives null while m_matches is
    // being replaced. The row is set again after the list is filled, when both agree.
    m_results->clear();
    m_matches = m_matcher.Find(request, kMaxResults);
    for (const PillMatch& m : m_matches) {
        const PillProduct& p = *m.product;
        QString text = TextToQString(p.label) + " " + TextToQString(p.strength);
        // The generic name is added when it differs from the label, and the imprint follows on a
        // second line, such as "AB / 10" for a pill marked on both sides.
        if (p.generic != p.label) {
            text += " (" + TextToQString(p.generic) + ")";
        }
        text += "\n" + TextToQString(p.side1);
        if (!p.side2.empty()) {
            text += " / " + TextToQString(p.side2);
        }
        auto* item = new QListWidgetItem(text, m_results);
        QPixmap thumb;
        // The folder and the picture name are joined as they are, so m_media must end with a
        // separator. A picture that can't be loaded leaves the entry without an icon. A 640 x 320
        // picture is shrunk to 64 x 32, as the aspect ratio is kept.
        if (!p.picture.empty() && thumb.load(m_media + TextToQString(p.picture))) {
            item->setIcon(QIcon(thumb.scaled(m_results->iconSize(), Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation)));
        }
    }
    if (!m_matches.empty()) {
        m_results->setCurrentRow(0);
    }
    // A request the matcher finds fault with is tested first, so the user is told what to enter
    // and not that nothing matches. The returned text itself isn't shown.
    const std::string problem = CPillMatcher::CheckRequest(request);
    m_count->setText(
        !problem.empty()    ? tr("Type the imprint, or choose a colour or a shape.")
        : m_matches.empty() ? tr("No product looks like this.")
        : m_matches.size() == 1
            ? tr("1 product looks like this.")
            : tr("%1 products look like this.").arg(static_cast<int>(m_matches.size())));
    // The row handler can't be relied on here: when the list was empty and stays empty, the
    // current row doesn't change and no signal comes.
    m_open->setEnabled(!m_matches.empty());
    m_picture->setEnabled(Chosen() && !Chosen()->picture.empty());
}

// Null when no row is current or the row lies outside m_matches, so callers must test the result
// before using it.
const PillProduct* CPillIdDialog::Chosen() const {
    const int row = m_results->currentRow();
    return row >= 0 && row < static_cast<int>(m_matches.size())
               ? m_matches[static_cast<std::size_t>(row)].product
               : nullptr;
}

void CPillIdDialog::OpenChosen() {
    const PillProduct* p = Chosen();
    if (!p || !onOpenDrug) {
        return;
    }
    // The item carries the product's drug and a title made of label and strength, the same words
    // that begin its list entry.
    DrugItem item;
    item.drug = p->drug;
    item.title = p->label + " " + p->strength;
    onOpenDrug(item);
}

void CPillIdDialog::ShowChosenPicture() {
    const PillProduct* p = Chosen();
    // The button is off for a product without a picture, but the test is repeated here because the
    // bare folder would otherwise be passed on as a file.
    if (!p || p->picture.empty() || !onOpenPicture) {
        return;
    }
    onOpenPicture(m_media + TextToQString(p->picture), TextToQString(p->label + " " + p->strength));
}

} // namespace qla
