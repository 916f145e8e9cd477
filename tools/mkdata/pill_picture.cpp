#include "mkdata/pill_picture.h"

#include "data/drug_records.h"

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
    static const std::map<std::string, Rgb> colours{
        {"white", {246, 246, 240}}, {"yellow", {240, 214, 80}}, {"pink", {240, 170, 190}},
        {"orange", {236, 140, 50}}, {"blue", {70, 110, 200}},   {"lightblue", {150, 190, 235}},
        {"green", {90, 170, 100}},  {"red", {200, 60, 60}},     {"brown", {140, 90, 50}},
        {"purple", {140, 90, 170}}, {"peach", {245, 195, 150}}, {"grey", {170, 170, 170}},
        {"tan", {215, 190, 150}},   {"amber", {200, 140, 40}},  {"clear", {225, 235, 225}}};
    auto it = colours.find(name);
    return it == colours.end() ? Rgb{200, 200, 200} : it->second;
}

Rgb Darker(Rgb c, int percent) {
    auto f = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * (100 - percent) / 100); };
    return {f(c.r), f(c.g), f(c.b)};
}

Rgb Lighter(Rgb c, int percent) {
    auto f = [&](std::uint8_t v) {
        return static_cast<std::uint8_t>(v + (255 - v) * percent / 100);
    };
    return {f(c.r), f(c.g), f(c.b)};
}

// Palette slots.
enum : std::uint8_t {
    kPaper,
    kGrid,
    kShadow,
    kBody,
    kBodyLight,
    kBodyEdge,
    kBody2,
    kBody2Light,
    kBody2Edge,
    kScore,
    kSlots
};

} // namespace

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

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), kPaper);
    auto at = [&](int x, int y) -> std::uint8_t& {
        return pixels[static_cast<std::size_t>(y * width + x)];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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
    const bool wide = rx >= ry;
    const double r = wide ? ry : rx;
    const double half = (wide ? rx : ry) - r;
    // Distance-like measure: < 1 inside the outline.
    auto inside = [&](double x, double y) {
        if (elliptic) {
            const double dx = (x - cx) / rx;
            const double dy = (y - cy) / ry;
            return dx * dx + dy * dy;
        }
        // Oblong and capsule: a rectangle with round ends along the longer side.
        double along = wide ? std::fabs(x - cx) : std::fabs(y - cy);
        double across = wide ? std::fabs(y - cy) : std::fabs(x - cx);
        along = std::max(0.0, along - half);
        if (oblong) {
            // Flatter ends than a capsule.
            const double a = along / r;
            const double c = across / r;
            return a * a * a + c * c;
        }
        return (along * along + across * across) / (r * r);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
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
            const bool second =
                !elliptic && !oblong && (wide ? px > cx : py > cy) && !pic.colour2.empty();
            const std::uint8_t base = second ? kBody2 : kBody;
            if (d > 0.82) {
                at(x, y) = static_cast<std::uint8_t>(base + 2); // edge
            } else if (inside(px + rx * 0.25, py + ry * 0.3) < 0.18) {
                at(x, y) = static_cast<std::uint8_t>(base + 1); // highlight
            } else {
                at(x, y) = base;
            }
        }
    }
    if (pic.shape == "capsule") {
        // The seam between the two halves.
        for (int i = 0; i < (rx >= ry ? height : width); ++i) {
            const int x = rx >= ry ? static_cast<int>(cx) : i;
            const int y = rx >= ry ? i : static_cast<int>(cy);
            if (inside(x + 0.5, y + 0.5) < 1.0) {
                at(x, y) = kBodyEdge;
            }
        }
    } else if (pic.shape != "round" || pic.width >= 3) {
        // A score line across the shorter side of a tablet.
        for (int i = 0; i < (wide ? height : width); ++i) {
            const int x = wide ? static_cast<int>(cx) : i;
            const int y = wide ? i : static_cast<int>(cy);
            if (inside(x + 0.5, y + 0.5) < 0.8) {
                at(x, y) = kScore;
            }
        }
    }

    const int stride = (width + 3) & ~3;
    const std::uint32_t paletteBytes = 4u * kSlots;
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
