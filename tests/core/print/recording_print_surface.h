#pragma once

// A printer for tests: fixed metrics (every character 7 pixels wide, fonts 0-7 13 pixels high and
// fonts 8-17 16 pixels) and a record of what lands on which page of which document.

#include "print/print_surface.h"

#include <functional>
#include <string>
#include <vector>

namespace qla::test {

class CRecordingPrintSurface : public CPrintSurface {
public:
    static constexpr int kCharWidth = 7;

    struct Text {
        int x, y;
        std::string text;
        int font;
        TextAlign align;
    };
    struct Rect {
        int left, top, right, bottom;
        bool filled;
        FormatColor color;
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<Rect> rects;
    };
    struct Document {
        std::string name;
        std::vector<Page> pages;
        bool ended = false;
    };

    CRecordingPrintSurface(int width, int height, int dpi = 100)
        : m_width(width), m_height(height), m_dpi(dpi) {
        m_advances.fill(kCharWidth);
    }

    // Failures to act out: the document start, the n-th page start and the n-th page end (from 1,
    // over all documents), a font number that cannot be made, and the spooler's error code at the
    // n-th pump.
    bool failStartDocument = false;
    int failStartPageAt = 0;
    int failEndPageAt = 0;
    int missingFont = -1;
    int pumpErrorAt = 0;
    // Called at every pump, before the error test.
    std::function<void()> onPump;

    int DpiX() const override { return m_dpi; }
    int DpiY() const override { return m_dpi; }
    bool SelectFont(const FontSpec& font) override {
        if (font.number == missingFont) {
            return false;
        }
        m_font = font.number;
        return true;
    }
    const std::array<int, 256>& Advances() const override { return m_advances; }
    int FontHeight() const override { return m_font >= 8 ? 16 : 13; }
    int TextExtent(std::string_view text) const override {
        return static_cast<int>(text.size()) * kCharWidth;
    }
    void DrawText(int x, int y, std::string_view text, TextAlign align, FormatColor, bool,
                  FormatColor) override {
        Current().texts.push_back({x, y, std::string(text), m_font, align});
    }
    void DrawIcon(int, int, int) override { ++iconsDrawn; }
    void DrawRect(int left, int top, int right, int bottom, FormatColor, int, bool filled,
                  FormatColor fill) override {
        Current().rects.push_back({left, top, right, bottom, filled, fill});
    }
    void FillRect(int left, int top, int right, int bottom, FormatColor color) override {
        Current().rects.push_back({left, top, right, bottom, true, color});
    }

    int PageWidth() const override { return m_width; }
    int PageHeight() const override { return m_height; }
    bool StartDocument(std::string_view name) override {
        if (failStartDocument) {
            return false;
        }
        documents.push_back({std::string(name), {}, false});
        return true;
    }
    bool EndDocument() override {
        if (documents.empty()) {
            return false;
        }
        documents.back().ended = true;
        return true;
    }
    bool StartPage() override {
        if (documents.empty() || ++m_pagesStarted == failStartPageAt) {
            return false;
        }
        documents.back().pages.emplace_back();
        m_inPage = true;
        return true;
    }
    bool EndPage() override {
        m_inPage = false;
        ++m_pagesEnded;
        return m_pagesEnded != failEndPageAt;
    }
    int Pump() override {
        ++m_pumps;
        if (onPump) {
            onPump();
        }
        return m_pumps == pumpErrorAt ? 1 : 0;
    }

    std::vector<Document> documents;
    // Drawing outside a page of a document lands here.
    Page outside;
    int iconsDrawn = 0;

private:
    Page& Current() {
        if (!m_inPage || documents.empty() || documents.back().pages.empty()) {
            return outside;
        }
        return documents.back().pages.back();
    }

    int m_width, m_height, m_dpi;
    int m_font = 0;
    bool m_inPage = false;
    int m_pagesStarted = 0;
    int m_pagesEnded = 0;
    int m_pumps = 0;
    std::array<int, 256> m_advances;
};

} // namespace qla::test
