#include "lists/ui/list_icons.h"

#include <QHash>
#include <QIcon>
#include <QImageReader>

#include <array>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitListIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace qla::list_icons {

void InitResources() {
    static const bool done = (InitListIconResources(), true);
    (void)done;
}

namespace {

// Slots of the icon table that hold a picture (the others are empty, as in the table).
constexpr std::array<bool, 45> kFilled = {
    true,  true,  true,  true, true, true, true, true, true, true,        // 0-9
    false,                                                                // 10
    true,  true,  true,  true, true, true, true, true, true,              // 11-19
    false,                                                                // 20
    true,  true,  true,                                                   // 21-23
    false, false,                                                         // 24, 25
    true,  true,  true,  true, true,                                      // 26-30
    false, false, false,                                                  // 31-33
    true,  true,  true,  true, true, true, true, true, true, true, true}; // 34-44

QPixmap Render(const QString& path, QSize size, qreal dpr) {
    InitResources();
    // Keyed by path and ratio: painting asks for the same few pictures for every row.
    static QHash<QString, QPixmap> cache;
    const QString key = path + QLatin1Char('@') + QString::number(dpr);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    // The vector source is rasterised at the device size, never scaled from a 1x bitmap.
    QImageReader reader(path);
    reader.setScaledSize(QSize(qRound(size.width() * dpr), qRound(size.height() * dpr)));
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    if (!pixmap.isNull()) {
        pixmap.setDevicePixelRatio(dpr);
    }
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace

bool HasSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(kFilled.size()) &&
           kFilled[static_cast<std::size_t>(slot)];
}

QPixmap Slot(int slot, qreal devicePixelRatio) {
    if (!HasSlot(slot)) {
        return {};
    }
    return Render(QStringLiteral(":/icons/list/slot_%1.svg").arg(slot, 2, 10, QLatin1Char('0')),
                  QSize(16, 16), devicePixelRatio);
}

QPixmap PadPicture(int mode, qreal devicePixelRatio) {
    const char* name = mode == 2   ? "pad_drug_info"
                       : mode == 0 ? "pad_open_level"
                                   : "pad_close_level";
    return Render(QStringLiteral(":/icons/list/%1.svg").arg(QLatin1String(name)),
                  QSize(kPadWidth, kPadHeight), devicePixelRatio);
}

QCursor DragCursor(bool copy) {
    QPixmap p = Render(copy ? QStringLiteral(":/icons/list/drag_copy.svg")
                            : QStringLiteral(":/icons/list/drag_move.svg"),
                       QSize(32, 32), 2.0);
    return p.isNull() ? QCursor(Qt::DragCopyCursor) : QCursor(p, 1, 1);
}

} // namespace qla::list_icons
