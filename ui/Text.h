// One line of glyph quads in one font, placed in the 640 x 480 screen frame (x right, y down;
// the position is the line's bottom-left corner), with a colour, a scale and an optional
// drift-and-fade for floating numbers. Texts come from one fixed pool: at most 100 live at once
// for the game, plus six kept back for the disc-error message, so that it shows even when the
// game has used every Text. Text::BeginRender and Text::EndRender bracket all 2-D drawing.
#pragma once

#include <cstddef>

#include "engine/core.h"
#include "engine/math.h"

namespace eng {
class BlendStateAttr;
class ColorAttr;
class DisplayListAttr;
class GeometryAttr;
class TextureBindAttr;
class TextureStateAttr;
}  // namespace eng
class Font;

class Text {
public:
    // Texts the game may hold at once, and the blocks kept back for the disc message.
    static constexpr int kPoolTexts = 100;
    static constexpr int kReservedTexts = 6;

    // The pool is static storage; Initialise makes it ready, Free reports Texts still alive
    // (their storage stays, so deleting them later is safe) and closes it once none are left.
    static void InitialiseTextPool();
    static void FreeTextPool();
    static int LiveTexts();  // game and reserved Texts alive now

    // While one of these lives, new Texts come from the kept-back blocks (the disc message).
    class ReservedBlocks {
    public:
        ReservedBlocks();
        ~ReservedBlocks();
        ReservedBlocks(const ReservedBlocks&) = delete;
        ReservedBlocks& operator=(const ReservedBlocks&) = delete;
    };

    // Null when the pool is exhausted (or not open): the new-expression then yields null and
    // constructs nothing.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // A Text of text at scale (scale 0 or below: 1); a null font is the default font.
    Text(const char* text, float scale, Font* font);
    // An empty Text with vertex storage for capacity characters. The scale argument is not
    // used: the Text draws at scale 1 until a SetText with a scale above 0.
    Text(int capacity, float scale, Font* font);
    virtual ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    bool IsVisible() const { return visible; }
    void Show() { visible = true; }
    void Hide() { visible = false; }

    // Rebuilds the glyph quads; a scale of 0 or below keeps the current one. Storage only
    // grows: a text no longer than the capacity allocates nothing.
    void SetText(const char* text, float scale);
    void SetColour(float r, float g, float b, float a);
    void SetPosition(const eng::Vec3f& p);
    // Ages, drifts and fades the Text once its age is 0 or more.
    void Update(float dt);
    void Render();

    eng::Vec4f GetColour() const;

    // 2-D drawing in the 640 x 480 frame: orthographic projection, no depth test, culling or
    // lighting, blending and texturing on. EndRender restores 3-D drawing.
    static void BeginRender();
    static void EndRender();

    bool expiring = true;
    bool visible = false;
    eng::Vec3f position{0, 0, 0};
    eng::Vec3f velocity{0, -8, 0};
    float age = -1.0f;
    float lifetime = 2.0f;
    float scale = 1.0f;
    int length = 0;
    float width = 0.0f;
    float height = 0.0f;
    int capacity = 0;
    Font* font = nullptr;

    eng::DisplayListAttr* GetDisplayList() const { return m_displayList.Get(); }
    eng::GeometryAttr* GetGeometry() const { return m_geometry.Get(); }

private:
    void Initialise(Font* font);
    void GrowStorage(int characters);

    eng::Ref<eng::DisplayListAttr> m_displayList;
    eng::Ref<eng::ColorAttr> m_colour;
    eng::Ref<eng::GeometryAttr> m_geometry;
    eng::Ref<eng::TextureBindAttr> m_textureBind;
    eng::Ref<eng::TextureStateAttr> m_textureState;
    eng::Ref<eng::BlendStateAttr> m_blendState;
};
