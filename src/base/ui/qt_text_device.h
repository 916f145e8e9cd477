#pragma once

#include "format/text_device.h"

#include <QFont>
#include <QFontMetrics>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QPainter;
class QPaintDevice;

namespace qla {

// The Qt fonts made for font descriptions, with their metrics. Each description is made once;
// Shared() is the cache of the whole program, emptied when the application object goes.
class CQtFontCache {
public:
    struct Entry {
        QFont font;
        std::optional<QFontMetrics> metrics;
        std::array<int, 256> advances{};
        int height = 0;
        int ascent = 0;
    };

    // The font for spec, measured on device (null: the screen) when first made.
    const Entry& Get(const FontSpec& spec, QPaintDevice* device = nullptr);
    void Clear() {
        m_entries.clear();
        m_unkeyed.clear();
    }
    size_t Size() const { return m_entries.size() + m_unkeyed.size(); }

    static CQtFontCache& Shared();
    // The QFont for a description: pixel sizes, no kerning, so that the advances of single
    // characters add up to the width Qt draws.
    static QFont MakeFont(const FontSpec& spec);

private:
    static std::unique_ptr<Entry> Make(const FontSpec& spec, QPaintDevice* device);

    std::unordered_map<uint32_t, std::unique_ptr<Entry>> m_entries;
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_unkeyed;
};

// A text device over Qt: measures with QFontMetrics on a paint device (the widget or the printer,
// whose logical dpi scales the font set) and draws with a QPainter when one is given.
class CQtTextDevice : public CTextDevice {
public:
    explicit CQtTextDevice(QPaintDevice* metricsDevice = nullptr, QPainter* painter = nullptr,
                           CQtFontCache* cache = nullptr);

    void SetPainter(QPainter* painter) { m_painter = painter; }
    QPainter* Painter() const { return m_painter; }
    // Icons 1-45 of the application's icon table; a null pixmap is an empty slot.
    void SetIconProvider(std::function<QPixmap(int)> provider) { m_icons = std::move(provider); }

    int DpiX() const override;
    int DpiY() const override;
    bool SelectFont(const FontSpec& font) override;
    const std::array<int, 256>& Advances() const override;
    int FontHeight() const override;
    int TextExtent(std::string_view text) const override;
    void DrawText(int x, int y, std::string_view text, TextAlign align, FormatColor color,
                  bool opaque, FormatColor back) override;
    void DrawIcon(int number, int x, int top) override;
    void DrawRect(int left, int top, int right, int bottom, FormatColor pen, int penWidth,
                  bool filled, FormatColor fill) override;
    void FillRect(int left, int top, int right, int bottom, FormatColor color) override;

    const QFont* SelectedFont() const { return m_current ? &m_current->font : nullptr; }
    static QColor ToQColor(FormatColor color);

private:
    QPaintDevice* m_metrics;
    QPainter* m_painter;
    CQtFontCache* m_cache;
    const CQtFontCache::Entry* m_current = nullptr;
    // The fonts this device selected lately, by key: most texts switch between a few fonts.
    struct Recent {
        uint32_t key = 0;
        const CQtFontCache::Entry* entry = nullptr;
    };
    std::array<Recent, 32> m_recent{};
    int m_dpiX = 96;
    int m_dpiY = 96;
    FormatColor m_textColor = 0;
    std::array<int, 256> m_noAdvances{};
    std::function<QPixmap(int)> m_icons;
};

} // namespace qla
