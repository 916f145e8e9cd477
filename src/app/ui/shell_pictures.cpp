#include "app/ui/shell_pictures.h"

#include <QImage>
#include <QImageReader>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace qla::shell_pictures {

namespace {

QPixmap Render(const char* name, QSize size, qreal ratio) {
    static const bool done = (InitPictureResources(), true);
    (void)done;
    if (ratio <= 0) {
        ratio = 1;
    }
    QImageReader reader(QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(name)));
    // Drawn at the device's own pixel size, never scaled up from a smaller image.
    reader.setScaledSize(size * ratio);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QPixmap Startup(qreal ratio) {
    return Render("startup", kStartupSize, ratio);
}

QPixmap TipBackground(qreal ratio) {
    return Render("tip_background", kTipBackgroundSize, ratio);
}

QPixmap Credits(qreal ratio) {
    return Render("credits", kCreditsSize, ratio);
}

} // namespace qla::shell_pictures
