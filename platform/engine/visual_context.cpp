// The visual context: frame bracket, clears, viewport, matrix stacks and immediate state.
#include "engine/visual_context.h"

#include "engine/renderers.h"
#include "platform/display.h"
#include "platform/log.h"

namespace eng {

// Forwards drawing to one owned Renderer and keeps the state that goes with the calls: viewport,
// clear colour, lights, immediate state and matrix stacks. Matrix changes stay here until a draw
// call passes the stack tops on, whereas SetViewport and SetLights reach the renderer at once.
// BeginDraw and EndDraw bracket a frame.
ENG_DEFINE_KIND(VisualContext, Object, "VisualContext")

VisualContext::VisualContext(std::unique_ptr<Renderer> r) : Object(StaticKind()), renderer_(std::move(r)) {
    // The other methods use renderer_ without a null check, so a null argument gets a recording
    // renderer.
    if (!renderer_) renderer_ = std::make_unique<RecordingRenderer>();
    for (auto& s : stacks_) {
        s.reserve(8);
        // Each stack needs a bottom matrix, because SetMatrix, GetMatrix and PushMatrix call
        // back() unchecked.
        s.push_back(Matrix4f{});
    }
    lights_.reserve(8);
}

VisualContext::~VisualContext() = default;

VisualContext* VisualContext::Create(std::unique_ptr<Renderer> renderer) {
    return new VisualContext(std::move(renderer));
}

VisualContext* VisualContext::CreateForDisplay() {
    if (plat::DisplayHasGL()) {
        if (std::unique_ptr<Renderer> gl = CreateGlRenderer(true)) return Create(std::move(gl));
        plat::Error("engine: GL renderer unavailable; drawing nothing\n");
    }
    return Create(std::make_unique<RecordingRenderer>(true));
}

void VisualContext::BeginDraw() {
    inDraw_ = true;
    renderer_->BeginFrame();
    renderer_->SetViewport(viewport_);
}

void VisualContext::EndDraw() {
    renderer_->EndFrame();
    inDraw_ = false;
}

void VisualContext::ClearRenderDestination(unsigned mask) { renderer_->Clear(mask, clearColour_, viewport_); }

void VisualContext::SetViewport(const Viewport& v) {
    viewport_ = v;
    renderer_->SetViewport(v);
}

void VisualContext::SetMatrix(MatrixStack stack, const Matrix4f& m) { stacks_[static_cast<int>(stack)].back() = m; }

// The reference points into the stack's vector, so a later PushMatrix on that stack can leave it
// dangling.
const Matrix4f& VisualContext::GetMatrix(MatrixStack stack) const { return stacks_[static_cast<int>(stack)].back(); }

void VisualContext::PushMatrix(MatrixStack stack) {
    auto& s = stacks_[static_cast<int>(stack)];
    Matrix4f top = s.back();
    s.push_back(top);
}

void VisualContext::PopMatrix(MatrixStack stack) {
    auto& s = stacks_[static_cast<int>(stack)];
    // The last matrix stays: at depth 1 a pop does nothing, and a value set there remains.
    if (s.size() > 1) s.pop_back();
}

void VisualContext::SetLights(const PositionedLight* lights, int count) {
    // A negative count acts as zero, so -1 empties the list.
    lights_.assign(lights, lights + (count > 0 ? count : 0));
    renderer_->SetLights(lights_.data(), static_cast<int>(lights_.size()));
}

void VisualContext::DrawImmediate(const GeometryAttr& g) {
    renderer_->DrawImmediate(g, imm_, GetMatrix(MatrixStack::ModelView), GetMatrix(MatrixStack::Projection));
}

void VisualContext::DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h,
                            float alpha) {
    renderer_->DrawYuv(y, u, v, x, yPos, w, h, alpha);
}

void VisualContext::Draw(const DrawItem& item, const Matrix4f& view) {
    // The view comes from the caller; the ModelView stack affects only DrawImmediate.
    renderer_->Draw(item, view, GetMatrix(MatrixStack::Projection));
}

}  // namespace eng
