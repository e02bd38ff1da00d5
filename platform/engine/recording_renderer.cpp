// The recording renderer: keeps per frame what was asked of it, draws nothing.
#include <algorithm>
#include <cstring>

#include "engine/renderers.h"
#include "platform/display.h"

namespace eng {
namespace {

void CopyName(char (&dst)[kRecordNameSize], const char* src) {
    if (src == nullptr) src = "";
    std::strncpy(dst, src, kRecordNameSize - 1);
    dst[kRecordNameSize - 1] = '\0';
}

ShaderKind ShaderOf(const DrawItem& item) {
    if (item.kind == DrawKind::Particles) return ShaderKind::Sprite;
    if (item.state.chrome != nullptr) return ShaderKind::Chrome;
    return item.state.lighting ? ShaderKind::Lit : ShaderKind::Unlit;
}

}  // namespace

bool DrawRecord::HasAncestor(const Node* n) const {
    for (int i = 0; i < pathDepth; ++i)
        if (path[i] == n) return true;
    return false;
}

void FrameRecord::Clear() {
    begun = false;
    clears.clear();
    viewports.clear();
    lights.clear();
    draws.clear();
    quads.clear();
    movies.clear();
    nextSequence = 0;
}

int FrameRecord::CountDraws(const char* tag) const {
    int n = 0;
    for (const DrawRecord& d : draws)
        if (std::strcmp(d.tag, tag) == 0) ++n;
    return n;
}

const DrawRecord* FrameRecord::FindDraw(const char* tag) const {
    for (const DrawRecord& d : draws)
        if (std::strcmp(d.tag, tag) == 0) return &d;
    return nullptr;
}

int FrameRecord::CountDrawsUnder(const Node* node) const {
    int n = 0;
    for (const DrawRecord& d : draws)
        if (d.HasAncestor(node)) ++n;
    return n;
}

const DrawRecord* FrameRecord::FindDrawUnder(const Node* node) const {
    for (const DrawRecord& d : draws)
        if (d.HasAncestor(node)) return &d;
    return nullptr;
}

int FrameRecord::CountQuads(const char* textureName) const {
    int n = 0;
    for (const QuadRecord& q : quads)
        if (std::strcmp(q.textureName, textureName) == 0) ++n;
    return n;
}

RecordingRenderer::RecordingRenderer(bool presentToPlatform) : present_(presentToPlatform) {
    for (FrameRecord* f : {&current_, &last_}) {
        f->draws.reserve(64);
        f->quads.reserve(64);
        f->clears.reserve(4);
        f->viewports.reserve(8);
        f->lights.reserve(8);
    }
}

RecordingRenderer::~RecordingRenderer() = default;

RecordingRenderer* RecordingRenderer::Of(VisualContext& vc) { return dynamic_cast<RecordingRenderer*>(&vc.GetRenderer()); }

void RecordingRenderer::BeginFrame() {
    current_.begun = true;
    current_.number = ended_;
}

void RecordingRenderer::EndFrame() {
    std::swap(current_, last_);
    current_.Clear();
    ++ended_;
    current_.number = ended_;
    if (present_) plat::PresentFrame();
}

void RecordingRenderer::Clear(unsigned mask, const Vec4f& colour, const Viewport& viewport) {
    current_.clears.push_back({current_.nextSequence++, mask, colour, viewport});
}

void RecordingRenderer::SetViewport(const Viewport& viewport) {
    viewport_ = viewport;
    current_.viewports.push_back({current_.nextSequence++, viewport});
}

void RecordingRenderer::SetLights(const PositionedLight* lights, int count) {
    for (int i = 0; i < count; ++i) {
        LightRecord r;
        r.sequence = current_.nextSequence++;
        r.light = lights[i].light;
        r.position = lights[i].position;
        r.direction = lights[i].direction;
        if (r.light) {
            r.type = r.light->GetType();
            r.ambient = r.light->GetAmbient();
            r.diffuse = r.light->GetDiffuse();
            r.specular = r.light->GetSpecular();
        }
        current_.lights.push_back(r);
    }
}

void RecordingRenderer::Draw(const DrawItem& item, const Matrix4f&, const Matrix4f&) {
    current_.draws.emplace_back();
    DrawRecord& d = current_.draws.back();
    d = DrawRecord{};
    d.sequence = current_.nextSequence++;
    CopyName(d.tag, item.Tag());
    d.kind = item.kind;
    d.node = item.node;
    d.world = item.world;
    if (item.geometry) {
        d.vertexCount = item.geometry->DrawnVertexCount();
        d.primitive = item.geometry->GetPrimitiveType();
    } else if (item.particles) {
        d.vertexCount = item.particles->GetCount() * 6;
        d.primitive = PrimitiveType::Triangles;
    }
    d.state = item.state;
    d.materialAlpha = item.state.diffuse.w;
    CopyName(d.textureName, item.state.Textured() ? item.state.texture->Name() : "");
    d.shader = ShaderOf(item);
    d.viewport = viewport_;
    d.pathDepth = item.pathDepth;
    std::copy(item.path, item.path + item.pathDepth, d.path);
}

void RecordingRenderer::DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                                      const Matrix4f&) {
    const VertexArray* va = g.GetVertexArray();
    if (va == nullptr) return;
    const IndexArray* ia = g.GetIndexArray();
    int n = g.DrawnVertexCount();
    int offset = g.GetOffset();
    auto vertexAt = [&](int k) -> int {
        int idx = ia ? static_cast<int>(ia->Get(offset + k)) : offset + k;
        return idx >= 0 && idx < va->Count() ? idx : -1;
    };
    // Triangles in pairs make quads; any other primitive becomes one quad around it all.
    int per = g.GetPrimitiveType() == PrimitiveType::Triangles ? 6 : n;
    if (per <= 0) return;
    const bool textured = s.texturing && s.texture != nullptr && s.texture->GetImage() != nullptr;
    for (int start = 0; start + per <= n; start += per) {
        QuadRecord q;
        q.sequence = current_.nextSequence++;
        bool any = false;
        int corner[4] = {-1, -1, -1, -1};  // top-left, bottom-left, top-right, bottom-right
        Vec3f pts[6];
        int count = 0;
        for (int k = start; k < start + per; ++k) {
            int v = vertexAt(k);
            if (v < 0) continue;
            Vec3f p = va->Position(v).TransformPoint(modelView);
            if (!any) { q.left = q.right = p.x; q.top = q.bottom = p.y; any = true; }
            q.left = std::min(q.left, p.x);
            q.right = std::max(q.right, p.x);
            q.top = std::min(q.top, p.y);
            q.bottom = std::max(q.bottom, p.y);
            if (count < 6) pts[count++] = p;
        }
        if (!any) continue;
        if (va->TexCoords()) {
            // The vertex nearest each corner gives that corner's texture coordinates.
            const float cx[4] = {q.left, q.left, q.right, q.right};
            const float cy[4] = {q.top, q.bottom, q.top, q.bottom};
            float best[4] = {1e30f, 1e30f, 1e30f, 1e30f};
            for (int k = start, j = 0; k < start + per; ++k) {
                int v = vertexAt(k);
                if (v < 0) continue;
                Vec3f p = j < count ? pts[j] : va->Position(v).TransformPoint(modelView);
                ++j;
                for (int c = 0; c < 4; ++c) {
                    float d = (p.x - cx[c]) * (p.x - cx[c]) + (p.y - cy[c]) * (p.y - cy[c]);
                    if (d < best[c]) { best[c] = d; corner[c] = v; }
                }
            }
            if (corner[0] >= 0) q.uvTopLeft = va->TexCoord(corner[0]);
            if (corner[1] >= 0) q.uvBottomLeft = va->TexCoord(corner[1]);
            if (corner[2] >= 0) q.uvTopRight = va->TexCoord(corner[2]);
            if (corner[3] >= 0) q.uvBottomRight = va->TexCoord(corner[3]);
        }
        q.colour = s.colour;
        if (va->Colours()) {
            int v = vertexAt(start);
            if (v >= 0) {
                const Vec4f& c = va->Colour(v);
                q.colour = {q.colour.x * c.x, q.colour.y * c.y, q.colour.z * c.z, q.colour.w * c.w};
            }
        }
        q.textured = textured;
        CopyName(q.textureName, textured ? s.texture->Name() : "");
        q.blend = s.blend;
        q.viewport = viewport_;
        current_.quads.push_back(q);
    }
}

void RecordingRenderer::DrawYuv(const Image& y, const Image&, const Image&, int x, int yPos, int w, int h, float alpha) {
    YuvRecord r;
    r.sequence = current_.nextSequence++;
    r.x = x;
    r.y = yPos;
    r.width = w;
    r.height = h;
    r.alpha = alpha;
    r.lumaWidth = y.Width();
    r.lumaHeight = y.Height();
    current_.movies.push_back(r);
}

}  // namespace eng
