/*
 * Shows one picture file in a fixed-size dialog with a Close button and a note. The path and title
 * are set first; exec then calls Load, which reads the file, converts it to an image and lays out
 * the window around it. Painting relies on the image and note position that Load stored. A failed
 * Load ends exec before the dialog appears.
 */
#include "media/ui/picture_dlg.h"

#include "base/string_ids.h"
#include "base/string_table.h"
#include "base/ui/qt_text.h"
#include "base/user_prompts.h"
#include "media/dib.h"
#include "media/ui/dib_painter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <fstream>

namespace qla {

namespace {

constexpr int kMargin = 10;

// Replaces the first "%s" only and returns text without one unchanged. The path goes in as plain
// characters, so a '%' inside it has no effect.
std::string WithPath(std::string text, const std::string& path) {
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    }
    return text;
}

} // namespace

CPictureDlg::CPictureDlg(CUserPrompts* prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setObjectName(QStringLiteral("drugPicture"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_close = new QPushButton(tr("&Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

bool CPictureDlg::Load() {
    // After one success the picture, title and layout are fixed; a later SetPath or SetTitle
    // changes nothing on screen.
    if (m_loaded) {
        return true;
    }
    const std::string path = QStringToSystem(m_path);
    CDIB dib;
    bool ok = false;
    {
        // The inner block closes the file before a message box can hold up the rest of the method.
        std::ifstream file(path, std::ios::binary);
        ok = file && dib.Read(file);
    }
    if (ok) {
        CPalette palette;
        // The palette serves only as a check here and is dropped afterwards; the image is made
        // from dib itself.
        if (!CreatePaletteFromDIB(palette, dib)) {
            if (m_prompts) {
                m_prompts->ShowText(WithPath("Unable to create palette for %s.", path),
                                    PromptButtons::Ok, PromptIcon::None);
            }
            ok = false;
        }
    }
    if (ok) {
        m_picture = DibToImage(dib);
        ok = !m_picture.isNull();
    }
    if (!ok) {
        if (m_prompts) {
            m_prompts->ShowText(WithPath(LoadStringOr(kStrPictureMissing), path), PromptButtons::Ok,
                                PromptIcon::Stop);
        }
        return false;
    }
    setWindowTitle(m_title);
    // The picture at (10, 10); below it the Close button and, right of it, the note. The
    // window is as wide as the picture with its margins, or as the button and note need.
    m_close->adjustSize();
    const QSize button = m_close->sizeHint();
    const QFontMetrics metrics(font());
    const int noteWidth = metrics.horizontalAdvance(QString::fromLatin1(kNote));
    // With a picture 200 wide, a button 80 wide and a note 120 wide, the picture needs 220 and the
    // lower row 10 + 80 + 16 + 120 + 10 = 236, so the window is 236 wide.
    const int width = std::max(m_picture.width() + 2 * kMargin,
                               kMargin + button.width() + 16 + noteWidth + kMargin);
    const int buttonY = kMargin + m_picture.height() + kMargin;
    const int height = buttonY + button.height() + kMargin;
    m_close->setGeometry(kMargin, buttonY, button.width(), button.height());
    // Centres the note's line on the button's height: a button 24 high and text 16 high put it 4
    // pixels below the button's top.
    m_note =
        QPoint(kMargin + button.width() + 16, buttonY + (button.height() - metrics.height()) / 2);
    setFixedSize(width, height);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // rect() already has the size set by setFixedSize, so the move has to come after it to
        // centre the window.
        move(screen->availableGeometry().center() - rect().center());
    }
    // Set only at the end, so a failed Load reads the file again on the next call.
    m_loaded = true;
    return true;
}

int CPictureDlg::exec() {
    if (!Load()) {
        // The modal loop is never entered here, so the result is stored by hand to make result()
        // agree with the returned value.
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void CPictureDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture unscaled: each block of its grid is an eighth of an inch on the tablet.
    DrawDib(p, m_picture, kMargin, kMargin);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(m_note, QSize(width() - m_note.x(), QFontMetrics(font()).height())),
               Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(kNote));
}

} // namespace qla
