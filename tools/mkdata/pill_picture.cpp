/*
 * Draws a pill from its description and returns it as the bytes of an 8-bit BMP, and works out the
 * path a picture is kept under. RenderPillPicture paints palette slot numbers into one pixel
 * buffer in passes: grid, shadow, body, seam or score line, then imprint. Later passes overwrite
 * earlier ones, so their order decides what is seen. The inside measure, below 1 within the
 * outline, is shared by the passes after the grid, which keeps them all to the same shape. The
 * buffer is turned into a file only at the end.
 */
#include "mkdata/pill_picture.h"

#include "data/drug_records.h"
#include "lists/pill_attributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace qla::mkdata {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

Rgb NamedColour(const std::string& name) {
    const PillColour* c = FindPillColour(name);
    // A name without an entry falls back to light grey instead of failing.
    return c ? Rgb{c->r, c->g, c->b} : Rgb{200, 200, 200};
}

// A 3 x 5 pixel font of what imprints hold: digits, capitals and '-'. Each glyph is five rows
// of three bits, the leftmost pixel in the highest bit.
std::array<std::uint8_t, 5> Glyph(char c) {
    static const std::map<char, std::array<std::uint8_t, 5>> kGlyphs{
        {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}},
        {'3', {7, 1, 3, 1, 7}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}},
        {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}},
        {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
        {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}},
        {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
        {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}},
        {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
        {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}},
        {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
        {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}},
        {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
        {'-', {0, 0, 7, 0, 0}}};
    // A character outside the table, such as a small letter, gives five empty rows: nothing is
    // drawn, but it still takes up its place in the imprint.
    auto it = kGlyphs.find(c);
    return it == kGlyphs.end() ? std::array<std::uint8_t, 5>{} : it->second;
}

Rgb Darker(Rgb c, int percent) {
    // percent must lie in 0 to 100 to keep the result in a byte. Division rounds down: 200
    // darkened by 35 is 200 * 65 / 100 = 130.
    auto f = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * (100 - percent) / 100); };
    return {f(c.r), f(c.g), f(c.b)};
}

Rgb Lighter(Rgb c, int percent) {
    auto f = [&](std::uint8_t v) {
        // Moves the value towards 255 by a share of the distance left: 200 lightened by 45 gives
        // 200 + 55 * 45 / 100 = 224.
        return static_cast<std::uint8_t>(v + (255 - v) * percent / 100);
    };
    return {f(c.r), f(c.g), f(c.b)};
}

// Palette slots.
enum : std::uint8_t {
    kPaper,
    kGrid,
    kShadow,
    // Body, light and edge must stay in this order for both colours, because the body pass adds 1
    // or 2 to the base slot and the imprint pass tests for the range kBody2 to kBody2Edge.
    kBody,
    kBodyLight,
    kBodyEdge,
    kBody2,
    kBody2Light,
    kBody2Edge,
    kScore,
    kInk,
    kInk2,
    // The number of slots, which sizes both the palette array and the colour table in the file.
    kSlots
};

} // namespace

// Needs an 11-character code; another length gives an empty path. "12345678901" becomes
// "PILLS/9/12345678.9" with inFolder and "PILLS/12345678.901" without. The first form drops the
// last two characters, so codes that differ only there share a path.
std::string PillPicturePath(const std::string& ndc, bool inFolder) {
    if (ndc.size() != 11) {
        return {};
    }
    if (inFolder) {
        return "PILLS/" + ndc.substr(8, 1) + "/" + ndc.substr(0, 8) + "." + ndc.substr(8, 1);
    }
    return "PILLS/" + ndc.substr(0, 8) + "." + ndc.substr(8, 3);
}

std::string RenderPillPicture(const SourcePicture& pic) {
    const int g = kPillGridPixels;
    // The pill's size is in grid squares, and the two extra squares are the margin: a pill 3 wide
    // gets a picture 5 squares wide.
    const int width = (pic.width + 2) * g;
    const int height = (pic.height + 2) * g;
    const Rgb body = NamedColour(pic.colour);
    const Rgb body2 = pic.colour2.empty() ? body : NamedColour(pic.colour2);
    std::array<Rgb, kSlots> palette{};
    palette[kPaper] = {255, 255, 255};
    palette[kGrid] = {190, 200, 215};
    palette[kShadow] = {150, 150, 150};
    palette[kBody] = body;
    palette[kBodyLight] = Lighter(body, 45);
    palette[kBodyEdge] = Darker(body, 35);
    palette[kBody2] = body2;
    palette[kBody2Light] = Lighter(body2, 45);
    palette[kBody2Edge] = Darker(body2, 35);
    palette[kScore] = Darker(body, 20);
    // Imprints are pressed or printed darker than the pill; on a dark pill, lighter.
    auto ink = [](Rgb c) {
        // A brightness weighted 3, 6 and 1 for red, green and blue, so it runs from 0 to 2550.
        // Grey 200 scores 2000 and gets dark ink.
        return c.r * 3 + c.g * 6 + c.b < 1200 ? Lighter(c, 70) : Darker(c, 65);
    };
    palette[kInk] = ink(body);
    palette[kInk2] = ink(body2);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), kPaper);
    // Does no range check, so callers must keep x and y inside the picture.
    auto at = [&](int x, int y) -> std::uint8_t& {
        return pixels[static_cast<std::size_t>(y * width + x)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Each square draws its left and top line; the last column and row close the grid on
            // the right and bottom.
            if (x % g == 0 || y % g == 0 || x == width - 1 || y == height - 1) {
                at(x, y) = kGrid;
            }
        }
    }
    // The pill lies on the grid one square in from each side.
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double rx = pic.width * g / 2.0;
    const double ry = pic.height * g / 2.0;
    const bool elliptic = pic.shape == "round" || pic.shape == "oval";
    const bool oblong = pic.shape == "oblong";
    // Flat-sided shapes: the unit normals of their sides, in a box scaled to -1..1.
    std::vector<std::pair<double, double>> sides;
    // Adds the sides of a regular polygon, with turn as the angle of one corner. Dividing by the
    // apothem, the distance from centre to side, makes the product with a point reach 1 on the
    // side itself and puts the corners on the unit circle.
    auto regular = [&](int n, double turn) {
        const double apothem = std::cos(M_PI / n);
        for (int i = 0; i < n; ++i) {
            const double a = turn + 2 * M_PI * (i + 0.5) / n;
            sides.emplace_back(std::cos(a) / apothem, std::sin(a) / apothem);
        }
    };
    // Shapes not named in this chain leave sides empty and are handled by the ellipse or
    // rounded-end formulas in inside.
    if (pic.shape == "triangle") {
        // Image y grows downwards, so {0, 1} is the base. The tip at (0, -1) gives exactly 1 for
        // both slanted sides.
        sides = {{0, 1}, {-2, -1}, {2, -1}}; // point up, base along the bottom
    } else if (pic.shape == "square" || pic.shape == "rectangle") {
        sides = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    } else if (pic.shape == "diamond") {
        sides = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    } else if (pic.shape == "pentagon") {
        regular(5, M_PI / 2);
    } else if (pic.shape == "hexagon") {
        regular(6, 0);
    }
    const bool wide = rx >= ry;
    const double r = wide ? ry : rx;
    // Half the length of the straight middle part. For a 6 by 2 pill, rx is three squares and r is
    // one, which leaves two; for equal sides it is zero.
    const double half = (wide ? rx : ry) - r;
    // Distance-like measure: < 1 inside the outline.
    auto inside = [&](double x, double y) {
        if (elliptic) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            return dx * dx + dy * dy;
        }
        if (!sides.empty()) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            double d = 0;
            for (auto [nx, ny] : sides) {
                // The side the point is furthest towards decides, so a point is inside only if it
                // is inside them all.
                d = std::max(d, nx * dx + ny * dy);
            }
            // Squared to match the ellipse formula, so the limits 0.82 and 0.18 used below mean
            // similar depths in every shape.
            return d * d;
        }
        // Oblong and capsule: a rectangle with round ends along the longer side.
        double along = wide ? std::fabs(x - cx) : std::fabs(y - cy);
        double across = wide ? std::fabs(y - cy) : std::fabs(x - cx);
        // Along the straight part this becomes zero and only the distance across counts; beyond
        // it, the distance into the round end is added.
        along = std::max(0.0, along - half);
        if (oblong) {
            // Flatter ends than a capsule.
            const double a = along / r;
            const double c = across / r;
            // The cube of a value below 1 is smaller than its square, which fills out the ends
            // without making them longer: a = 0.8, c = 0.5 gives 0.762 where a capsule has 0.89.
            return a * a * a + c * c;
        }
        return (along * along + across * across) / (r * r);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            // The shadow is the same outline moved 3 pixels right and down, kept only where the
            // pill itself does not lie.
            if (inside(px - 3, py - 3) < 1.0 && inside(px, py) >= 1.0) {
                at(x, y) = kShadow;
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            const double d = inside(px, py);
            if (d >= 1.0) {
                continue;
            }
            // The second colour covers the right half of a wide pill or the lower half of a tall
            // one. Round, oval and oblong pills stay in one colour even when a second is given.
            const bool second =
                !elliptic && !oblong && (wide ? px > cx : py > cy) && !pic.colour2.empty();
            const std::uint8_t base = second ? kBody2 : kBody;
            // Tested before the highlight, so the rim stays unbroken. On an ellipse, 0.82 leaves
            // about the outer tenth of the radius.
            if (d > 0.82) {
                // Relies on the slot order: base + 2 is the edge of either colour.
                at(x, y) = static_cast<std::uint8_t>(base + 2); // edge
            } else if (inside(px + rx * 0.25, py + ry * 0.3) < 0.18) {
                at(x, y) = static_cast<std::uint8_t>(base + 1); // highlight
            } else {
                at(x, y) = base;
            }
        }
    }
    // A capsule gets its seam whether or not it has an imprint. Other shapes get a score line only
    // without an imprint, and round ones only from 3 squares wide.
    if (pic.shape == "capsule") {
        // The seam between the two halves.
        for (int i = 0; i < (rx >= ry ? height : width); ++i) {
            const int x = rx >= ry ? static_cast<int>(cx) : i;
            const int y = rx >= ry ? i : static_cast<int>(cy);
            if (inside(x + 0.5, y + 0.5) < 1.0) {
                at(x, y) = kBodyEdge;
            }
        }
    } else if (pic.imprint.empty() && (pic.shape != "round" || pic.width >= 3)) {
        // A score line across the shorter side of a tablet.
        for (int i = 0; i < (wide ? height : width); ++i) {
            const int x = wide ? static_cast<int>(cx) : i;
            const int y = wide ? i : static_cast<int>(cy);
            // Stops at 0.8, short of the rim that starts at 0.82, so the line does not cut through
            // the edge.
            if (inside(x + 0.5, y + 0.5) < 0.8) {
                at(x, y) = kScore;
            }
        }
    }

    // The front side's imprint across the middle, as large as the pill leaves room for.
    if (!pic.imprint.empty()) {
        const int chars = static_cast<int>(pic.imprint.size());
        const int room = static_cast<int>((wide ? rx : ry) * 2 * 0.7);
        // Each character takes 4 columns, 3 for the glyph and 1 for the gap. With 56 pixels of
        // room, 4 characters give 56 / 16 = 3 and 8 give 56 / 32 = 1. The clamp keeps a long
        // imprint at 1, where it can be wider than the pill.
        const int scale = std::clamp(room / (chars * 4), 1, 3);
        // The gap after the last character is left off so the text is centred on its visible part.
        const int textWidth = (chars * 4 - 1) * scale;
        const int left = static_cast<int>(cx) - textWidth / 2;
        const int top = static_cast<int>(cy) - 5 * scale / 2;
        for (int i = 0; i < chars; ++i) {
            const auto glyph = Glyph(pic.imprint[static_cast<std::size_t>(i)]);
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // 4 >> col picks the bits 4, 2, 1, from the leftmost pixel to the rightmost.
                    if (!(glyph[static_cast<std::size_t>(row)] & (4 >> col))) {
                        continue;
                    }
                    for (int sy = 0; sy < scale; ++sy) {
                        for (int sx = 0; sx < scale; ++sx) {
                            const int x = left + (i * 4 + col) * scale + sx;
                            const int y = top + row * scale + sy;
                            // Clips the imprint to the pill. The picture bounds are tested as well
                            // because at does not check them.
                            if (x >= 0 && y >= 0 && x < width && y < height &&
                                inside(x + 0.5, y + 0.5) < 1.0) {
                                std::uint8_t& px = at(x, y);
                                // The ink follows the half under the pixel, which is read before
                                // it is overwritten, so one imprint can change colour at the seam.
                                px = px >= kBody2 && px <= kBody2Edge ? kInk2 : kInk;
                            }
                        }
                    }
                }
            }
        }
    }

    // BMP rows are padded to a multiple of four bytes: a width of 50 gives 52.
    const int stride = (width + 3) & ~3;
    const std::uint32_t paletteBytes = 4u * kSlots;
    // The pixels follow the 14-byte file header, the 40-byte info header and the colour table: 14
    // + 40 + 48 = 102 for 12 slots.
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(stride * height);
    std::string out;
    out.reserve(offset + imageBytes);
    out += "BM";
    PutU32(out, offset + imageBytes);
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    // A positive height tells readers that rows are stored from the bottom up, which the last loop
    // has to match.
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, 8);
    PutU32(out, 0); // no compression
    PutU32(out, imageBytes);
    PutU32(out, 5039); // 128 pixels per inch
    PutU32(out, 5039);
    PutU32(out, kSlots);
    PutU32(out, kSlots);
    for (const Rgb& c : palette) {
        // BMP colour table entries are blue, green, red and a zero byte. They go out in slot
        // order, so the pixel bytes serve as indexes unchanged.
        out.push_back(static_cast<char>(c.b));
        out.push_back(static_cast<char>(c.g));
        out.push_back(static_cast<char>(c.r));
        out.push_back('\0');
    }
    for (int y = height - 1; y >= 0; --y) { // bottom-up rows
        const auto* row = pixels.data() + static_cast<std::size_t>(y * width);
        out.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(width));
        out.append(static_cast<std::size_t>(stride - width), '\0');
    }
    return out;
}

} // namespace qla::mkdata
