// The two renderers: OpenGL 3.3 core (the game's), and the recording renderer, which draws
// nothing and keeps per frame what was asked of it, for tests to assert on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/visual_context.h"

namespace eng {

// The GL renderer for the platform's 640x480 frame. Null (with a message) when no GL context
// is current. When present is true EndFrame presents the frame (plat::PresentFrame).
std::unique_ptr<Renderer> CreateGlRenderer(bool present = true);

// What shader a draw used.
enum class ShaderKind { Unlit, Lit, Chrome, Sprite };

// Fixed-size text fields keep the records free of per-frame allocation.
constexpr int kRecordNameSize = 64;

struct ClearRecord {
    int sequence = 0;  // position among all records of the frame
    unsigned mask = 0;
    Vec4f colour;
    Viewport viewport;
};

struct ViewportRecord {
    int sequence = 0;
    Viewport viewport;
};

struct LightRecord {
    int sequence = 0;
    const LightAttr* light = nullptr;
    LightType type = LightType::Directional;
    Vec3f position, direction;  // world space
    Vec4f ambient, diffuse, specular;
};

struct DrawRecord {
    int sequence = 0;
    char tag[kRecordNameSize] = {};  // DrawItem::Tag()
    DrawKind kind = DrawKind::Geometry;
    const Node* node = nullptr;
    Matrix4f world;
    int vertexCount = 0;  // vertices (indices) drawn; particles x 6
    PrimitiveType primitive = PrimitiveType::Triangles;
    bool coarse = false;  // drawn with the geometry's coarse triangles (it was small on the frame)
    RenderState state;
    float materialAlpha = 1;                 // the material's diffuse alpha
    char textureName[kRecordNameSize] = {};  // "" when untextured
    ShaderKind shader = ShaderKind::Lit;
    Viewport viewport;
    const Node* path[kMaxDrawPath] = {};
    int pathDepth = 0;
    bool HasAncestor(const Node* n) const;
};

// One textured (or plain) rectangle of the 2-D path: a pair of triangles of an immediate draw.
struct QuadRecord {
    int sequence = 0;
    // Corners in the 2-D frame after the model-view matrix (x right, y down in the game's
    // 640x480 layout): left, top, right, bottom.
    float left = 0, top = 0, right = 0, bottom = 0;
    // Texture coordinates at the corners: top-left, bottom-left, top-right, bottom-right.
    Vec2f uvTopLeft, uvBottomLeft, uvTopRight, uvBottomRight;
    Vec4f colour{1, 1, 1, 1};
    bool textured = false;
    char textureName[kRecordNameSize] = {};
    bool blend = false;
    Viewport viewport;
};

struct YuvRecord {
    int sequence = 0;
    int x = 0, y = 0, width = 0, height = 0;
    float alpha = 1;
    int lumaWidth = 0, lumaHeight = 0;
};

// Everything asked of the renderer during one frame (BeginFrame to EndFrame).
struct FrameRecord {
    uint64_t number = 0;  // frames ended before this one
    bool begun = false;
    std::vector<ClearRecord> clears;
    std::vector<ViewportRecord> viewports;
    std::vector<LightRecord> lights;
    std::vector<DrawRecord> draws;
    std::vector<QuadRecord> quads;
    std::vector<YuvRecord> movies;
    int nextSequence = 0;

    void Clear();
    // Draws whose tag is tag, or whose path holds node.
    int CountDraws(const char* tag) const;
    const DrawRecord* FindDraw(const char* tag) const;  // the first, or null
    int CountDrawsUnder(const Node* node) const;
    const DrawRecord* FindDrawUnder(const Node* node) const;
    int CountQuads(const char* textureName) const;
};

class RecordingRenderer : public Renderer {
public:
    // When presentToPlatform is set, EndFrame also calls plat::PresentFrame (headless pacing).
    explicit RecordingRenderer(bool presentToPlatform = false);
    ~RecordingRenderer() override;
    const char* Name() const override { return "recording"; }
    void BeginFrame() override;
    void EndFrame() override;
    void Clear(unsigned mask, const Vec4f& colour, const Viewport& viewport) override;
    void SetViewport(const Viewport& viewport) override;
    void SetLights(const PositionedLight* lights, int count) override;
    void Draw(const DrawItem& item, const Matrix4f& view, const Matrix4f& projection) override;
    void DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                       const Matrix4f& projection) override;
    void DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h, float alpha) override;

    // The frame being recorded (also collects what is drawn outside a frame bracket).
    const FrameRecord& Current() const { return current_; }
    // The last frame ended.
    const FrameRecord& Last() const { return last_; }
    uint64_t FramesEnded() const { return ended_; }

    // The recording renderer of a context, or null when it draws with another.
    static RecordingRenderer* Of(VisualContext& vc);

    // Also paints what it records into a 640x480 picture with a small software rasteriser
    // (flat and Lambert shading, nearest texels, depth test, alpha blending; no particles or
    // movies). On for the game's headless runs that save screenshots: the picture is what the
    // platform's frame capture returns.
    void SetRasterise(bool on);
    bool Rasterising() const { return raster_ != nullptr; }
    // The picture, RGBA with the top row first (empty when not rasterising).
    const std::vector<uint8_t>& Picture() const;

private:
    struct Raster;
    FrameRecord current_, last_;
    uint64_t ended_ = 0;
    bool present_;
    Viewport viewport_;
    std::vector<PositionedLight> lights_;
    std::unique_ptr<Raster> raster_;
    bool capturing_ = false;  // the platform's headless frame capture reads this renderer
};

}  // namespace eng
