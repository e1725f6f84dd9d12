/*
 * Rasterizes shapes, gradients and lighting into an Image with float RGBA pixels. Each shape
 * function hands FillShape a bounding box and a signed distance in pixels; FillShape turns that
 * distance into coverage and blends through BlendPixel. DrawPanel uses the same distance and
 * coverage but works out a new colour per pixel, so it runs its own loop. Fill overwrites pixels,
 * while ApplyRelief and AddGrain scale the rgb already there and leave alpha alone, so they belong
 * after the drawing they should affect.
 */
#include "common/draw.h"

#include "common/noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen
{

void Fill(Image& img, const std::function<Rgba(int x, int y)>& shade)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.At(x, y) = shade(x, y);
}

// Coverage from a signed distance (pixels), one-pixel smooth edge.
static float Coverage(float d)
{
    // The ramp is centred on the outline: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Blends c into the pixels of the box by the coverage of dist. The box must enclose the whole
// shape, strokes included, because pixels beyond it are not tested.
template <typename Dist>
static void FillShape(Image& img, float x0, float y0, float x1, float y1, const Rgba& c, Dist dist)
{
    // The extra pixel per side leaves room for the half-pixel soft edge outside the outline.
    // Clipping a box that lies wholly off the image gives an empty range, so nothing is drawn.
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(img.width - 1, int(std::ceil(x1)) + 1);
    int iy1 = std::min(img.height - 1, int(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
        {
            // Distances are taken at pixel centres, so pixel 0 is tested at 0.5.
            float k = Coverage(dist(x + 0.5f, y + 0.5f));
            if (k > 0)
                BlendPixel(img, x, y, c, k);
        }
}

void FillRect(Image& img, float x0, float y0, float x1, float y1, const Rgba& c)
{
    // The largest of the four side distances is negative only when the point is inside all sides.
    FillShape(img, x0, y0, x1, y1, c,
              [&](float px, float py)
              { return std::max(std::max(x0 - px, px - x1), std::max(y0 - py, py - y1)); });
}

void FillCircle(Image& img, float cx, float cy, float r, const Rgba& c)
{
    FillShape(img, cx - r, cy - r, cx + r, cy + r, c,
              [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
}

void StrokeCircle(Image& img, float cx, float cy, float r, float width, const Rgba& c)
{
    float h = width * 0.5f;
    // The distance to the circle line less half the width gives a ring: r = 10 and width = 4 cover
    // radii 8 to 12.
    FillShape(img, cx - r - h, cy - r - h, cx + r + h, cy + r + h, c,
              [&](float px, float py) { return std::fabs(std::hypot(px - cx, py - cy) - r) - h; });
}

float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r)
{
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the inner box that remains after shrinking by r; the final subtraction of r
    // grows it back with round corners. For a 20 by 10 box at the origin with r = 3 they are 7 and
    // 2, and the point (20, 5) gives qx = 3, qy = -2 and a distance of 0.
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The first term measures outside the inner box and the second inside it; at least one of them
    // is zero.
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

void FillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, const Rgba& c)
{
    FillShape(img, x0, y0, x1, y1, c,
              [&](float px, float py)
              { return RoundRectDistance(px, py, x0, y0, x1, y1, radius); });
}

void StrokeRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, float width,
                     const Rgba& c)
{
    float h = width * 0.5f;
    // The box grows by h because the stroke lies half inside and half outside the outline.
    FillShape(img, x0 - h, y0 - h, x1 + h, y1 + h, c,
              [&](float px, float py)
              { return std::fabs(RoundRectDistance(px, py, x0, y0, x1, y1, radius)) - h; });
}

void DrawLine(Image& img, float x0, float y0, float x1, float y1, float width, const Rgba& c)
{
    float h = width * 0.5f;
    // The lower bound on the squared length keeps the division defined when both ends coincide; t
    // is then 0 and a round dot of diameter width is drawn.
    float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-6f, dx * dx + dy * dy);
    FillShape(img, std::min(x0, x1) - h, std::min(y0, y1) - h, std::max(x0, x1) + h,
              std::max(y0, y1) + h, c,
              [&](float px, float py)
              {
                  // Clamping the projection to the segment measures points past an end from that
                  // end, which gives round caps.
                  float t = std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0f, 1.0f);
                  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - h;
              });
}

// Reads n points as x, y pairs. The distance is that to the nearest edge and the sign comes from
// the even-odd rule, so areas enclosed twice stay empty. With n = 0 the bounds stay inverted and
// nothing is drawn.
void FillPolygon(Image& img, const float* xy, int n, const Rgba& c)
{
    float minx = 1e9f, miny = 1e9f, maxx = -1e9f, maxy = -1e9f;
    for (int i = 0; i < n; ++i)
    {
        minx = std::min(minx, xy[2 * i]);
        maxx = std::max(maxx, xy[2 * i]);
        miny = std::min(miny, xy[2 * i + 1]);
        maxy = std::max(maxy, xy[2 * i + 1]);
    }
    FillShape(img, minx, miny, maxx, maxy, c,
              [&](float px, float py)
              {
                  float d = 1e9f;
                  bool inside = false;
                  // j trails i and starts at the last point, so the closing edge is included.
                  for (int i = 0, j = n - 1; i < n; j = i++)
                  {
                      float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                      float ex = xi - xj, ey = yi - yj;
                      float t = std::clamp(((px - xj) * ex + (py - yj) * ey) /
                                               std::max(1e-6f, ex * ex + ey * ey),
                                           0.0f, 1.0f);
                      d = std::min(d, std::hypot(px - (xj + t * ex), py - (yj + t * ey)));
                      // The first test holds only for edges that span the row py, which rules out
                      // horizontal ones before the division by yj - yi.
                      if (((yi > py) != (yj > py)) && (px < (xj - xi) * (py - yi) / (yj - yi) + xi))
                          inside = !inside;
                  }
                  return inside ? -d : d;
              });
}

void VerticalGradient(Image& img, int x0, int y0, int x1, int y1, const Rgba& top,
                      const Rgba& bottom)
{
    for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    {
        // Rows run from y0 up to but not including y1, and the last one gets exactly bottom: y0 =
        // 0 and y1 = 5 give 0, 0.25, 0.5, 0.75 and 1. Using the unclipped y0 keeps the gradient in
        // place when the image cuts the rectangle.
        float t = y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0;
        Rgba c = Mix(top, bottom, t);
        for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x)
            BlendPixel(img, x, y, c);
    }
}

void DrawPanel(Image& img, float x0, float y0, float x1, float y1, const PanelStyle& s)
{
    for (int y = std::max(0, int(y0) - 1); y < std::min(img.height, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0) - 1); x < std::min(img.width, int(x1) + 1); ++x)
        {
            float px = x + 0.5f, py = y + 0.5f;
            float d = RoundRectDistance(px, py, x0, y0, x1, y1, s.radius);
            float k = Coverage(d);
            if (k <= 0)
                continue;
            float t = (py - y0) / std::max(1.0f, y1 - y0);
            Rgba c = Mix(s.top, s.bottom, t);
            // Soft glass highlight over the upper half.
            float hl = std::clamp(1.0f - t * 2.2f, 0.0f, 1.0f);
            c = Mix(c, s.glow, hl * 0.45f * s.glow.a);
            // The highlight may change only the colour, so the alpha of the body gradient is put
            // back.
            c.a = Mix(s.top, s.bottom, t).a;
            // Rim.
            float rim = Coverage(std::fabs(d + s.rimWidth * 0.5f) - s.rimWidth * 0.5f);
            c = Mix(c, {s.rim.r, s.rim.g, s.rim.b, 1}, rim * s.rim.a);
            if (rim * s.rim.a > 0)
                c.a = std::max(c.a, rim * s.rim.a);
            // The outer edge coverage is applied last, so body, highlight and rim share one smooth
            // outline.
            BlendPixel(img, x, y, c, k);
        }
}

void ApplyRelief(Image& img, const std::vector<float>& h, float strength, float ambient)
{
    const int w = img.width, hh = img.height;
    auto H = [&](int x, int y)
    {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, hh - 1);
        return h[size_t(y) * w + x];
    };
    // Points to the upper left and towards the viewer, as y grows downwards; its length is close
    // to 1.
    const float lx = -0.55f, ly = -0.6f, lz = 0.58f;
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < w; ++x)
        {
            float nx = (H(x - 1, y) - H(x + 1, y)) * strength;
            float ny = (H(x, y - 1) - H(x, y + 1)) * strength;
            float nz = 1;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            float lit = std::max(0.0f, (nx * lx + ny * ly + nz * lz) / len);
            // Dividing by lz leaves flat ground unchanged: there lit equals lz and k is 1. Slopes
            // facing the light can exceed 1, hence the clamps below.
            float k = ambient + (1 - ambient) * lit / lz;
            Rgba& p = img.At(x, y);
            p.r = std::clamp(p.r * k, 0.0f, 1.0f);
            p.g = std::clamp(p.g * k, 0.0f, 1.0f);
            p.b = std::clamp(p.b * k, 0.0f, 1.0f);
        }
}

void AddGrain(Image& img, uint32_t seed, float amount, float scale)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
        {
            // At scale 1 each pixel has its own hash; a larger scale stretches the grain over
            // about that many pixels.
            float n = scale == 1.0f ? Hash2(x, y, seed) : ValueNoise(x / scale, y / scale, seed);
            float k = 1 + amount * (n - 0.5f);
            Rgba& p = img.At(x, y);
            p.r = std::clamp(p.r * k, 0.0f, 1.0f);
            p.g = std::clamp(p.g * k, 0.0f, 1.0f);
            p.b = std::clamp(p.b * k, 0.0f, 1.0f);
        }
}

} // namespace assetgen
