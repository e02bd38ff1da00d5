// Painting movie frames: a float RGB canvas, tileable noise, anti-aliased shapes, text masks,
// and the conversion to the Y, U, V planes the game's player turns back into these colours.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/moviegen/Thp.h"

namespace moviegen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }
inline Rgb Hex(uint32_t c) {
    return {float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f};
}
inline float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
constexpr float kPi = 3.14159265358979f;

struct Rect {
    int x = 0, y = 0, w = 640, h = 480;  // y from the top
};

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgb& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Rgb& At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    void Fill(Rgb c) { std::fill(px_.begin(), px_.end(), c); }
    // Blends c over the pixel by coverage a.
    void Blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        Rgb& p = At(x, y);
        p = Mix(p, c, a > 1 ? 1 : a);
    }
    void Add(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Rgb& p = At(x, y);
        p = p + c;
    }
    // Darkens rows y0..y1 of rect by factor k (soft edges of feather pixels): the bands texts sit on.
    void DarkBand(const Rect& r, float y0, float y1, float k, float feather);
    // Y, U, V for the game's conversion (so the game shows these colours), dithered.
    void ToYuv(YuvPicture& out, uint32_t seed) const;

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// Tileable value noise: the lattice wraps every period cells in x and in y (powers of two).
// Sum of octaves (each doubles frequency and period), about 0..1. The lattices are made once
// per seed and period and shared by every thread.
float Fbm(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c);
float HashUnit(uint32_t a, uint32_t b, uint32_t c);  // 0..1

// Coverage of a convex or concave polygon (points in pixels), anti-aliased by 4x4 samples.
void FillPolygon(Canvas& c, const std::vector<std::pair<float, float>>& points, Rgb colour, float alpha = 1);
void FillCircle(Canvas& c, float cx, float cy, float radius, Rgb colour, float alpha = 1);
// A soft glow: colour added with a gaussian falloff.
void Glow(Canvas& c, float cx, float cy, float radius, Rgb colour);

// Text as a coverage mask (DejaVu Sans Bold), centred on (cx, baseline y).
struct TextMask {
    int w = 0, h = 0, left = 0, top = 0;  // placement on the canvas
    std::vector<float> a;
};
TextMask RenderText(const std::string& text, int pixelHeight, float cx, float baselineY, float letterSpacing = 0);
void DrawMask(Canvas& c, const TextMask& m, Rgb colour, float alpha);
void SetFontPath(const std::string& path);

}  // namespace moviegen
