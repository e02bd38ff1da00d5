// The recording renderer: keeps per frame what was asked of it, draws nothing.
#include <algorithm>
#include <cstring>

#include <cmath>

#include "engine/renderers.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/testing/display.h"

namespace eng {
namespace {

// Keeps a list per frame of the clears, viewports, lights, draws, quads and movie frames it is
// asked for. Entries of all the lists take their number from one shared counter, so the order
// across lists can be rebuilt. Calls fill current_, and EndFrame swaps it with last_ and empties
// the new current_. SetViewport and SetLights must come before the draws that depend on them,
// because Draw and DrawImmediate use the stored viewport and Draw looks its light up in the stored
// set. While raster_ exists, clears, geometry draws and immediate draws are also painted in
// software into one colour and depth buffer.
void CopyName(char (&dst)[kRecordNameSize], const char* src) {
    if (src == nullptr) src = "";
    // strncpy writes no terminator when src has kRecordNameSize - 1 characters or more, so the
    // last byte is set by hand and longer names are cut.
    std::strncpy(dst, src, kRecordNameSize - 1);
    dst[kRecordNameSize - 1] = '\0';
}

// The order of the tests decides: particles win over chrome, and chrome wins over the lighting
// flag.
ShaderKind ShaderOf(const DrawItem& item) {
    if (item.kind == DrawKind::Particles) return ShaderKind::Sprite;
    if (item.state.chrome != nullptr) return ShaderKind::Chrome;
    return item.state.lighting ? ShaderKind::Lit : ShaderKind::Unlit;
}

// Where the k-th drawn vertex of g lies in its vertex array, or -1 when its index is out of range.
int VertexAt(const GeometryAttr& g, const VertexArray& va, int k) {
    const IndexArray* ia = g.GetIndexArray();
    // With an index array the offset counts index entries, without one it counts vertices. For
    // offset 10 and k 2 that is entry 12 of the index array, or vertex 12 itself.
    int idx = ia ? static_cast<int>(ia->Get(g.GetOffset() + k)) : g.GetOffset() + k;
    return idx >= 0 && idx < va.Count() ? idx : -1;
}

Vec4f Tint(const Vec4f& a, const Vec4f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

}  // namespace

// The software picture of the recorded frame.
struct RecordingRenderer::Raster {
    static constexpr int W = plat::kFrameWidth, H = plat::kFrameHeight;
    // Four bytes a pixel, rows from the top, starting as all zeros. Pixel (x, y) is number y * W +
    // x here and in depth alike.
    std::vector<uint8_t> rgba = std::vector<uint8_t>(static_cast<size_t>(W) * H * 4, 0);
    // 1.0 is the far end of the depth range, so the first surface drawn within the range passes
    // the test.
    std::vector<float> depth = std::vector<float>(static_cast<size_t>(W) * H, 1.0f);

    // A projected vertex: x and y are in frame pixels, and z runs from 0 at the near plane to 1 at
    // the far plane.
    struct V {
        float x, y, z;
        Vec4f colour;
        Vec2f uv;
    };
    struct Paint {
        // Null means untextured, and the interpolated vertex colour is used alone.
        const Image* image = nullptr;
        bool blend = false, depthTest = true, depthWrite = true;
        Viewport vp;
    };
    // The paint of a draw item's or the immediate path's state.
    template <class State> static Paint PaintOf(const State& s, const Image* image, const Viewport& vp) {
        // Reads only fields that both state types have. The image is passed in because the two
        // callers decide differently whether a texture applies.
        Paint p;
        p.image = image;
        p.blend = s.blend;
        p.depthTest = s.depthTest;
        p.depthWrite = s.depthWrite;
        p.vp = vp;
        return p;
    }

    void Clear(unsigned mask, const Vec4f& c, const Viewport& v) {
        // The viewport is cropped to the frame, so the pixel index stays within both buffers. A
        // viewport wholly outside leaves the loops with nothing to do.
        int x0 = std::max(0, v.x), y0 = std::max(0, v.y), x1 = std::min(W, v.x + v.width),
            y1 = std::min(H, v.y + v.height);
        uint8_t px[4] = {To8(c.x), To8(c.y), To8(c.z), To8(c.w)};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                size_t i = static_cast<size_t>(y) * W + static_cast<size_t>(x);
                if (mask & kClearColour) std::memcpy(&rgba[i * 4], px, 4);
                if (mask & kClearDepth) depth[i] = 1.0f;
            }
    }
    // Clamping first keeps the cast within a byte. 0.5 becomes 127.5 and rounds to 128.
    static uint8_t To8(float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

    // Transforms a point to the viewport's pixels; false behind the eye.
    static bool Project(const Vec3f& p, const Matrix4f& mvp, const Viewport& vp, V& out) {
        Vec4f c = Vec4f(p, 1).Transform(mvp);
        // Dividing by a w near zero or below would blow the point up or mirror it. A triangle with
        // such a vertex is dropped whole by Geometry, not clipped.
        if (c.w <= 1e-6f) return false;
        float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
        out.x = static_cast<float>(vp.x) + (nx + 1) * 0.5f * static_cast<float>(vp.width);
        // Clip space has y pointing up while rows count down, hence 1 - ny. In a 640 by 480
        // viewport at the origin, nx 0 and ny 1 give pixel position (320, 0).
        out.y = static_cast<float>(vp.y) + (1 - ny) * 0.5f * static_cast<float>(vp.height);
        out.z = nz * 0.5f + 0.5f;
        return true;
    }

    // Paints each pixel whose centre has three non-negative barycentric weights. The weights are
    // divided by the signed area, so both windings come out positive inside and no face is culled.
    // With a (0,0), b (4,0) and c (0,4) the area value is 16, and the centre (0.5, 0.5) gets the
    // weights 0.75, 0.125 and 0.125.
    void Triangle(const V& a, const V& b, const V& c, const Paint& p) {
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A triangle seen edge-on has no area to divide by.
        if (std::fabs(area) < 1e-8f) return;
        // The bounding box is cut to the frame and to the viewport, which keeps the pixel index
        // valid and the drawing inside the viewport.
        int x0 = std::max({0, p.vp.x, static_cast<int>(std::floor(std::min({a.x, b.x, c.x})))});
        int x1 = std::min({W - 1, p.vp.x + p.vp.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x})))});
        int y0 = std::max({0, p.vp.y, static_cast<int>(std::floor(std::min({a.y, b.y, c.y})))});
        int y1 = std::min({H - 1, p.vp.y + p.vp.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y})))});
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                float z = w0 * a.z + w1 * b.z + w2 * c.z;
                size_t i = static_cast<size_t>(y) * W + static_cast<size_t>(x);
                // Equal depth passes, so of two surfaces at the same depth the later one shows. A
                // negative z lies before the near plane. With the test off, neither check applies.
                if (p.depthTest && (z > depth[i] || z < 0)) continue;
                // Colours and texture coordinates are blended linearly in screen space, without
                // dividing by w.
                Vec4f col = a.colour * w0 + b.colour * w1 + c.colour * w2;
                if (p.image) {
                    Vec2f uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
                    // Keeping only the fraction repeats the texture: 1.25 becomes 0.25 and -0.25
                    // becomes 0.75. On an image 64 wide, 0.25 picks column 16.
                    float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
                    uint8_t t[4];
                    p.image->TexelRgba(static_cast<int>(u * static_cast<float>(p.image->Width())),
                                       static_cast<int>(v * static_cast<float>(p.image->Height())), t);
                    col = {col.x * t[0] / 255.0f, col.y * t[1] / 255.0f, col.z * t[2] / 255.0f, col.w * t[3] / 255.0f};
                }
                uint8_t* d = &rgba[i * 4];
                if (p.blend) {
                    // Blending here is source alpha over the old colour, whatever blend factors
                    // the state holds, since PaintOf does not carry them. The stored alpha byte
                    // stays as it was. White at alpha 0.5 over black gives 128.
                    float al = std::clamp(col.w, 0.0f, 1.0f);
                    for (int k = 0; k < 3; ++k) d[k] = To8(col[k] * al + d[k] / 255.0f * (1 - al));
                } else {
                    for (int k = 0; k < 4; ++k) d[k] = To8(col[k]);
                }
                if (p.depthWrite) depth[i] = z;
            }
    }

    // Draws geometry (its coarse triangles when coarse is given): each vertex's colour from
    // shade(index).
    template <class Shade>
    void Geometry(const GeometryAttr& g, const IndexArray* coarse, const Matrix4f& mvp, const Paint& p, Shade shade) {
        const VertexArray* va = g.GetVertexArray();
        if (!va) return;
        // A coarse list replaces the geometry's own order: k then counts its entries, and the
        // offset and index array of g are not consulted.
        int n = coarse ? coarse->Count() : g.DrawnVertexCount();
        auto vert = [&](int k, V& out) {
            int idx = coarse ? static_cast<int>(coarse->Get(k)) : VertexAt(g, *va, k);
            // One bad index or one vertex behind the eye fails the vertex, and tri then skips the
            // whole triangle.
            if (idx < 0 || idx >= va->Count() || !Project(va->Position(idx), mvp, p.vp, out)) return false;
            out.colour = shade(idx);
            out.uv = va->TexCoords() ? va->TexCoord(idx) : Vec2f{};
            return true;
        };
        auto tri = [&](int i, int j, int k) {
            V a, b, c;
            if (vert(i, a) && vert(j, b) && vert(k, c)) Triangle(a, b, c, p);
        };
        PrimitiveType t = coarse ? PrimitiveType::Triangles : g.GetPrimitiveType();
        if (t == PrimitiveType::Triangles) {
            // One or two vertices left over at the end make no triangle and are ignored.
            for (int i = 0; i + 2 < n; i += 3) tri(i, i + 1, i + 2);
        } else if (t == PrimitiveType::TriangleStrip || t == PrimitiveType::TriangleFan) {
            int first = 0;
            // Without primitive lengths all n vertices form a single run. With the lengths 4 and
            // 3, a strip gives two triangles from vertex 0 and one from vertex 4.
            int strips = g.HasPrimitiveLengths() ? g.GetPrimitiveCount() : 1;
            for (int s = 0; s < strips && first < n; ++s) {
                // The cap keeps a run from reaching past the drawn vertices when the lengths add
                // up to more than n.
                int len = g.HasPrimitiveLengths() ? std::min(g.GetPrimitiveLength(s), n - first) : n;
                for (int i = 0; i + 2 < len; ++i) {
                    // Fan triangles share the run's first vertex, strip triangles step along by
                    // one. Every second strip triangle has the opposite winding, which Triangle
                    // accepts.
                    if (t == PrimitiveType::TriangleFan)
                        tri(first, first + i + 1, first + i + 2);
                    else
                        tri(first + i, first + i + 1, first + i + 2);
                }
                first += len;
            }
        }
    }
};

// Turning it on twice keeps the existing picture, while turning it off frees it and ends any
// reference that Picture returned.
void RecordingRenderer::SetRasterise(bool on) {
    if (on && !raster_) raster_ = std::make_unique<Raster>();
    if (!on) raster_.reset();
}

// Returns the live buffer, or an empty vector when rasterising is off. The buffer is not swapped
// with the frame records, so later clears and draws change what the caller sees.
const std::vector<uint8_t>& RecordingRenderer::Picture() const {
    static const std::vector<uint8_t> none;
    return raster_ ? raster_->rgba : none;
}

// Compares node addresses along the stored path. That path ends with the drawn node itself, so a
// node also counts as its own ancestor.
bool DrawRecord::HasAncestor(const Node* n) const {
    for (int i = 0; i < pathDepth; ++i)
        if (path[i] == n) return true;
    return false;
}

// Leaves number alone, which EndFrame sets right afterwards. Clearing a vector keeps its capacity,
// so the room reserved in the constructor lasts.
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

// Tags were cut to kRecordNameSize - 1 characters when recorded, so a longer tag given here
// matches nothing.
int FrameRecord::CountDraws(const char* tag) const {
    int n = 0;
    for (const DrawRecord& d : draws)
        if (std::strcmp(d.tag, tag) == 0) ++n;
    return n;
}

// Gives the earliest match. The pointer leads into the draws vector and must not be kept while the
// record takes more draws or is cleared.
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
    // Pictures are painted here only when this renderer presents, the platform is headless and
    // screenshots were asked for. Otherwise painting waits for SetRasterise.
    if (present_ && plat::IsHeadless() && !plat::GetOptions().screenshotFrames.empty()) {
        SetRasterise(true);
        capturing_ = true;
        plat::testing::SetHeadlessFrameCapture([this](std::vector<uint8_t>& rgba) {
            // SetRasterise(false) may have freed the buffer since the hook was installed, so the
            // hook reports that it has no picture.
            if (!raster_) return false;
            rgba = raster_->rgba;
            return true;
        });
    }
    // Both records get the room because EndFrame makes them trade places every frame.
    for (FrameRecord* f : {&current_, &last_}) {
        f->draws.reserve(64);
        // Room for a screen full of text (64 lines of 80 glyphs, each glyph a quad), so that
        // no frame of a text screen grows it; pages not written stay unmapped.
        f->quads.reserve(64 * 80);
        f->clears.reserve(4);
        f->viewports.reserve(8);
        f->lights.reserve(8);
        f->movies.reserve(4);  // a movie draws its two frames
    }
}

RecordingRenderer::~RecordingRenderer() {
    // The hook holds this, so it must go before the object does. A renderer that did not install
    // one leaves the platform's hook alone.
    if (capturing_) plat::testing::SetHeadlessFrameCapture(nullptr);
}

// Null when the context draws with some other renderer, so callers must check.
RecordingRenderer* RecordingRenderer::Of(VisualContext& vc) {
    return dynamic_cast<RecordingRenderer*>(&vc.GetRenderer());
}

// Clears nothing, as EndFrame already has. Calls made between the two therefore belong to the
// coming frame.
void RecordingRenderer::BeginFrame() {
    current_.begun = true;
    current_.number = ended_;
}

void RecordingRenderer::EndFrame() {
    // last_ becomes the frame just finished, and current_ takes over the older record, whose
    // contents the next line drops.
    std::swap(current_, last_);
    current_.Clear();
    ++ended_;
    current_.number = ended_;
    if (present_) plat::PresentFrame();
}

void RecordingRenderer::Clear(unsigned mask, const Vec4f& colour, const Viewport& viewport) {
    current_.clears.push_back({current_.nextSequence++, mask, colour, viewport});
    if (raster_) raster_->Clear(mask, colour, viewport);
}

void RecordingRenderer::SetViewport(const Viewport& viewport) {
    // Kept outside the frame record, so the viewport carries over into later frames until it is
    // set again.
    viewport_ = viewport;
    current_.viewports.push_back({current_.nextSequence++, viewport});
}

void RecordingRenderer::SetLights(const PositionedLight* lights, int count) {
    // Each call replaces the whole set, and a zero or negative count empties it. The light
    // pointers are followed again in Draw, so the lights must live until the draws that use them
    // are done.
    lights_.assign(lights, lights + std::max(0, count));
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

void RecordingRenderer::Draw(const DrawItem& item, const Matrix4f& view, const Matrix4f& projection) {
    current_.draws.emplace_back();
    DrawRecord& d = current_.draws.back();
    d = DrawRecord{};
    d.sequence = current_.nextSequence++;
    CopyName(d.tag, item.Tag());
    d.kind = item.kind;
    d.node = item.node;
    d.world = item.world;
    const IndexArray* coarse =
        item.geometry ? CoarseIndicesFor(*item.geometry, item.world, view, projection, viewport_) : nullptr;
    if (coarse) {
        // Rounds down to whole triangles: 11 indices count as 9 vertices.
        d.vertexCount = coarse->Count() / 3 * 3;
        d.primitive = PrimitiveType::Triangles;
        d.coarse = true;
    } else if (item.geometry) {
        d.vertexCount = item.geometry->DrawnVertexCount();
        d.primitive = item.geometry->GetPrimitiveType();
    } else if (item.particles) {
        // Each particle counts as two triangles, so 10 particles make 60 vertices.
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
    // Particles have no geometry here, so they are recorded but do not appear in the picture.
    if (raster_ && item.geometry) {
        const RenderState& s = item.state;
        Raster::Paint p = Raster::PaintOf(s, s.Textured() ? s.texture->GetImage() : nullptr, viewport_);
        // Points are row vectors, so the matrices apply from left to right: world, then view, then
        // projection.
        Matrix4f mvp = item.world * view * projection;
        const VertexArray* va = item.geometry->GetVertexArray();
        const PositionedLight* light = nullptr;
        // The state names only the light attribute, and its world direction comes from the stored
        // set. If the same light stands there more than once, the last entry wins.
        for (const PositionedLight& l : lights_)
            if (l.light == s.light) light = &l;
        raster_->Geometry(*item.geometry, coarse, mvp, p, [&](int i) {
            Vec4f base = va->HasColours() ? va->Colour(i) : s.colour;
            // An unlit vertex skips the material altogether, including the diffuse alpha that the
            // lit result is multiplied by.
            if (!s.lighting) return base;
            Vec3f n = va->Normals() ? va->Normal(i).TransformVector(item.world).Normalized() : Vec3f{0, 0, 1};
            Vec3f lit = s.emissive.Xyz();
            if (light) {
                Vec3f toLight = -light->direction;
                // The light's direction points away from it, hence the minus above. A normal of
                // (0,0,1) under the direction (0,0,-1) gives 1, and a surface turned away gives 0.
                // Every light is treated as directional, without falloff or highlights.
                float d = std::max(0.0f, n.Dot(toLight));
                const Vec4f& la = light->light->GetAmbient();
                const Vec4f& ld = light->light->GetDiffuse();
                lit += Vec3f{s.ambient.x * la.x + s.diffuse.x * ld.x * d, s.ambient.y * la.y + s.diffuse.y * ld.y * d,
                             s.ambient.z * la.z + s.diffuse.z * ld.z * d};
            } else {
                // With no matching light a fifth of the material's ambient stands in for it.
                lit += s.ambient.Xyz() * 0.2f;
            }
            return Vec4f{base.x * lit.x, base.y * lit.y, base.z * lit.z, base.w * s.diffuse.w};
        });
    }
}

// Paints the geometry as given, then describes it as bounding quads for the record. Quad positions
// are taken after modelView and before projection, so they are in the caller's layout units, not
// pixels.
void RecordingRenderer::DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                                      const Matrix4f& projection) {
    const VertexArray* va = g.GetVertexArray();
    if (va == nullptr) return;
    if (raster_) {
        Raster::Paint p = Raster::PaintOf(s, s.texturing && s.texture ? s.texture->GetImage() : nullptr, viewport_);
        raster_->Geometry(g, nullptr, modelView * projection, p,
                          [&](int i) { return va->HasColours() ? Tint(s.colour, va->Colour(i)) : s.colour; });
    }
    int n = g.DrawnVertexCount();
    auto vertexAt = [&](int k) { return VertexAt(g, *va, k); };
    // Triangles in pairs make quads; any other primitive becomes one quad around it all.
    int per = g.GetPrimitiveType() == PrimitiveType::Triangles ? 6 : n;
    // An empty strip or fan makes per zero, and the loop below would then never advance.
    if (per <= 0) return;
    const bool textured = s.texturing && s.texture != nullptr && s.texture->GetImage() != nullptr;
    for (int start = 0; start + per <= n; start += per) {
        QuadRecord q;
        // The number is taken before the vertices are checked, so a batch without a valid vertex
        // leaves a gap in the sequence.
        q.sequence = current_.nextSequence++;
        bool any = false;
        int corner[4] = {-1, -1, -1, -1};  // top-left, bottom-left, top-right, bottom-right
        Vec3f pts[6];
        int count = 0;
        for (int k = start; k < start + per; ++k) {
            int v = vertexAt(k);
            if (v < 0) continue;
            Vec3f p = va->Position(v).TransformPoint(modelView);
            if (!any) {
                q.left = q.right = p.x;
                q.top = q.bottom = p.y;
                any = true;
            }
            q.left = std::min(q.left, p.x);
            q.right = std::max(q.right, p.x);
            // The smaller y is the top, which fits layouts whose y grows downwards.
            q.top = std::min(q.top, p.y);
            q.bottom = std::max(q.bottom, p.y);
            // The first six transformed points are kept for the corner search, and a batch with
            // more transforms the rest again there.
            if (count < 6) pts[count++] = p;
        }
        if (!any) continue;
        if (va->TexCoords()) {
            // The vertex nearest each corner gives that corner's texture coordinates.
            const float cx[4] = {q.left, q.left, q.right, q.right};
            const float cy[4] = {q.top, q.bottom, q.top, q.bottom};
            float best[4] = {1e30f, 1e30f, 1e30f, 1e30f};
            // j counts valid vertices only, in step with how pts was filled. If the first index is
            // invalid, the second vertex is pts[0].
            for (int k = start, j = 0; k < start + per; ++k) {
                int v = vertexAt(k);
                if (v < 0) continue;
                Vec3f p = j < count ? pts[j] : va->Position(v).TransformPoint(modelView);
                ++j;
                for (int c = 0; c < 4; ++c) {
                    float d = (p.x - cx[c]) * (p.x - cx[c]) + (p.y - cy[c]) * (p.y - cy[c]);
                    // The strict comparison keeps the earliest vertex on a tie, as when both
                    // triangles of a quad share a corner.
                    if (d < best[c]) {
                        best[c] = d;
                        corner[c] = v;
                    }
                }
            }
            if (corner[0] >= 0) q.uvTopLeft = va->TexCoord(corner[0]);
            if (corner[1] >= 0) q.uvBottomLeft = va->TexCoord(corner[1]);
            if (corner[2] >= 0) q.uvTopRight = va->TexCoord(corner[2]);
            if (corner[3] >= 0) q.uvBottomRight = va->TexCoord(corner[3]);
        }
        q.colour = s.colour;
        if (va->HasColours()) {
            // One colour stands for the whole quad, taken from its first vertex. If that index is
            // invalid, the state's colour is used untinted.
            int v = vertexAt(start);
            if (v >= 0) q.colour = Tint(q.colour, va->Colour(v));
        }
        q.textured = textured;
        CopyName(q.textureName, textured ? s.texture->Name() : "");
        q.blend = s.blend;
        q.viewport = viewport_;
        current_.quads.push_back(q);
    }
}

// Records the placement and the size of the first plane only. The other two planes are ignored and
// the software picture is not touched.
void RecordingRenderer::DrawYuv(const Image& y, const Image&, const Image&, int x, int yPos, int w, int h,
                                float alpha) {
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
