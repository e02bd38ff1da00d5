// The visual context: the one drawing target of the game (the 640x480 frame), its clear
// colour, viewport, matrix stacks, the lights set by the light pass, the immediate state of
// the 2-D path, and the renderer that does the drawing (GL, or the recording renderer).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/attrs.h"
#include "engine/core.h"
#include "engine/math.h"
#include "engine/traversal.h"

namespace eng {

// Clear masks.
constexpr unsigned kClearColour = 1;
constexpr unsigned kClearDepth = 2;

enum class MatrixStack { ModelView = 0, Projection = 1 };

// The immediate state used by display lists and the 2-D path.
struct ImmediateState {
    Vec4f colour{1, 1, 1, 1};
    const TextureAttr* texture = nullptr;
    bool texturing = true;
    bool blend = false;
    BlendFactor blendSrc = BlendFactor::SrcAlpha, blendDst = BlendFactor::OneMinusSrcAlpha;
    bool depthTest = true, depthWrite = true;
    bool cull = false;
    CullMode cullMode = CullMode::Back;
    bool lighting = true;
};

// What every renderer does. Renderers run on the main thread only.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;
    virtual void BeginFrame() = 0;
    // Ends the frame and shows it (the GL renderer presents the frame and waits for the retrace).
    virtual void EndFrame() = 0;
    // Clears the viewport's part of the frame: colour and/or depth by mask.
    virtual void Clear(unsigned mask, const Vec4f& colour, const Viewport& viewport) = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual void SetLights(const PositionedLight* lights, int count) = 0;
    // A 3-D draw item: world from the item, view and projection as given, in the viewport.
    // Renderers may hold consecutive draws back to batch them until Flush or any other call.
    virtual void Draw(const DrawItem& item, const Matrix4f& view, const Matrix4f& projection) = 0;
    virtual void Flush() {}
    // Immediate geometry (texts, HUD quads) with the context's state.
    virtual void DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                               const Matrix4f& projection) = 0;
    // A movie frame: Y at full size, U and V at half, converted to RGB, drawn as one quad at
    // (x, y, w, h) of the viewport's 640x480 frame with the given opacity. Planes are
    // Intensity8 images stored bottom row first like every image.
    virtual void DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h,
                         float alpha) = 0;
    // Draws, unseen, each draw state the game uses, so that no frame of play is the first to
    // meet one (a renderer that compiles per state would stall there); once at start-up,
    // outside a frame. UnpreparedStates counts the states drawn since that it had not drawn.
    virtual void Prepare() {}
    virtual int UnpreparedStates() const { return 0; }
};

class VisualContext : public Object {
    ENG_OBJECT_NOCOPY(VisualContext)
public:
    // A context drawing through renderer (owned; null gives a recording renderer).
    static VisualContext* Create(std::unique_ptr<Renderer> renderer);
    // The game's context: GL when the display has a GL context, else recording.
    static VisualContext* CreateForDisplay();
    Renderer& GetRenderer() { return *renderer_; }

    void BeginDraw();
    void EndDraw();
    bool InDraw() const { return inDraw_; }
    // Clears the current viewport: kClearColour, kClearDepth or both. Depth only keeps the
    // colour of the previous frame until something covers it.
    void ClearRenderDestination(unsigned mask);
    void SetClearColor(const Vec4f& c) { clearColour_ = c; }
    const Vec4f& GetClearColor() const { return clearColour_; }

    void SetViewport(const Viewport& v);
    const Viewport& GetViewport() const { return viewport_; }

    // Matrix stacks: the projection, and the model-view matrix of immediate drawing.
    void SetMatrix(MatrixStack stack, const Matrix4f& m);
    const Matrix4f& GetMatrix(MatrixStack stack) const;
    void PushMatrix(MatrixStack stack);
    void PopMatrix(MatrixStack stack);  // the bottom entry stays

    // Lights placed by the last light pass (in world space).
    void SetLights(const PositionedLight* lights, int count);
    const std::vector<PositionedLight>& GetLights() const { return lights_; }

    // Immediate state (display lists, the 2-D path).
    void SetColor(const Vec4f& c) { imm_.colour = c; }
    void SetTexture(const TextureAttr* t) { imm_.texture = t; }
    void SetTextureEnabled(bool on) { imm_.texturing = on; }
    void SetBlendEnabled(bool on) { imm_.blend = on; }
    void SetBlendFunction(BlendFactor src, BlendFactor dst) {
        imm_.blendSrc = src;
        imm_.blendDst = dst;
    }
    void SetDepthTestEnabled(bool on) { imm_.depthTest = on; }
    void SetDepthWriteEnabled(bool on) { imm_.depthWrite = on; }
    void SetCullFaceEnabled(bool on) { imm_.cull = on; }
    void SetCullFaceMode(CullMode m) { imm_.cullMode = m; }
    void SetLightingEnabled(bool on) { imm_.lighting = on; }
    const ImmediateState& GetImmediateState() const { return imm_; }
    // Draws geometry now with the immediate state and the model-view and projection matrices.
    void DrawImmediate(const GeometryAttr& g);
    // Draws a movie frame from its three planes (see Renderer::DrawYuv).
    void DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h, float alpha);

    // Draws one item of a traversal's output with the given view matrix (see Renderer::Draw).
    void Draw(const DrawItem& item, const Matrix4f& view);
    // Finishes any draws the renderer holds back (a traversal's output does it after its items).
    void FlushDraws() { renderer_->Flush(); }

protected:
    explicit VisualContext(std::unique_ptr<Renderer> r);
    ~VisualContext() override;

private:
    std::unique_ptr<Renderer> renderer_;
    bool inDraw_ = false;
    Vec4f clearColour_{0, 0, 0, 1};
    Viewport viewport_;
    std::vector<Matrix4f> stacks_[2];
    std::vector<PositionedLight> lights_;
    ImmediateState imm_;
};

}  // namespace eng
