// Lines, outlines and the flood fill of indexed images.

#include <algorithm>
#include <vector>

#include "kernel/image/indexed_image.h"
#include "kernel/image/line_walk.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/pattern.h"

namespace kernel {

namespace {

constexpr int solid = 2000;

}  // namespace

void IndexedImage::draw_line(int x0, int y0, int x1, int y1, std::uint8_t colour, int width, int dash)
{
    // A dash below 1 would draw nothing of any period; leave before dividing by it.
    if (dash < 1)
        return;
    walk_line(x0, y0, x1, y1, width, this->width(), height(), [&](int x, int y, std::int64_t index) {
        const bool drawn = index % (2 * std::int64_t{dash}) < dash;
        if (drawn && x >= 0 && x < this->width() && y >= 0 && y < height()) {
            const int r = stored_row(y);
            if (colour == palette_index::add_one)
                put_pixel(x, r, static_cast<std::uint8_t>(get_pixel(x, r) + 1));
            else if (colour == palette_index::add_two)
                put_pixel(x, r, static_cast<std::uint8_t>(get_pixel(x, r) + 2));
            else
                put_pixel(x, r, colour);
        }
        return false;
    });
}

bool IndexedImage::line_hits_pixel(int x0, int y0, int x1, int y1) const
{
    return walk_line(x0, y0, x1, y1, 1, width(), height(), [&](int x, int y, std::int64_t) {
        return x >= 0 && x < width() && y >= 0 && y < height() &&
               get_pixel(x, stored_row(y)) != palette_index::transparent;
    });
}

bool IndexedImage::edge_hits_pixel(const PolyEdge& edge, Point2D p, int x, int y) const
{
    const int dx = x - p.x;
    const int dy = y - p.y;
    return line_hits_pixel(edge.lab_vertex.x + dx, edge.lab_vertex.y + dy, edge.lab_next_vertex.x + dx,
                           edge.lab_next_vertex.y + dy);
}

bool IndexedImage::polycurve_hits_pixel(const PolyCurve& curve, Point2D p, int x, int y) const
{
    return std::ranges::any_of(curve.edges(), [&](const PolyEdge& edge) { return edge_hits_pixel(edge, p, x, y); });
}

void IndexedImage::draw_edge_line(const PolyEdge& edge, std::uint8_t colour)
{
    draw_line(edge.lab_second_point.x, edge.lab_second_point.y, edge.lab_next_second_point.x,
              edge.lab_next_second_point.y, colour, 1, solid);
}

void IndexedImage::draw_edge_thick(const PolyEdge& edge, std::uint8_t colour)
{
    draw_line(edge.lab_vertex.x, edge.lab_vertex.y, edge.lab_next_vertex.x, edge.lab_next_vertex.y, colour, 5, solid);
}

void IndexedImage::draw_polycurve(const PolyCurve& curve, std::uint8_t colour)
{
    const int count = curve.line_count() > 0 ? std::min(curve.line_count(), curve.edge_count()) : curve.edge_count();
    for (int i = 0; i < count; ++i)
        draw_edge_line(curve.edge(i), colour);
}

void IndexedImage::draw_polycurve_thick(const PolyCurve& curve, std::uint8_t colour)
{
    for (const PolyEdge& edge : curve.edges())
        draw_edge_thick(edge, colour);
}

void IndexedImage::fill_polycurve(const PolyCurve& curve, std::uint8_t outline_colour, std::uint8_t fill,
                                  const Pattern* pattern)
{
    draw_polycurve(curve, outline_colour);
    if (curve.edge_count() == 0)
        return;
    const PolyEdge& first = curve.edge(0);
    const Point2D s = first.lab_second_point;
    const Point2D t = first.lab_next_second_point;
    const Point2D seed{(s.x + t.x - first.cosine.scale(3)) / 2, (s.y + t.y - first.sine.scale(3)) / 2};
    if (seed.x < 0 || seed.x >= width() || seed.y < 0 || seed.y >= height())
        return;

    // A filled pixel may keep the transparent index (a fill or pattern cell of
    // 234), so each pixel is filled at most once or the fill would never end.
    std::vector<bool> filled(static_cast<std::size_t>(width()) * height());
    auto open = [&](int x, int r) {
        return get_pixel(x, r) == palette_index::transparent && !filled[static_cast<std::size_t>(r) * width() + x];
    };
    std::vector<Point2D> seeds{seed};
    while (!seeds.empty()) {
        const Point2D p = seeds.back();
        seeds.pop_back();
        if (!open(p.x, p.y))
            continue;
        int left = p.x;
        int right = p.x;
        while (left > 0 && open(left - 1, p.y))
            --left;
        while (right < width() - 1 && open(right + 1, p.y))
            ++right;
        std::uint8_t* line = row(p.y);
        if (pattern)
            pattern->fill_span(line + left, right - left + 1, left, p.y);
        else
            std::fill(line + left, line + right + 1, fill);
        std::fill(filled.begin() + static_cast<std::ptrdiff_t>(p.y) * width() + left,
                  filled.begin() + static_cast<std::ptrdiff_t>(p.y) * width() + right + 1, true);
        for (int r : {p.y + 1, p.y - 1}) {
            if (r < 0 || r >= height())
                continue;
            for (int x = left; x <= right; ++x)
                if (open(x, r) && (x == left || !open(x - 1, r)))
                    seeds.push_back({x, r});
        }
    }
}

}  // namespace kernel
