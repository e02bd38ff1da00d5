// Attributes, vertex and index arrays, geometry and display lists.
#include "engine/attrs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/visual_context.h"
#include "platform/log.h"

namespace eng {

// Holds the state and mesh data the engine draws with. Applying an attribute pushes its setting
// into a VisualContext, and applying a geometry hands its arrays to DrawImmediate. The vertex and
// index arrays prefer a compact form, colours as packed bytes and indices as 16 bits, and change
// over to floats or 32 bits when a value does not fit. Resizing, setting, assigning and copying
// into an array raise version_, and the destructors give the GPU slot back. The functions near the
// end measure a mesh's size on screen from the bound stored with its geometry, to choose between
// its full and its coarse index list.
ENG_DEFINE_KIND(Attr, Object, "Attr")
ENG_DEFINE_KIND(MaterialAttr, Attr, "MaterialAttr")
ENG_DEFINE_KIND(MaterialModeAttr, Attr, "MaterialModeAttr")
ENG_DEFINE_KIND(ColorAttr, Attr, "ColorAttr")
ENG_DEFINE_KIND(TextureAttr, Attr, "TextureAttr")
ENG_DEFINE_KIND(TextureBindAttr, Attr, "TextureBindAttr")
ENG_DEFINE_KIND(TextureStateAttr, Attr, "TextureStateAttr")
ENG_DEFINE_KIND(TextureFunctionAttr, Attr, "TextureFunctionAttr")
ENG_DEFINE_KIND(TextureCubeAttr, Attr, "TextureCubeAttr")
ENG_DEFINE_KIND(BlendStateAttr, Attr, "BlendStateAttr")
ENG_DEFINE_KIND(DepthWriteStateAttr, Attr, "DepthWriteStateAttr")
ENG_DEFINE_KIND(DepthTestStateAttr, Attr, "DepthTestStateAttr")
ENG_DEFINE_KIND(AlphaStateAttr, Attr, "AlphaStateAttr")
ENG_DEFINE_KIND(LightingStateAttr, Attr, "LightingStateAttr")
ENG_DEFINE_KIND(BlendFunctionAttr, Attr, "BlendFunctionAttr")
ENG_DEFINE_KIND(CullFaceAttr, Attr, "CullFaceAttr")
ENG_DEFINE_KIND(AlphaFunctionAttr, Attr, "AlphaFunctionAttr")
ENG_DEFINE_KIND(LightAttr, Attr, "LightAttr")
ENG_DEFINE_KIND(LightStateAttr, Attr, "LightStateAttr")
ENG_DEFINE_KIND(ViewportAttr, Attr, "ViewportAttr")
ENG_DEFINE_KIND(VertexArray, Object, "VertexArray")
ENG_DEFINE_KIND(IndexArray, Object, "IndexArray")
ENG_DEFINE_KIND(GeometryAttr, Attr, "GeometryAttr")
ENG_DEFINE_KIND(DisplayListAttr, Attr, "DisplayListAttr")

void Attr::Apply(VisualContext&) const {}

// Copies just these five values and touches nothing else in the object, so it can update a
// material in place while others hold it.
void MaterialAttr::CopyValues(const MaterialAttr& o) {
    ambient_ = o.ambient_;
    diffuse_ = o.diffuse_;
    specular_ = o.specular_;
    emissive_ = o.emissive_;
    shininess_ = o.shininess_;
}

void ColorAttr::Apply(VisualContext& vc) const { vc.SetColor(colour_); }

void TextureAttr::SetImage(Image* image, int index) {
    // There is one image slot, so an index other than 0 is ignored without a message.
    if (index == 0) image_.Reset(image);
}

// Gives an empty string and not null when no image is set, so a caller may compare or print the
// result without a test.
const char* TextureAttr::Name() const { return image_ ? image_->Name().c_str() : ""; }

void TextureBindAttr::Apply(VisualContext& vc) const { vc.SetTexture(texture_.Get()); }
void TextureStateAttr::Apply(VisualContext& vc) const { vc.SetTextureEnabled(on_); }

void TextureCubeAttr::SetImage(Image* image, int face) {
    // A face outside 0 to 5 is ignored; without the test it would write past faces_.
    if (face >= 0 && face < 6) faces_[face].Reset(image);
}

// The first face's image names the whole cube; the other faces' names are not consulted.
const char* TextureCubeAttr::Name() const { return faces_[0] ? faces_[0]->Name().c_str() : ""; }

void BlendStateAttr::Apply(VisualContext& vc) const { vc.SetBlendEnabled(on_); }
void DepthWriteStateAttr::Apply(VisualContext& vc) const { vc.SetDepthWriteEnabled(on_); }
void DepthTestStateAttr::Apply(VisualContext& vc) const { vc.SetDepthTestEnabled(on_); }
void AlphaStateAttr::Apply(VisualContext&) const {}
void LightingStateAttr::Apply(VisualContext& vc) const { vc.SetLightingEnabled(on_); }
void BlendFunctionAttr::Apply(VisualContext& vc) const { vc.SetBlendFunction(src_, dst_); }
void CullFaceAttr::Apply(VisualContext& vc) const {
    // The mode is sent even while culling is off, so the context does not keep a mode from an
    // earlier attribute.
    vc.SetCullFaceEnabled(on_);
    vc.SetCullFaceMode(mode_);
}
void ViewportAttr::Apply(VisualContext& vc) const { vc.SetViewport(region_); }

namespace {
// This is 4,194,304 vertices. Index arrays accept three times as many entries, enough for that
// many separate triangles.
constexpr int kMaxVertices = 1 << 22;
}

VertexArray::VertexArray() : Object(StaticKind()) {}

// The GPU slot is left out of the list on purpose of ownership: each destructor releases its own
// slot, and a shared one would be released twice.
VertexArray::VertexArray(const VertexArray& o)
    : Object(o),
      format_(o.format_),
      count_(o.count_),
      positions_(o.positions_),
      normals_(o.normals_),
      colours_(o.colours_),
      packedColours_(o.packedColours_),
      packed_(o.packed_),
      uvs_(o.uvs_) {}

VertexArray::~VertexArray() { ReleaseGpuSlot(gpu); }

VertexArray* VertexArray::Create(uint32_t format, int count) {
    VertexArray* v = new VertexArray();
    // Positions are forced into the format because Resize fills positions_ whatever the caller
    // asked for.
    v->format_ = format | kVertexPosition;
    v->Resize(count);
    return v;
}

// Existing vertices below the new count keep their values. Added ones get a normal along +z and
// opaque white, for the parts the format has.
void VertexArray::Resize(int count) {
    if (count < 0 || count > kMaxVertices) {
        plat::Error("engine: vertex count %d refused\n", count);
        // A refused count empties the array and does not keep the old size, so callers must be
        // ready for zero vertices.
        count = 0;
    }
    count_ = count;
    size_t n = static_cast<size_t>(count);
    positions_.resize(n);
    if (format_ & kVertexNormal) normals_.resize(n, Vec3f{0, 0, 1});
    if (format_ & kVertexColour) {
        // Just one colour form is in use at a time; growing the other would leave two lists that
        // disagree.
        if (packed_)
            packedColours_.resize(n, 0xFFFFFFFFu);
        else
            colours_.resize(n, Vec4f{1, 1, 1, 1});
    }
    if (format_ & kVertexTexCoord0) uvs_.resize(n);
    ++version_;
}

namespace {

// The byte whose /255 is exactly f, or -1.
int ExactByte(float f) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(f >= 0.0f && f <= 1.0f)) return -1;
    // Rounds to the nearest step and then checks that the step gives the same float back. 0.2
    // becomes 51, and 51/255 is 0.2 again; 0.5 becomes 128, which is 0.50196, so the result is -1.
    const int b = static_cast<int>(f * 255.0f + 0.5f);
    return static_cast<float>(b) / 255.0f == f ? b : -1;
}

// The colour as RGBA bytes (red lowest) when every channel is a whole byte step.
bool PackColour(const Vec4f& c, uint32_t& out) {
    const int r = ExactByte(c.x), g = ExactByte(c.y), b = ExactByte(c.z), a = ExactByte(c.w);
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    // Opaque red, (1, 0, 0, 1), becomes 0xFF0000FF: 255 in the lowest byte and 255 for alpha in
    // the highest.
    out = static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
          static_cast<uint32_t>(a) << 24;
    return true;
}

}  // namespace

// Expands each packed colour through Colour() while packed_ is still set, and clears the flag
// last. It does not raise version_; the caller does that.
void VertexArray::UnpackColours() {
    colours_.resize(packedColours_.size());
    for (size_t k = 0; k < packedColours_.size(); ++k) colours_[k] = Colour(static_cast<int>(k));
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
    std::vector<uint32_t>().swap(packedColours_);
    packed_ = false;
}

// Does no range check: i must be a vertex of this array, and the format must include colours, or
// the lists indexed here are too short.
void VertexArray::SetColour(int i, const Vec4f& c) {
    const size_t k = static_cast<size_t>(i);
    uint32_t packed = 0;
    if (packed_ && PackColour(c, packed)) {
        packedColours_[k] = packed;
    } else {
        // A colour that is not a whole byte step makes the array keep floats from here on.
        if (packed_) UnpackColours();
        colours_[k] = c;
    }
    ++version_;
}

// Replaces all colours and chooses the storage form anew, so an array that had fallen back to
// floats can become packed again. With 3 colours for 5 vertices, the last two turn white.
void VertexArray::AssignColours(const Vec4f* colours, int count) {
    if (!(format_ & kVertexColour)) return;
    // A negative count becomes 0 and a surplus is cut, so neither list is indexed beyond the
    // array.
    const size_t n = static_cast<size_t>(std::clamp(count, 0, count_));
    std::vector<uint32_t> packed(static_cast<size_t>(count_), 0xFFFFFFFFu);
    bool exact = true;
    // Stops at the first colour that is not exact; the half-filled packed list is then dropped.
    for (size_t k = 0; k < n && exact; ++k) exact = PackColour(colours[k], packed[k]);
    if (exact) {
        packedColours_ = std::move(packed);
        std::vector<Vec4f>().swap(colours_);
        packed_ = true;
    } else {
        std::vector<uint32_t>().swap(packedColours_);
        packed_ = false;
        colours_.assign(static_cast<size_t>(count_), Vec4f{1, 1, 1, 1});
        std::copy(colours, colours + n, colours_.begin());
    }
    ++version_;
}

void VertexArray::CopyFrom(const VertexArray& o) {
    // Arrays of another format or size are left as they are, and version_ does not move, so a
    // caller gets no sign that nothing was copied.
    if (o.format_ != format_ || o.count_ != count_) return;
    positions_ = o.positions_;
    normals_ = o.normals_;
    // Takes over the source's colour form and frees the other list, so that packed_ and the filled
    // list still agree.
    if (o.packed_) {
        std::vector<Vec4f>().swap(colours_);
        packedColours_ = o.packedColours_;
    } else {
        std::vector<uint32_t>().swap(packedColours_);
        colours_ = o.colours_;
    }
    packed_ = o.packed_;
    uvs_ = o.uvs_;
    ++version_;
}

IndexArray::IndexArray() : Object(StaticKind()) {}
// As with vertex arrays, the GPU slot is not copied, because both destructors release one.
IndexArray::IndexArray(const IndexArray& o)
    : Object(o), narrow_(o.narrow_), count_(o.count_), short_(o.short_), long_(o.long_) {}
IndexArray::~IndexArray() { ReleaseGpuSlot(gpu); }

IndexArray* IndexArray::Create(int count) {
    IndexArray* a = new IndexArray();
    a->Resize(count);
    return a;
}

void IndexArray::Resize(int count) {
    if (count < 0 || count > 3 * kMaxVertices) {
        plat::Error("engine: index count %d refused\n", count);
        count = 0;
    }
    count_ = count;
    // Grows whichever list is in use; new entries are index 0.
    if (narrow_)
        short_.resize(static_cast<size_t>(count));
    else
        long_.resize(static_cast<size_t>(count));
    ++version_;
}

// Copies the 16-bit values before freeing them, so the indices stay the same. It leaves version_
// to the calling method.
void IndexArray::Widen() {
    long_.assign(short_.begin(), short_.end());
    std::vector<uint16_t>().swap(short_);
    narrow_ = false;
}

void IndexArray::Set(int i, uint32_t v) {
    // 65,535 still fits in 16 bits; 65,536 turns the whole array wide, and later small values do
    // not narrow it again. The position i is not checked.
    if (narrow_ && v > 0xFFFFu) Widen();
    const size_t k = static_cast<size_t>(i);
    if (narrow_)
        short_[k] = static_cast<uint16_t>(v);
    else
        long_[k] = v;
    ++version_;
}

void IndexArray::Assign(const uint32_t* values, int count, int vertexCount) {
    // 65,536 vertices have 65,535 as their highest index, so they still fit. A negative
    // vertexCount sets no limit, and then the values alone decide.
    const bool fits = (vertexCount < 0 || vertexCount <= 0x10000) &&
                      std::all_of(values, values + std::max(count, 0), [](uint32_t v) { return v <= 0xFFFFu; });
    // Both lists are emptied and the array is made narrow first, so that Resize builds the short
    // list and Widen has zeros of the right length to convert.
    std::vector<uint16_t>().swap(short_);
    std::vector<uint32_t>().swap(long_);
    narrow_ = true;
    Resize(count);
    if (!fits) Widen();
    // Runs to count_ and not count, since Resize sets count_ to 0 for a count it refuses.
    for (int i = 0; i < count_; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (narrow_)
            short_[k] = static_cast<uint16_t>(values[k]);
        else
            long_[k] = values[k];
    }
    ++version_;
}

void GeometryAttr::Apply(VisualContext& vc) const { vc.DrawImmediate(*this); }

void GeometryAttr::ConfigurePrimitive(PrimitiveType type, int count, int offset) {
    type_ = type;
    count_ = count > 0 ? count : 0;
    offset_ = offset > 0 ? offset : 0;
    // Drops the strip lengths of the previous setup, so SetPrimitiveLength has to be called after
    // this.
    lengths_.clear();
}

void GeometryAttr::SetPrimitiveLength(int i, int length) {
    // Limits the list to 1,048,576 lengths, so a wild index cannot ask for a huge allocation.
    if (i < 0 || i >= 1 << 20) return;
    // Skipped places are filled with 0: setting entry 3 of an empty list makes four entries, the
    // first three of length 0.
    if (static_cast<size_t>(i) >= lengths_.size()) lengths_.resize(static_cast<size_t>(i) + 1, 0);
    lengths_[static_cast<size_t>(i)] = length > 0 ? length : 0;
}

int GeometryAttr::GetPrimitiveLength(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= lengths_.size()) return 0;
    return lengths_[static_cast<size_t>(i)];
}

namespace {

// The pixels across a sphere of the geometry's frame, as BoundPixels (radius 0 allowed).
float SpherePixels(const CoarseIndices& c, const Matrix4f& world, const Matrix4f& view, const Matrix4f& projection,
                   const Viewport& viewport) {
    // World comes first because points are row vectors here, with the translation in the last row.
    const Matrix4f m = world * view;
    const Vec3f centre = c.centre.TransformPoint(m);
    float scale = 0;
    // Under an uneven scale the longest axis counts, so a mesh stretched along one axis is not
    // measured too small.
    for (int r = 0; r < 3; ++r) scale = std::max(scale, m.Row(r).Length());
    const float radius = c.radius * scale;
    const Matrix4f& p = projection;
    const float w = centre.x * p.m[0][3] + centre.y * p.m[1][3] + centre.z * p.m[2][3] + p.m[3][3];
    // A perspective projection's w is the distance in front of the eye; a sphere that reaches
    // the eye's plane is not small.
    const bool perspective = p.m[3][3] == 0;
    // Infinity stands for too near to measure, and it is below no threshold, so the full list is
    // drawn. The negated test also catches a w that is NaN.
    if (!(w > 0) || (perspective && w <= radius)) return std::numeric_limits<float>::infinity();
    // The larger axis counts. If that is a factor of 2 on a viewport 480 high, perPixel is 960,
    // and a radius of 1 at w 10 spans 96 pixels.
    const float perPixel = std::max(std::fabs(p.m[0][0]) * static_cast<float>(viewport.width),
                                    std::fabs(p.m[1][1]) * static_cast<float>(viewport.height));
    return radius * perPixel / w;  // 2 r x (scale / w) x (size / 2)
}

}  // namespace

// Returns the coarse list, still owned by the geometry, when the mesh is drawn smaller than its
// threshold. Null means the full list, which is also the answer for strips and for meshes without
// a usable coarse list or threshold.
const IndexArray* CoarseIndicesFor(const GeometryAttr& g, const Matrix4f& world, const Matrix4f& view,
                                   const Matrix4f& projection, const Viewport& viewport) {
    const CoarseIndices& c = g.GetCoarse();
    if (!c.indices || c.indices->Count() < 3 || !(c.belowPixels > 0) ||
        g.GetPrimitiveType() != PrimitiveType::Triangles)
        return nullptr;
    return SpherePixels(c, world, view, projection, viewport) < c.belowPixels ? c.indices.Get() : nullptr;
}

float BoundPixels(const GeometryAttr& g, const Matrix4f& world, const Matrix4f& view, const Matrix4f& projection,
                  const Viewport& viewport) {
    const CoarseIndices& c = g.GetCoarse();
    // A geometry without a bound counts as infinitely large, so callers do not treat it as small.
    if (!(c.radius > 0)) return std::numeric_limits<float>::infinity();
    return SpherePixels(c, world, view, projection, viewport);
}

// Works out how many vertices the primitive setup asks for, then cuts that to what the arrays can
// supply after the offset.
int GeometryAttr::DrawnVertexCount() const {
    if (!vertices_) return 0;
    long n = 0;
    switch (type_) {
        case PrimitiveType::Points: n = count_; break;
        case PrimitiveType::Lines: n = 2L * count_; break;
        case PrimitiveType::Triangles: n = 3L * count_; break;
        // Each line after the first adds one vertex, so 4 joined lines use 5.
        case PrimitiveType::LineStrip: n = count_ > 0 ? count_ + 1 : 0; break;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            // With lengths set, count_ is a number of strips or fans, and those without a length
            // add nothing. Without lengths it is the triangle count of one strip, so 5 triangles
            // use 7 vertices.
            if (!lengths_.empty()) {
                for (int i = 0; i < count_ && static_cast<size_t>(i) < lengths_.size(); ++i)
                    n += lengths_[static_cast<size_t>(i)];
            } else {
                n = count_ > 0 ? count_ + 2 : 0;
            }
            break;
    }
    long avail = indices_ ? indices_->Count() : vertices_->Count();
    // For example, 10 triangles ask for 30 entries, but 24 indices from offset 6 leave 18, so 18
    // is the result.
    avail -= offset_;
    if (avail < 0) avail = 0;
    return static_cast<int>(std::min(n, avail));
}

void DisplayListAttr::Apply(VisualContext& vc) const {
    // Runs in list order, so when two entries set the same state the later one holds.
    for (Attr* a : list_) a->Apply(vc);
}

}  // namespace eng
