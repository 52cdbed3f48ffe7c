/*
 * Turns a rig's pictures into RGBA bytes, one picture alone or a whole sheet. imageOf paints a
 * picture's shapes in their listed order onto floating-point pixels and adds the outline last;
 * copyInto then rounds the result into a page of bytes. For a sheet, layoutRigSheet has to run
 * first: it tries ever wider pages through packRows and records a place per picture index, which
 * paintRigSheet uses to put each picture where it belongs.
 */
#include "tools/content/RigPainter.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Samples per pixel along each axis: the edges are smoothed by counting covered samples.
constexpr int kSamples = 4;
// Kept free along the page's edges as well, which is why packRows starts at it and asks for
// picture.width + 2 * kGap.
constexpr int kGap = 2;

struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha pixels of one picture, painted shape over shape.
class PictureImage {
public:
    PictureImage(int width, int height)
        : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height)
    {
    }

    void paint(const RigShape& shape)
    {
        float left = shape.x, top = shape.y, right = shape.x + shape.width, bottom = shape.y + shape.height;
        if (shape.kind == RigShapeKind::kPolygon || shape.kind == RigShapeKind::kLine) {
            // The box starts inside out so that the first point sets all four sides. It comes from
            // the points, widened by the radius, because these kinds are not described by x, y,
            // width and height.
            left = top = RigLimits::kMagnitude;
            right = bottom = -RigLimits::kMagnitude;
            for (const RigPoint& point : shape.points) {
                left = std::min(left, point.x - shape.radius);
                top = std::min(top, point.y - shape.radius);
                right = std::max(right, point.x + shape.radius);
                bottom = std::max(bottom, point.y + shape.radius);
            }
        }
        // The whole pixels the shape's box touches, within the picture.
        auto span = [](float low, float high, int size) {
            return std::make_pair(std::max(0, static_cast<int>(std::floor(low))),
                                  std::min(size, static_cast<int>(std::ceil(high))));
        };
        const auto [x0, x1] = span(left, right, m_width);
        const auto [y0, y1] = span(top, bottom, m_height);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                float covered = 0;
                for (int j = 0; j < kSamples; ++j) {
                    for (int i = 0; i < kSamples; ++i) {
                        // Samples sit at the centres of a 4 by 4 grid, at 0.125, 0.375, 0.625 and
                        // 0.875. A rectangle over the left half of a pixel catches 8 of 16, so it
                        // is laid at coverage 0.5.
                        covered += weightAt(shape, x + (i + 0.5f) / kSamples, y + (j + 0.5f) / kSamples);
                    }
                }
                lay(at(x, y), shape.colour, covered / (kSamples * kSamples));
            }
        }
    }

    // A pixel-wide rim of the colour round everything painted, under it.
    void outline(const RigColour& colour)
    {
        // A second buffer is needed because each rim reads its neighbours' painted alpha; writing
        // in place would let the rim spread from pixel to pixel.
        std::vector<Pixel> outlined(m_pixels.size());
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                float rim = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < m_width && ny < m_height) {
                            // The strongest alpha of the pixel and its neighbours, diagonals
                            // included, so a half-covered edge gives a softer rim.
                            rim = std::max(rim, at(nx, ny).a);
                        }
                    }
                }
                Pixel& pixel = outlined[static_cast<size_t>(y) * m_width + x];
                lay(pixel, colour, rim);
                const Pixel& painted = at(x, y);
                lay(pixel, painted, painted.a);
            }
        }
        m_pixels.swap(outlined);
    }

    // Copies the picture into an RGBA page of pageWidth pixels a row at (left, top).
    void copyInto(std::vector<uint8_t>& page, int pageWidth, int left, int top) const
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const Pixel& pixel = m_pixels[static_cast<size_t>(y) * m_width + x];
                uint8_t* out = &page[(static_cast<size_t>(top + y) * pageWidth + left + x) * 4];
                const float channels[] = {pixel.r, pixel.g, pixel.b, pixel.a};
                for (int c = 0; c < 4; ++c) {
                    out[c] = static_cast<uint8_t>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
                }
            }
        }
    }

private:
    Pixel& at(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Pixel& at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    static void lay(Pixel& pixel, const RigColour& colour, float coverage)
    {
        // Coverage and the colour's own alpha both thin the paint: coverage 0.5 of alpha 128 gives
        // about 0.25.
        lay(pixel, Pixel{colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0}, coverage * colour.a / 255.0f);
    }

    // The colour at opacity alpha over the pixel.
    static void lay(Pixel& pixel, const Pixel& colour, float alpha)
    {
        // Also keeps total above 0: with alpha 0 on a transparent pixel the divisions below would
        // be 0 by 0.
        if (alpha <= 0) {
            return;
        }
        // What still shows of the old pixel. Half-opaque paint on a half-opaque pixel leaves 0.25
        // of it, so total is 0.75 and the new colour weighs two thirds.
        const float below = pixel.a * (1 - alpha);
        const float total = alpha + below;
        pixel.r = (colour.r * alpha + pixel.r * below) / total;
        pixel.g = (colour.g * alpha + pixel.g * below) / total;
        pixel.b = (colour.b * alpha + pixel.b * below) / total;
        pixel.a = total;
    }

    // How much of the shape the sample point holds: 0 or 1, or between for a glow.
    static float weightAt(const RigShape& shape, float u, float v)
    {
        switch (shape.kind) {
            case RigShapeKind::kRect: {
                if (u < shape.x || v < shape.y || u > shape.x + shape.width || v > shape.y + shape.height) {
                    return 0;
                }
                // A radius larger than half the shorter side is cut to that half, so the corner
                // arcs cannot overlap.
                const float r = std::min(shape.radius, std::min(shape.width, shape.height) / 2);
                // dx and dy are distances past the rectangle shrunk by r on each side, so only
                // samples near a corner have both. On a 10 by 10 rectangle at 0,0 with r 3, the
                // sample 1,1 gives 2 and 2, and 8 is within 9; 0.5,0.5 gives 12.5 and is outside.
                const float dx = std::max({shape.x + r - u, 0.0f, u - (shape.x + shape.width - r)});
                const float dy = std::max({shape.y + r - v, 0.0f, v - (shape.y + shape.height - r)});
                return dx * dx + dy * dy <= r * r + 1e-4f ? 1.0f : 0.0f;
            }
            case RigShapeKind::kEllipse:
            case RigShapeKind::kGlow: {
                // Scaled so that the ellipse becomes a circle of radius 1; both sides must be
                // above 0, which the reader's sizeOf ensures.
                const float nx = (u - shape.x - shape.width / 2) / (shape.width / 2);
                const float ny = (v - shape.y - shape.height / 2) / (shape.height / 2);
                const float d = nx * nx + ny * ny;
                if (d > 1) {
                    return 0;
                }
                return shape.kind == RigShapeKind::kEllipse ? 1.0f : (1 - d) * (1 - d);
            }
            case RigShapeKind::kPolygon: {
                bool inside = false;
                const size_t n = shape.points.size();
                for (size_t i = 0, j = n - 1; i < n; j = i++) {
                    const RigPoint& a = shape.points[i];
                    const RigPoint& b = shape.points[j];
                    // Counts the edges to the right of the sample; an odd count means inside. The
                    // first test passes only edges whose ends lie on different sides of v, so
                    // level edges are skipped and the division is never by 0.
                    if ((a.y > v) != (b.y > v) && u < (b.x - a.x) * (v - a.y) / (b.y - a.y) + a.x) {
                        inside = !inside;
                    }
                }
                return inside ? 1.0f : 0.0f;
            }
            case RigShapeKind::kLine: {
                const RigPoint& a = shape.points[0];
                const RigPoint& b = shape.points[1];
                const float ex = b.x - a.x, ey = b.y - a.y;
                const float length = ex * ex + ey * ey;
                // length is the squared length, which is what this projection divides by. Clamping
                // t gives the line round ends, and a line whose ends coincide gets t 0 and paints
                // a disc.
                const float t = length > 0 ? std::clamp(((u - a.x) * ex + (v - a.y) * ey) / length, 0.0f, 1.0f) : 0;
                const float px = a.x + t * ex - u, py = a.y + t * ey - v;
                return px * px + py * py <= shape.radius * shape.radius ? 1.0f : 0.0f;
            }
        }
        return 0;
    }

    int m_width;
    int m_height;
    std::vector<Pixel> m_pixels;
};

PictureImage imageOf(const RigPicture& picture)
{
    PictureImage image(picture.width, picture.height);
    for (const RigShape& shape : picture.shapes) {
        image.paint(shape);
    }
    if (picture.outlined) {
        image.outline(picture.outline);
    }
    return image;
}

int powerOfTwoFrom(int side)
{
    return 1 << static_cast<int>(std::ceil(std::log2(static_cast<double>(std::max(side, 1)))));
}

// Rows of pictures, tallest first, on a page width wide: the height used, or -1 when a
// picture is wider than the page.
int packRows(const Rig& rig, int width, RigSheetLayout& layout)
{
    std::vector<size_t> order(rig.pictures.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Stable, so pictures of equal height keep their order in the rig.
    std::stable_sort(order.begin(), order.end(),
                     [&rig](size_t a, size_t b) { return rig.pictures[a].height > rig.pictures[b].height; });
    layout.places.assign(rig.pictures.size(), {});
    int x = kGap, y = kGap, rowHeight = 0;
    for (size_t index : order) {
        const RigPicture& picture = rig.pictures[index];
        if (picture.width + 2 * kGap > width) {
            return -1;
        }
        // On a page 32 wide, three pictures 10 wide go to x 2, x 14 and then a new row, because 26
        // + 10 + 2 passes 32.
        if (x + picture.width + kGap > width) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        layout.places[index] = {x, y};
        x += picture.width + kGap;
        rowHeight = std::max(rowHeight, picture.height);
    }
    return y + rowHeight + kGap;
}

}  // namespace

bool layoutRigSheet(const Rig& rig, RigSheetLayout& layout, std::string& error)
{
    for (int width = 32; width <= kRigMaxSheetSide; width *= 2) {
        // width is a power of two, so a height no larger than it also rounds up to at most width.
        // When no width works, places keeps the last try's values and the sizes are not set, so
        // use layout only after true.
        const int height = packRows(rig, width, layout);
        // The narrowest page that holds them all without being taller than wide.
        if (height > 0 && height <= width) {
            layout.width = width;
            layout.height = powerOfTwoFrom(height);
            return true;
        }
    }
    error = "its pictures do not fit a sheet of " + std::to_string(kRigMaxSheetSide) + " x " +
            std::to_string(kRigMaxSheetSide) + " pixels";
    return false;
}

std::vector<uint8_t> paintRigPicture(const RigPicture& picture)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(picture.width) * picture.height * 4);
    imageOf(picture).copyInto(pixels, picture.width, 0, 0);
    return pixels;
}

std::vector<uint8_t> paintRigSheet(const Rig& rig, const RigSheetLayout& layout)
{
    std::vector<uint8_t> page(static_cast<size_t>(layout.width) * layout.height * 4);
    // Places match pictures by index, so the layout must come from the same rig. Page bytes
    // outside the pictures stay 0, which is transparent.
    for (size_t i = 0; i < rig.pictures.size() && i < layout.places.size(); ++i) {
        imageOf(rig.pictures[i]).copyInto(page, layout.width, layout.places[i].x, layout.places[i].y);
    }
    return page;
}

}  // namespace art
