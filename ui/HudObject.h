// The building block of every HUD picture: a screen-space rectangle textured with a window of
// a texture (turned a quarter or mirrored), with a colour and a visible flag; and the knock-out
// gauge, an untextured bar that grows from its base towards the share of the cube cleared,
// red below the stage's target and green from it. Both draw in the 640 x 480 frame of
// Text::BeginRender.
#pragma once

#include "engine/attrs.h"
#include "engine/core.h"

namespace eng {
class VisualContext;
}

class HudObject {
public:
    // Texture window orientations.
    enum Orientation {
        AS_IS = 0,
        QUARTER_TURN = 1,        // the window's u runs down the rectangle, v from right to left
        OTHER_QUARTER_TURN = 2,  // u runs up the rectangle, v from left to right
        MIRROR_LEFT_RIGHT = 3,
        MIRROR_TOP_BOTTOM = 4,
    };

    HudObject() = default;
    // Not virtual: HUD objects are members of their owners, never deleted through a base.
    ~HudObject();
    HudObject(const HudObject&) = delete;
    HudObject& operator=(const HudObject&) = delete;

    // (Re)builds the rectangle at (x, y) (its top-left corner, y down), white, textured with
    // the window (u, v, du, dv) of texture (v at the window's top edge; dv is negative).
    void CreateBox(float x, float y, float width, float height, eng::TextureBindAttr* texture, float u, float v,
                   float du, float dv, int orientation);
    // Rewrites the texture coordinates only; an orientation outside 0-4 leaves them as they are.
    void SetUV(float u, float v, float du, float dv, int orientation);
    void SetColour(float r, float g, float b, float a);
    // Applies the display list when visible (and built).
    virtual void Render(eng::VisualContext* context);

    bool IsBuilt() const { return m_displayList.Get() != nullptr; }
    eng::GeometryAttr* GetGeometry() const { return m_geometry.Get(); }
    eng::ColorAttr* GetColourAttr() const { return m_colour.Get(); }

    bool visible = true;

protected:
    eng::Ref<eng::DisplayListAttr> m_displayList;
    eng::Ref<eng::ColorAttr> m_colour;
    eng::Ref<eng::GeometryAttr> m_geometry;
};

class HudKnockout : public HudObject {
public:
    // The empty red gauge: its base on y + height, full at y.
    void Create(float x, float y, float width, float height);
    // Moves the bar towards value at 50 percent a second; a bar within 1 of the value rests.
    // The colour follows the value against the target, in frames where the bar moves.
    void Update(float dt);
    // Untextured: texturing goes off for the bar and back on after it.
    void Render(eng::VisualContext* context) override;

    float left = 0, right = 0;
    float bottom = 0;
    float height = 0;
    bool green = false;
    float value = 0;    // percent, where the bar is heading (written by the game)
    float shown = 0;    // percent, where the bar stands
    float target = 70;  // percent from which the bar is green (written by the game)
};
