/*
 * Loads an outline font through FreeType, measures text and blends the rendered glyphs into a
 * canvas. Open must succeed before text shows; until then Measure and Draw answer 0 and the line
 * metrics fall back to the pixel size. Each byte of a text is taken as one character code, so
 * multi-byte encodings are not decoded. Measure and Draw load glyphs into the same slot of the
 * face, each load replacing the last.
 */
#include "mkmedia/font_face.h"

#include "mkmedia/canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qla::mkmedia {

struct CFontFace::SImpl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

CFontFace::CFontFace() : m_impl(std::make_unique<SImpl>()) {}

// The face goes first, because FT_Done_FreeType also frees the library's faces and would leave
// this handle dangling.
CFontFace::~CFontFace() {
    if (m_impl->face) {
        FT_Done_Face(m_impl->face);
    }
    if (m_impl->library) {
        FT_Done_FreeType(m_impl->library);
    }
}

bool CFontFace::Open(const std::string& path) {
    if (!m_impl->library && FT_Init_FreeType(&m_impl->library) != 0) {
        return false;
    }
    if (FT_New_Face(m_impl->library, path.c_str(), 0, &m_impl->face) != 0) {
        // A null face is what the other methods test for "not open".
        m_impl->face = nullptr;
        return false;
    }
    // Applies a size that was chosen before the font was opened.
    SetSize(m_size);
    return true;
}

void CFontFace::SetSize(int pixels) {
    m_size = pixels;
    if (m_impl->face) {
        // A width of 0 tells FreeType to use the height for both.
        FT_Set_Pixel_Sizes(m_impl->face, 0, static_cast<FT_UInt>(pixels));
    }
}

int CFontFace::LineHeight() const {
    if (!m_impl->face) {
        return m_size;
    }
    // FreeType gives these metrics in 64ths of a pixel, so 1216 >> 6 is 19 pixels.
    return static_cast<int>(m_impl->face->size->metrics.height >> 6);
}

int CFontFace::Ascent() const {
    if (!m_impl->face) {
        return m_size;
    }
    return static_cast<int>(m_impl->face->size->metrics.ascender >> 6);
}

int CFontFace::Measure(std::string_view text) {
    if (!m_impl->face) {
        return 0;
    }
    int width = 0;
    // Reading bytes as unsigned keeps codes above 127 from turning negative. Draw skips failed
    // characters and adds advances in the same way, so both answer the same width.
    for (unsigned char c : text) {
        if (FT_Load_Char(m_impl->face, c, FT_LOAD_DEFAULT) == 0) {
            width += static_cast<int>(m_impl->face->glyph->advance.x >> 6);
        }
    }
    return width;
}

int CFontFace::Draw(CCanvas& canvas, int x, int baseline, std::string_view text, SRgb colour) {
    if (!m_impl->face) {
        return 0;
    }
    const int start = x;
    for (unsigned char c : text) {
        if (FT_Load_Char(m_impl->face, c, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = m_impl->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int cover = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + col];
                if (cover > 0) {
                    // bitmap_top counts upwards from the baseline while canvas rows count
                    // downwards, hence the subtraction.
                    canvas.Blend(x + slot->bitmap_left + static_cast<int>(col),
                                 baseline - slot->bitmap_top + static_cast<int>(row), colour,
                                 cover);
                }
            }
        }
        x += static_cast<int>(slot->advance.x >> 6);
    }
    return x - start;
}

} // namespace qla::mkmedia
