#include "exporter_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace bench {
namespace {

struct Format {
    const char* position;  // printf format of one component
    const char* normal;
    const char* texCoord;
    const char* inRow;   // between the components of a row
    const char* rowEnd;  // after a row but the last ("," in the file's grammar)
    const char* lineEnd;
    int rowsPerLine;
    const char* indent;
};

Format formatOf(ExporterStyle style)
{
    if (style == ExporterStyle::FixedSixDecimals)
        return {"%.6f", "%.6f", "%.6f", ";", ";,", "\n", 1, "\t"};
    // ", " inside rows: a comma right before a digit is a decimal comma to some readers.
    return {"%g", "%.7e", "%9.5f", ", ", ";,", "\r\n", 3, "  "};
}

class Text {
public:
    explicit Text(size_t reserve) { text_.reserve(reserve); }
    void put(const char* s) { text_ += s; }
    void number(const char* format, double v)
    {
        char buffer[48];
        const int n = std::snprintf(buffer, sizeof buffer, format, v);
        text_.append(buffer, static_cast<size_t>(n));
    }
    void integer(uint64_t v) { number("%.0f", static_cast<double>(v)); }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// `count` rows of `width` components, `value(row, component)`, as the format lays them out.
template <typename Value>
void rows(Text& out, const Format& f, const char* number, uint32_t count, int width, Value value)
{
    for (uint32_t r = 0; r < count; ++r) {
        if (r % f.rowsPerLine == 0)
            out.put(f.indent);
        for (int c = 0; c < width; ++c) {
            out.number(number, value(r, c));
            if (c + 1 < width)
                out.put(f.inRow);
        }
        out.put(r + 1 < count ? f.rowEnd : ";;");
        if ((r + 1) % f.rowsPerLine == 0 || r + 1 == count)
            out.put(f.lineEnd);
        else
            out.put(" ");
    }
}

// `s` as a line of its own.
void line(Text& out, const Format& f, const char* s)
{
    out.put(s);
    out.put(f.lineEnd);
}

// A list's count, "n;", as the line before its rows.
void countLine(Text& out, const Format& f, uint64_t n)
{
    out.put(f.indent);
    out.integer(n);
    line(out, f, ";");
}

void faces(Text& out, const Format& f, uint32_t side)
{
    const uint32_t cells = (side - 1) * (side - 1);
    countLine(out, f, 2 * uint64_t {cells});
    uint32_t written = 0;
    for (uint32_t y = 0; y + 1 < side; ++y) {
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x;
            const uint32_t triangles[2][3] = {{a, a + 1, a + side}, {a + 1, a + side + 1, a + side}};
            for (const auto& t : triangles) {
                if (written % f.rowsPerLine == 0)
                    out.put(f.indent);
                out.put("3;");
                for (int c = 0; c < 3; ++c) {
                    out.integer(t[c]);
                    out.put(c < 2 ? "," : ";");
                }
                ++written;
                out.put(written < 2 * cells ? "," : ";");
                out.put(written % f.rowsPerLine == 0 || written == 2 * cells ? f.lineEnd : " ");
            }
        }
    }
}

}  // namespace

const char* nameOf(ExporterStyle style)
{
    return style == ExporterStyle::FixedSixDecimals ? "exporter %.6f" : "exporter mix";
}

namespace {

std::string textOfSide(uint32_t side, size_t reserve, const Format& f)
{
    const uint32_t vertices = side * side;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::vector<float> heights(vertices);
    for (float& h : heights)
        h = jitter(random);
    auto grid = [side](uint32_t v, int axis) {
        return static_cast<double>(axis == 0 ? v % side : v / side) / static_cast<double>(side - 1);
    };

    Text out(reserve);
    line(out, f, "xof 0302txt 0064");
    line(out, f, "Material grid {");
    line(out, f, " 0.800000;0.800000;0.800000;1.000000;;");
    line(out, f, " 8.000000; 0.000000;0.000000;0.000000;; 0.000000;0.000000;0.000000;;");
    line(out, f, " TextureFilename { \"grid.png\"; }");
    line(out, f, "}");
    line(out, f, "Frame Root {");
    line(out, f, " Mesh grid {");
    countLine(out, f, vertices);
    rows(out, f, f.position, vertices, 3, [&](uint32_t v, int c) {
        const double u = grid(v, 0), w = grid(v, 1);
        return c == 0 ? u * 10 - 5 : c == 1 ? 0.25 * std::sin(6 * u) * std::cos(5 * w) + heights[v] : w * 10 - 5;
    });
    faces(out, f, side);
    line(out, f, "  MeshNormals {");
    countLine(out, f, vertices);
    rows(out, f, f.normal, vertices, 3, [&](uint32_t v, int c) {
        const double n[3] = {heights[v], 1, -heights[v]};
        return n[c] / std::sqrt(1 + 2 * static_cast<double>(heights[v]) * heights[v]);
    });
    faces(out, f, side);
    line(out, f, "  }");
    line(out, f, "  MeshTextureCoords {");
    countLine(out, f, vertices);
    rows(out, f, f.texCoord, vertices, 2, [&](uint32_t v, int c) { return grid(v, c); });
    line(out, f, "  }");
    line(out, f, "  MeshMaterialList { 1; 1; 0;; { grid } }");
    line(out, f, " }");
    line(out, f, "}");
    return out.take();
}

}  // namespace

std::string exporterText(size_t bytes, ExporterStyle style)
{
    const Format f = formatOf(style);
    constexpr uint32_t kProbe = 64;
    const double perVertex = static_cast<double>(textOfSide(kProbe, 0, f).size()) / (kProbe * kProbe);
    const auto side = static_cast<uint32_t>(std::max(2.0, std::sqrt(static_cast<double>(bytes) / perVertex)));
    return textOfSide(side, bytes + bytes / 8, f);
}

}  // namespace bench
