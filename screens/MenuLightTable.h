// The main menu's pad picture in one table, read by the game's menu display and by the tools
// that paint for it: each light's quad on the 640 x 480 screen and its window of
// igb/lights.png, the button or lamp each light shows, and the analogue sticks. The disc
// builder paints the lit buttons into the windows; the movie builder paints the unlit pad with
// every button under its light and a well under each stick. Header only, with no game types,
// so that the tools can read it too.
#pragma once

#include <cmath>

// One light: its place in the 640 x 480 frame, then its window of igb/lights.png (dv
// negative: the window runs down from v). Each window has its quad's size in the 256 x 256
// picture, so a pixel of the picture is a pixel of the screen.
struct MenuLightRow {
    float x, y, w, h, u, v, du, dv;
};

// What a light shows, in screen pixels (y down): a round button (centre x0, y0, radius r), a
// bean (the segment x0, y0 to x1, y1 widened by r), or a D-pad arm (from the cross's centre
// x0, y0 to the arm's end x1, y1, half width r).
struct MenuLightShape {
    enum Kind { kRound, kBean, kArm };
    Kind kind;
    float x0, y0, x1, y1, r;
};

inline constexpr int kMenuLightCount = 15;
inline constexpr int kMenuFirstListLamp = 9;
inline constexpr int kMenuListLamps = 6;

// Rows 0-3 A, Y, X, B; 4 START; 5-8 D-pad left, right, up, down; 9-14 list positions 0-5.
inline constexpr MenuLightRow kMenuLightData[kMenuLightCount] = {
    {485, 310, 72, 61, 0, 1, 0.2812f, -0.2383f},              // A
    {486, 296, 49, 33, 0.4375f, 1, 0.1914f, -0.1289f},        // Y
    {524, 308, 43, 40, 0.6289f, 1, 0.1680f, -0.1562f},        // X
    {472, 339, 40, 39, 0.2812f, 1, 0.1562f, -0.1523f},        // B
    {275, 359, 97, 95, 0, 0.7617f, 0.3789f, -0.3711f},        // START
    {136, 361, 50, 50, 0.1992f, 0.3906f, 0.1953f, -0.1953f},  // D-pad left
    {136, 362, 50, 50, 0, 0.3906f, 0.1953f, -0.1953f},        // D-pad right
    {136, 361, 50, 50, 0.3984f, 0.3906f, 0.1953f, -0.1953f},  // D-pad up
    {136, 361, 50, 50, 0.5977f, 0.3906f, 0.1953f, -0.1953f},  // D-pad down
    {209, 349, 37, 34, 0.3789f, 0.7109f, 0.1445f, -0.1328f},  // list position 0
    {244, 336, 37, 34, 0.7969f, 0.8438f, 0.1445f, -0.1328f},  // 1
    {284, 329, 35, 34, 0.6602f, 0.8438f, 0.1367f, -0.1328f},  // 2
    {323, 329, 37, 34, 0.5156f, 0.8438f, 0.1445f, -0.1328f},  // 3
    {362, 336, 35, 34, 0.3789f, 0.8438f, 0.1367f, -0.1328f},  // 4
    {401, 351, 28, 30, 0.7969f, 1, 0.1094f, -0.1172f},        // 5
};

// The names the disc builder gives the windows.
inline constexpr const char* kMenuLightNames[kMenuLightCount] = {
    "A",        "Y",      "X",      "B",      "START",  "pad left", "pad right", "pad up",
    "pad down", "list 0", "list 1", "list 2", "list 3", "list 4",   "list 5"};

// The D-pad's cross: every arm starts at its centre.
inline constexpr float kMenuPadCrossX = 161, kMenuPadCrossY = 386, kMenuPadArm = 21, kMenuPadArmHalf = 7;

// Each shape lies inside its quad, with room for the light's glow where the quad allows.
inline constexpr MenuLightShape kMenuLightShapes[kMenuLightCount] = {
    {MenuLightShape::kRound, 521, 342, 0, 0, 17},        // A: the big round button
    {MenuLightShape::kBean, 498, 316, 521, 310, 6},      // Y: above A
    {MenuLightShape::kBean, 549, 318, 551, 338, 6},      // X: right of A
    {MenuLightShape::kRound, 487, 355, 0, 0, 10},        // B: below left of A
    {MenuLightShape::kRound, 323.5f, 406.5f, 0, 0, 10},  // START
    {MenuLightShape::kArm, kMenuPadCrossX, kMenuPadCrossY, kMenuPadCrossX - kMenuPadArm, kMenuPadCrossY,
     kMenuPadArmHalf},
    {MenuLightShape::kArm, kMenuPadCrossX, kMenuPadCrossY, kMenuPadCrossX + kMenuPadArm, kMenuPadCrossY,
     kMenuPadArmHalf},
    {MenuLightShape::kArm, kMenuPadCrossX, kMenuPadCrossY, kMenuPadCrossX, kMenuPadCrossY - kMenuPadArm,
     kMenuPadArmHalf},
    {MenuLightShape::kArm, kMenuPadCrossX, kMenuPadCrossY, kMenuPadCrossX, kMenuPadCrossY + kMenuPadArm,
     kMenuPadArmHalf},
    {MenuLightShape::kRound, 227.5f, 366, 0, 0, 9},  // list lamps: an arc over START
    {MenuLightShape::kRound, 262.5f, 353, 0, 0, 9},
    {MenuLightShape::kRound, 301.5f, 346, 0, 0, 9},
    {MenuLightShape::kRound, 341.5f, 346, 0, 0, 9},
    {MenuLightShape::kRound, 379.5f, 353, 0, 0, 9},
    {MenuLightShape::kRound, 415, 366, 0, 0, 8},
};

// Signed distance in pixels (negative inside) from a screen point to what a light shows: for
// an arm, the part of it that lights, from a third of the way out to near its end.
inline float MenuLightShapeDistance(const MenuLightShape& s, float x, float y) {
    if (s.kind == MenuLightShape::kRound) return std::hypot(x - s.x0, y - s.y0) - s.r;
    float ax = s.x0, ay = s.y0, bx = s.x1, by = s.y1, r = s.r;
    if (s.kind == MenuLightShape::kArm) {
        ax = s.x0 + (s.x1 - s.x0) * 0.35f;
        ay = s.y0 + (s.y1 - s.y0) * 0.35f;
        bx = s.x1 - (s.x1 - s.x0) * 0.15f;
        by = s.y1 - (s.y1 - s.y0) * 0.15f;
        r -= 1;
    }
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = (px * dx + py * dy) / (dx * dx + dy * dy + 1e-9f);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - dx * t, py - dy * t) - r;
}

// The D-pad's whole cross, which every arm's light lies on (distance as above).
inline float MenuPadCrossDistance(float x, float y) {
    auto bar = [](float dx, float dy, float hx, float hy) {
        const float round = 3, qx = std::fabs(dx) - (hx - round), qy = std::fabs(dy) - (hy - round);
        const float ox = qx > 0 ? qx : 0, oy = qy > 0 ? qy : 0;
        return std::hypot(ox, oy) + std::fmin(std::fmax(qx, qy), 0.0f) - round;
    };
    const float dx = x - kMenuPadCrossX, dy = y - kMenuPadCrossY;
    return std::fmin(bar(dx, dy, kMenuPadArm, kMenuPadArmHalf), bar(dx, dy, kMenuPadArmHalf, kMenuPadArm));
}

// The analogue sticks the menu shows as models: the camera sits at the origin looking along +Z
// with this field of view across the screen's width; each stick turns about its pivot and at
// rest points its cap straight at the camera, kMenuStickLength nearer than the pivot.
inline constexpr float kMenuStickFieldOfView = 50, kMenuStickNear = 20, kMenuStickFar = 30;
inline constexpr float kMenuStickLength = 1.05f;
struct MenuStick {
    float x, y, z;  // the pivot, before the menu scales y by the screen's height / 480
    float capRadius;
    float maxDegrees;  // the tilt at full deflection
};
inline constexpr MenuStick kMenuGreyStick{6.9f, -3.45f, 25.0f, 0.75f, 20};
inline constexpr MenuStick kMenuYellowStick{-5.7f, -5.4f, 25.0f, 0.55f, 30};

// Where a point of the sticks' space lands on the 640 x 480 screen (y down). The camera's +X
// is the screen's left.
inline void MenuStickSpaceToScreen(float x, float y, float z, float& sx, float& sy) {
    const float pixels = 320.0f / (z * std::tan(kMenuStickFieldOfView * 0.5f * 3.14159265f / 180.0f));
    sx = 320.0f - x * pixels;
    sy = 240.0f - y * pixels;
}

// The drum's centre line (y at scale 1); its rows turn 100 pixels about it, the outer rows
// leaving the band of the pad.
inline constexpr float kMenuDrumY = 190;
