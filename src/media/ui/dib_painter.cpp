/*
 * Turns bitmap files into QImages and paints them. LoadDibImage reads the file into a CDIB,
 * DibToImage converts its pixels, and DrawDib paints the result; a null image stands for failure
 * throughout, and DrawDib ignores it.
 */
#include "media/ui/dib_painter.h"

#include "base/ui/qt_text.h"
#include "media/dib.h"

#include <QPainter>

#include <cstring>

namespace qla {

QImage DibToImage(const CDIB& dib) {
    std::vector<std::uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!dib.ToRgb(pixels, width, height)) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        // Rows are copied singly because scanLine decides where each begins; the source is packed
        // at width pixels per row, 4 bytes each. The casts make the offset arithmetic size_t
        // rather than int.
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width) * 4);
    }
    return image;
}

void DrawDib(QPainter& painter, const QImage& image, int x, int y, int width, int height,
             int sourceX, int sourceY) {
    if (image.isNull()) {
        return;
    }
    if (width == 0) {
        width = image.width();
    }
    if (height == 0) {
        height = image.height();
    }
    if (sourceX > 0 || sourceY >= 1) {
        painter.drawImage(QPoint(x, y), image, QRect(sourceX, sourceY, width, height));
    } else {
        painter.drawImage(QRect(x, y, width, height), image);
    }
}

QImage LoadDibImage(const QString& path, CUserPrompts* prompts, CPalette* palette,
                    const char* paletteMessage) {
    CDIB dib;
    const DibLoadResult result =
        LoadDibFile(QStringToSystem(path), dib, palette, prompts, paletteMessage);
    // Only these two results mean there is no picture. Any other, such as one for a failed
    // palette, still goes on to conversion.
    if (result == DibLoadResult::NotOpened || result == DibLoadResult::NotRead) {
        return {};
    }
    return DibToImage(dib);
}

} // namespace qla
