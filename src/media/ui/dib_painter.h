#pragma once

#include <QImage>
#include <QString>

class QPainter;

namespace qla {

class CDIB;
class CPalette;
class CUserPrompts;

// A bitmap as the screen draws it: the colours of its table (rows turned top-down). A null
// image for a picture the reader took but no screen can show (compressed, absurdly large).
QImage DibToImage(const CDIB& dib);

// Paints image at (x, y): width 0 means the image width and height 0 its height. With a source
// point right of or below the top-left corner, the part of that size there is copied unscaled;
// otherwise the whole image is stretched into width x height.
void DrawDib(QPainter& painter, const QImage& image, int x, int y, int width = 0, int height = 0,
             int sourceX = 0, int sourceY = 0);

// A bitmap file read into a picture, with its palette when one is asked for. True colour
// displays need no palette, but a failed one is still reported (paletteMessage), as the slide
// shows and pictures rely on it. A file that cannot be opened or read gives a null image.
QImage LoadDibImage(const QString& path, CUserPrompts* prompts = nullptr,
                    CPalette* palette = nullptr,
                    const char* paletteMessage = "Failed to create palette from DIB file");

} // namespace qla
