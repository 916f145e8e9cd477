/*
 * Measures and draws 8-bit text with Qt. SelectFont() turns a font description into a cached entry
 * holding the font, its metrics and an advance for each of the 256 byte values; the measuring and
 * drawing methods then read that entry through m_current. Widths are sums of these advances, which
 * holds because MakeFont() turns off kerning and shaping. Select a font first: until then
 * measurements are zero and DrawText() does nothing. The drawing methods also do nothing without a
 * painter.
 */
#include "base/ui/qt_text_device.h"
#include "base/ui/qt_text.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <cmath>
#include <string>

namespace qla {

namespace {} // namespace

QFont CQtFontCache::MakeFont(const FontSpec& spec) {
    QFont font(SystemToQString(spec.face));
    int height = spec.height;
    // A negative height is the em size itself, so -13 gives 13 pixels; a positive one is the full
    // line height and needs the conversion below.
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height: find the em size whose line height matches it.
        font.setPixelSize(height);
        QFontMetrics m(font);
        if (m.height() > 0) {
            // Scales by the ratio of wanted to measured height: for 20, if a 20-pixel font
            // measures 25, the result is 20 * 20 / 25 = 16. The lower bound of 1 matters because
            // setPixelSize() needs a positive size.
            font.setPixelSize(
                std::max(1, static_cast<int>(std::lround(double(height) * height / m.height()))));
        }
    } else {
        font.setPixelSize(13);
    }
    // A weight of 0 becomes 100, the lightest accepted here.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Full hinting gives whole-pixel advances: glyphs stay crisp and a string's width is exactly
    // the sum of its characters' advances, which is what the layout adds up.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

const CQtFontCache::Entry& CQtFontCache::Get(const FontSpec& spec, QPaintDevice* device) {
    // Key 0 cannot tell descriptions apart, so these live in a separate map under a name built
    // from all their fields, such as "F/-13/700iu" for an italic, underlined one.
    if (spec.key == 0) {
        // A description from no font set: known by its contents.
        std::string name = spec.face + "/" + std::to_string(spec.height) + "/" +
                           std::to_string(spec.weight) + (spec.italic ? "i" : "") +
                           (spec.underline ? "u" : "") + (spec.strikeOut ? "s" : "");
        auto found = m_unkeyed.find(name);
        if (found != m_unkeyed.end()) {
            return *found->second;
        }
        auto entry = Make(spec, device);
        // The entry is on the heap, so this reference survives the move into the map and later
        // rehashing. Clear() ends it.
        const Entry& result = *entry;
        m_unkeyed.emplace(std::move(name), std::move(entry));
        return result;
    }
    auto it = m_entries.find(spec.key);
    if (it != m_entries.end()) {
        return *it->second;
    }
    auto entry = Make(spec, device);
    const Entry& result = *entry;
    m_entries.emplace(spec.key, std::move(entry));
    return result;
}

std::unique_ptr<CQtFontCache::Entry> CQtFontCache::Make(const FontSpec& spec,
                                                        QPaintDevice* device) {
    auto entry = std::make_unique<Entry>();
    entry->font = MakeFont(spec);
    entry->metrics.emplace(entry->font, device);
    const QFontMetrics& m = *entry->metrics;
    for (int c = 0; c < 256; ++c) {
        // Decodes each byte the way DrawText() does, so the table index is the raw byte and its
        // advance belongs to the character drawn.
        entry->advances[c] =
            m.horizontalAdvance(TextToQString(std::string(1, static_cast<char>(c))));
    }
    entry->height = m.height();
    entry->ascent = m.ascent();
    return entry;
}

CQtFontCache& CQtFontCache::Shared() {
    // Allocated and never deleted, so no static destructor touches fonts after the application
    // object is gone; the post routine empties it instead.
    static CQtFontCache* cache = [] {
        auto* c = new CQtFontCache;
        // Fonts must go while the application object still exists.
        qAddPostRoutine([] { Shared().Clear(); });
        return c;
    }();
    return *cache;
}

CQtTextDevice::CQtTextDevice(QPaintDevice* metricsDevice, QPainter* painter, CQtFontCache* cache)
    : m_metrics(metricsDevice), m_painter(painter),
      m_cache(cache ? cache : &CQtFontCache::Shared()) {}

int CQtTextDevice::DpiX() const {
    return m_metrics ? m_metrics->logicalDpiX() : 96;
}
int CQtTextDevice::DpiY() const {
    return m_metrics ? m_metrics->logicalDpiY() : 96;
}

bool CQtTextDevice::SelectFont(const FontSpec& font) {
    if (font.face.empty()) {
        return false;
    }
    // The key picks one of 32 slots, so keys 1 and 33 share slot 1 and the stored key has to be
    // compared. Slots keep plain pointers into the cache, which must not be cleared while this
    // device still uses them.
    Recent& recent = m_recent[font.key % m_recent.size()];
    if (recent.entry == nullptr || recent.key != font.key) {
        recent.entry = &m_cache->Get(font, m_metrics);
        recent.key = font.key;
    }
    m_current = recent.entry;
    return true;
}

const std::array<int, 256>& CQtTextDevice::Advances() const {
    return m_current ? m_current->advances : m_noAdvances;
}

int CQtTextDevice::FontHeight() const {
    return m_current ? m_current->height : 0;
}

int CQtTextDevice::TextExtent(std::string_view text) const {
    if (!m_current) {
        return 0;
    }
    // Unshaped, unkerned text with whole-pixel advances: Qt's width of the string is this sum.
    int width = 0;
    for (char c : text) {
        // char may be signed; without the cast, byte 0xE9 would index at -23.
        width += m_current->advances[static_cast<uint8_t>(c)];
    }
    return width;
}

QColor CQtTextDevice::ToQColor(FormatColor c) {
    // Red is the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

void CQtTextDevice::DrawText(int x, int y, std::string_view text, TextAlign align,
                             FormatColor color, bool opaque, FormatColor back) {
    if (!m_painter || !m_current || text.empty()) {
        return;
    }
    if (color != kNoFormatColor) {
        m_textColor = color;
    }
    // Qt draws from the baseline, so a top position moves down by the ascent: y 10 with ascent 12
    // gives 22.
    int baseline = align == TextAlign::Baseline ? y : y + m_current->ascent;
    QString s = TextToQString(text);
    // The background goes first, or it would cover the glyphs.
    if (opaque) {
        int width = TextExtent(text);
        m_painter->fillRect(QRect(x, baseline - m_current->ascent, width, m_current->height),
                            ToQColor(back));
    }
    m_painter->setFont(m_current->font);
    // With kNoFormatColor the painter's present pen is kept.
    if (color != kNoFormatColor) {
        m_painter->setPen(ToQColor(m_textColor));
    }
    m_painter->drawText(QPoint(x, baseline), s);
}

void CQtTextDevice::DrawIcon(int number, int x, int top) {
    if (!m_painter || !m_icons) {
        return;
    }
    QPixmap pixmap = m_icons(number);
    if (!pixmap.isNull()) {
        m_painter->drawPixmap(x, top, pixmap);
    }
}

void CQtTextDevice::DrawRect(int left, int top, int right, int bottom, FormatColor pen,
                             int penWidth, bool filled, FormatColor fill) {
    if (!m_painter || right <= left || bottom <= top) {
        return;
    }
    // Restoring afterwards matters to DrawText(), which may rely on the pen it finds.
    m_painter->save();
    m_painter->setPen(QPen(ToQColor(pen), penWidth));
    m_painter->setBrush(filled ? QBrush(ToQColor(fill)) : QBrush(Qt::NoBrush));
    m_painter->drawRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    m_painter->restore();
}

void CQtTextDevice::FillRect(int left, int top, int right, int bottom, FormatColor color) {
    if (m_painter && right > left && bottom > top) {
        // right and bottom are exclusive: 10 to 20 fills the ten columns 10 to 19.
        m_painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
    }
}

} // namespace qla
