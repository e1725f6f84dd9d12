// Shapes, gradients and lighting for the generated pictures (anti-aliased, in pixels).
#pragma once

#include "common/image.h"

#include <functional>

namespace assetgen
{

// Calls shade(x, y) for every pixel and stores the result.
void Fill(Image& img, const std::function<Rgba(int x, int y)>& shade);
void FillRect(Image& img, float x0, float y0, float x1, float y1, const Rgba& c);
void FillCircle(Image& img, float cx, float cy, float r, const Rgba& c);
void StrokeCircle(Image& img, float cx, float cy, float r, float width, const Rgba& c);
void FillRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, const Rgba& c);
void StrokeRoundRect(Image& img, float x0, float y0, float x1, float y1, float radius, float width,
                     const Rgba& c);
void DrawLine(Image& img, float x0, float y0, float x1, float y1, float width, const Rgba& c);
void FillPolygon(Image& img, const float* xy, int points, const Rgba& c);

// Signed distance of (px, py) to a rounded rectangle (negative inside).
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float r);

// Vertical gradient between two colours over the rows y0..y1 of the rectangle.
void VerticalGradient(Image& img, int x0, int y0, int x1, int y1, const Rgba& top,
                      const Rgba& bottom);

// A glossy panel: rounded body with a vertical gradient, a light rim and a top highlight.
struct PanelStyle
{
    Rgba top, bottom, rim, glow;
    float radius = 10;
    float rimWidth = 2;
};
void DrawPanel(Image& img, float x0, float y0, float x1, float y1, const PanelStyle& s);

// Lights a height field (0..1 per pixel) from the upper left and multiplies the image by it.
void ApplyRelief(Image& img, const std::vector<float>& height, float strength, float ambient);

// Multiplies rgb by 1 + amount * (noise - 0.5): subtle grain.
void AddGrain(Image& img, uint32_t seed, float amount, float scale = 1.0f);

} // namespace assetgen
