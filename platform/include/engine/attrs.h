// Attributes: the state objects that attribute sets push while the scene graph is traversed
// (material, colour, textures, blending, depth, culling, alpha test, lighting, lights,
// viewport) and the drawable geometry attribute with its vertex and index arrays. Each
// attribute can also be applied directly to a visual context (the 2-D path, display lists).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core.h"
#include "engine/image.h"
#include "engine/math.h"

namespace eng {

class VisualContext;

// One attribute stack per slot; an attribute pushes onto the stack of its slot.
enum class AttrSlot : int {
    Material,
    MaterialMode,
    Color,
    TextureBind,
    TextureState,
    TextureFunction,
    BlendState,
    BlendFunction,
    DepthWrite,
    DepthTest,
    CullFace,
    AlphaState,
    AlphaFunction,
    LightingState,
    LightState,
    Viewport,
    // Not stacked: held by other attributes or nodes, or drawn.
    Texture,
    TextureCube,
    Light,
    Geometry,
    Particle,
    DisplayList,
    Count
};
constexpr int kAttrSlotCount = static_cast<int>(AttrSlot::Count);
constexpr int kStackedSlotCount = static_cast<int>(AttrSlot::Texture);

class Attr : public Object {
    ENG_OBJECT_NOCOPY(Attr)
public:
    virtual AttrSlot Slot() const = 0;
    // Sets the context's current state from this attribute (the immediate 2-D path).
    virtual void Apply(VisualContext& vc) const;
    bool IsStacked() const { return static_cast<int>(Slot()) < kStackedSlotCount; }

protected:
    explicit Attr(const Kind& kind) : Object(kind) {}
    Attr(const Attr&) = default;
};

// Lit surface colours (RGBA) and shininess (0-128).
class MaterialAttr : public Attr {
    ENG_OBJECT(MaterialAttr)
public:
    static MaterialAttr* Create() { return new MaterialAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Material; }
    void SetAmbient(const Vec4f& c) { ambient_ = c; }
    void SetDiffuse(const Vec4f& c) { diffuse_ = c; }
    void SetSpecular(const Vec4f& c) { specular_ = c; }
    void SetEmissive(const Vec4f& c) { emissive_ = c; }
    void SetShininess(float s) { shininess_ = s; }
    const Vec4f& GetAmbient() const { return ambient_; }
    const Vec4f& GetDiffuse() const { return diffuse_; }
    const Vec4f& GetSpecular() const { return specular_; }
    const Vec4f& GetEmissive() const { return emissive_; }
    float GetShininess() const { return shininess_; }
    // Copies all five values from another material.
    void CopyValues(const MaterialAttr& o);

protected:
    explicit MaterialAttr(const Kind& k = StaticKind()) : Attr(k) {}
    MaterialAttr(const MaterialAttr&) = default;

private:
    Vec4f ambient_{0.2f, 0.2f, 0.2f, 1};
    Vec4f diffuse_{1, 1, 1, 1};
    Vec4f specular_{0, 0, 0, 1};
    Vec4f emissive_{0, 0, 0, 1};
    float shininess_ = 0;
};

// Which material colours follow the vertex colour (recorded; the lit shader always multiplies
// the vertex colour into the result).
enum class MaterialMode { None, Emissive, Ambient, Diffuse, Specular, AmbientAndDiffuse };
class MaterialModeAttr : public Attr {
    ENG_OBJECT(MaterialModeAttr)
public:
    static MaterialModeAttr* Create() { return new MaterialModeAttr(); }
    AttrSlot Slot() const override { return AttrSlot::MaterialMode; }
    void SetMode(MaterialMode m) { mode_ = m; }
    MaterialMode GetMode() const { return mode_; }

protected:
    explicit MaterialModeAttr(const Kind& k = StaticKind()) : Attr(k) {}
    MaterialModeAttr(const MaterialModeAttr&) = default;

private:
    MaterialMode mode_ = MaterialMode::None;
};

// The colour of geometry that has no vertex colours (texts, HUD quads); default white.
class ColorAttr : public Attr {
    ENG_OBJECT(ColorAttr)
public:
    static ColorAttr* Create() { return new ColorAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Color; }
    void Apply(VisualContext& vc) const override;
    void SetColor(const Vec4f& c) { colour_ = c; }
    void SetColor(float r, float g, float b, float a) { colour_ = {r, g, b, a}; }
    const Vec4f& GetColor() const { return colour_; }

protected:
    explicit ColorAttr(const Kind& k = StaticKind()) : Attr(k) {}
    ColorAttr(const ColorAttr&) = default;

private:
    Vec4f colour_{1, 1, 1, 1};
};

enum class TextureFilter { Nearest = 0, Linear = 1 };
enum class TextureWrap { Clamp = 0, Repeat = 1 };

// A texture: an image with its sampling (filters, wrap). Default linear, repeat.
class TextureAttr : public Attr {
    ENG_OBJECT(TextureAttr)
public:
    static TextureAttr* Create() { return new TextureAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Texture; }
    void SetImage(Image* image, int index = 0);  // only image 0 is drawn
    Image* GetImage(int index = 0) const { return index == 0 ? image_.Get() : nullptr; }
    void SetMagnificationFilter(TextureFilter f) { mag_ = f; }
    void SetMinificationFilter(TextureFilter f) { min_ = f; }
    void SetWrapS(TextureWrap w) { wrapS_ = w; }
    void SetWrapT(TextureWrap w) { wrapT_ = w; }
    TextureFilter GetMagnificationFilter() const { return mag_; }
    TextureFilter GetMinificationFilter() const { return min_; }
    TextureWrap GetWrapS() const { return wrapS_; }
    TextureWrap GetWrapT() const { return wrapT_; }
    // The image's name ("" without an image): what the renderers report.
    const char* Name() const;

protected:
    explicit TextureAttr(const Kind& k = StaticKind()) : Attr(k) {}
    TextureAttr(const TextureAttr&) = default;

private:
    Ref<Image> image_;
    TextureFilter mag_ = TextureFilter::Linear, min_ = TextureFilter::Linear;
    TextureWrap wrapS_ = TextureWrap::Repeat, wrapT_ = TextureWrap::Repeat;
};

// Binds a texture to a texture unit (only unit 0 is drawn).
class TextureBindAttr : public Attr {
    ENG_OBJECT(TextureBindAttr)
public:
    static TextureBindAttr* Create() { return new TextureBindAttr(); }
    AttrSlot Slot() const override { return AttrSlot::TextureBind; }
    void Apply(VisualContext& vc) const override;
    void SetTexture(TextureAttr* t) { texture_.Reset(t); }
    TextureAttr* GetTexture() const { return texture_.Get(); }
    void SetUnitId(int unit) { unit_ = unit; }
    int GetUnitId() const { return unit_; }

protected:
    explicit TextureBindAttr(const Kind& k = StaticKind()) : Attr(k) {}
    TextureBindAttr(const TextureBindAttr&) = default;

private:
    Ref<TextureAttr> texture_;
    int unit_ = 0;
};

// Texturing on or off for a unit (3-D default on: a bound texture is used).
class TextureStateAttr : public Attr {
    ENG_OBJECT(TextureStateAttr)
public:
    static TextureStateAttr* Create() { return new TextureStateAttr(); }
    AttrSlot Slot() const override { return AttrSlot::TextureState; }
    void Apply(VisualContext& vc) const override;
    void SetState(bool on) { on_ = on; }
    bool GetState() const { return on_; }
    void SetUnitId(int unit) { unit_ = unit; }
    int GetUnitId() const { return unit_; }

protected:
    explicit TextureStateAttr(const Kind& k = StaticKind()) : Attr(k) {}
    TextureStateAttr(const TextureStateAttr&) = default;

private:
    bool on_ = true;
    int unit_ = 0;
};

// How the texture combines with the lit colour. Default modulate.
enum class TextureFunction { Decal = 0, Modulate = 1, Replace = 2, Blend = 3 };
class TextureFunctionAttr : public Attr {
    ENG_OBJECT(TextureFunctionAttr)
public:
    static TextureFunctionAttr* Create() { return new TextureFunctionAttr(); }
    AttrSlot Slot() const override { return AttrSlot::TextureFunction; }
    void SetMode(TextureFunction f) { mode_ = f; }
    TextureFunction GetMode() const { return mode_; }

protected:
    explicit TextureFunctionAttr(const Kind& k = StaticKind()) : Attr(k) {}
    TextureFunctionAttr(const TextureFunctionAttr&) = default;

private:
    TextureFunction mode_ = TextureFunction::Modulate;
};

// A reflection texture: with one image (face 0) it is sampled as a sphere map, the way the
// chrome shader uses it; the other five faces are kept for a full cube.
class TextureCubeAttr : public Attr {
    ENG_OBJECT(TextureCubeAttr)
public:
    static TextureCubeAttr* Create() { return new TextureCubeAttr(); }
    AttrSlot Slot() const override { return AttrSlot::TextureCube; }
    void SetImage(Image* image, int face = 0);
    Image* GetImage(int face = 0) const { return face >= 0 && face < 6 ? faces_[face].Get() : nullptr; }
    void SetUnitId(int unit) { unit_ = unit; }
    int GetUnitId() const { return unit_; }
    const char* Name() const;

protected:
    explicit TextureCubeAttr(const Kind& k = StaticKind()) : Attr(k) {}
    TextureCubeAttr(const TextureCubeAttr&) = default;

private:
    Ref<Image> faces_[6];
    int unit_ = 0;
};

#define ENG_STATE_ATTR(Class, SlotName, Default)                      \
    class Class : public Attr {                                       \
        ENG_OBJECT(Class)                                             \
    public:                                                           \
        static Class* Create() { return new Class(); }                \
        AttrSlot Slot() const override { return AttrSlot::SlotName; } \
        void Apply(VisualContext& vc) const override;                 \
        void SetState(bool on) { on_ = on; }                          \
        bool GetState() const { return on_; }                         \
                                                                      \
    protected:                                                        \
        explicit Class(const Kind& k = StaticKind()) : Attr(k) {}     \
        Class(const Class&) = default;                                \
                                                                      \
    private:                                                          \
        bool on_ = Default;                                           \
    };

// Blending on or off (off by default).
ENG_STATE_ATTR(BlendStateAttr, BlendState, false)
// Depth writes on or off (on by default).
ENG_STATE_ATTR(DepthWriteStateAttr, DepthWrite, true)
// Depth testing on or off (on by default in 3-D).
ENG_STATE_ATTR(DepthTestStateAttr, DepthTest, true)
// Alpha test on or off (off by default).
ENG_STATE_ATTR(AlphaStateAttr, AlphaState, false)
// Lighting on or off (on by default).
ENG_STATE_ATTR(LightingStateAttr, LightingState, true)
#undef ENG_STATE_ATTR

// Blending factors; the numbering is the engine's (4 source alpha, 5 one minus source alpha).
enum class BlendFactor {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    OneMinusSrcColor = 3,
    SrcAlpha = 4,
    OneMinusSrcAlpha = 5,
    DstAlpha = 6,
    OneMinusDstAlpha = 7,
    DstColor = 8,
    OneMinusDstColor = 9
};
class BlendFunctionAttr : public Attr {
    ENG_OBJECT(BlendFunctionAttr)
public:
    static BlendFunctionAttr* Create() { return new BlendFunctionAttr(); }
    AttrSlot Slot() const override { return AttrSlot::BlendFunction; }
    void Apply(VisualContext& vc) const override;
    void SetSrc(BlendFactor f) { src_ = f; }
    void SetDst(BlendFactor f) { dst_ = f; }
    BlendFactor GetSrc() const { return src_; }
    BlendFactor GetDst() const { return dst_; }

protected:
    explicit BlendFunctionAttr(const Kind& k = StaticKind()) : Attr(k) {}
    BlendFunctionAttr(const BlendFunctionAttr&) = default;

private:
    BlendFactor src_ = BlendFactor::SrcAlpha;
    BlendFactor dst_ = BlendFactor::OneMinusSrcAlpha;
};

// Face culling: state on culls the faces of the mode (counter-clockwise faces are front).
enum class CullMode { Back = 0, Front = 1, Both = 2 };
class CullFaceAttr : public Attr {
    ENG_OBJECT(CullFaceAttr)
public:
    static CullFaceAttr* Create() { return new CullFaceAttr(); }
    AttrSlot Slot() const override { return AttrSlot::CullFace; }
    void Apply(VisualContext& vc) const override;
    void SetState(bool on) { on_ = on; }
    bool GetState() const { return on_; }
    void SetMode(CullMode m) { mode_ = m; }
    CullMode GetMode() const { return mode_; }

protected:
    explicit CullFaceAttr(const Kind& k = StaticKind()) : Attr(k) {}
    CullFaceAttr(const CullFaceAttr&) = default;

private:
    bool on_ = false;
    CullMode mode_ = CullMode::Back;
};

enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// The alpha test's comparison: a fragment passes when (alpha FUNCTION reference).
class AlphaFunctionAttr : public Attr {
    ENG_OBJECT(AlphaFunctionAttr)
public:
    static AlphaFunctionAttr* Create() { return new AlphaFunctionAttr(); }
    AttrSlot Slot() const override { return AttrSlot::AlphaFunction; }
    void SetFunction(CompareFunction f) { fn_ = f; }
    void SetReference(float r) { ref_ = r; }
    CompareFunction GetFunction() const { return fn_; }
    float GetReference() const { return ref_; }

protected:
    explicit AlphaFunctionAttr(const Kind& k = StaticKind()) : Attr(k) {}
    AlphaFunctionAttr(const AlphaFunctionAttr&) = default;

private:
    CompareFunction fn_ = CompareFunction::Greater;
    float ref_ = 0.5f;
};

enum class LightType { Directional = 0, Point = 1, Spot = 2 };
// A light. Its direction is where the light travels; position and direction are in the frame
// of the light set that holds it. Colours default to black, the direction to (0, 0, 1).
class LightAttr : public Attr {
    ENG_OBJECT(LightAttr)
public:
    static LightAttr* Create() { return new LightAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Light; }
    void SetType(LightType t) { type_ = t; }
    LightType GetType() const { return type_; }
    void SetPosition(const Vec3f& p) { position_ = p; }
    void SetDirection(const Vec3f& d) { direction_ = d; }
    const Vec3f& GetPosition() const { return position_; }
    const Vec3f& GetDirection() const { return direction_; }
    void SetAmbient(const Vec4f& c) { ambient_ = c; }
    void SetDiffuse(const Vec4f& c) { diffuse_ = c; }
    void SetSpecular(const Vec4f& c) { specular_ = c; }
    const Vec4f& GetAmbient() const { return ambient_; }
    const Vec4f& GetDiffuse() const { return diffuse_; }
    const Vec4f& GetSpecular() const { return specular_; }

protected:
    explicit LightAttr(const Kind& k = StaticKind()) : Attr(k) {}
    LightAttr(const LightAttr&) = default;

private:
    LightType type_ = LightType::Directional;
    Vec3f position_{0, 0, 0};
    Vec3f direction_{0, 0, 1};
    Vec4f ambient_{0, 0, 0, 1}, diffuse_{0, 0, 0, 1}, specular_{0, 0, 0, 1};
};

// Switches a light on (or off) for everything drawn below the attribute set holding it.
class LightStateAttr : public Attr {
    ENG_OBJECT(LightStateAttr)
public:
    static LightStateAttr* Create() { return new LightStateAttr(); }
    AttrSlot Slot() const override { return AttrSlot::LightState; }
    void SetLight(LightAttr* light) { light_.Reset(light); }
    LightAttr* GetLight() const { return light_.Get(); }
    void SetState(bool on) { on_ = on; }
    bool GetState() const { return on_; }

protected:
    explicit LightStateAttr(const Kind& k = StaticKind()) : Attr(k) {}
    LightStateAttr(const LightStateAttr&) = default;

private:
    Ref<LightAttr> light_;
    bool on_ = true;
};

// A region of the 640x480 frame, x right and y down from the top-left corner.
struct Viewport {
    int x = 0, y = 0, width = 640, height = 480;
    bool operator==(const Viewport&) const = default;
};
class ViewportAttr : public Attr {
    ENG_OBJECT(ViewportAttr)
public:
    static ViewportAttr* Create() { return new ViewportAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Viewport; }
    void Apply(VisualContext& vc) const override;  // the context's viewport becomes the region
    void SetRegion(int x, int y, int width, int height) { region_ = {x, y, width, height}; }
    const Viewport& GetRegion() const { return region_; }

protected:
    explicit ViewportAttr(const Kind& k = StaticKind()) : Attr(k) {}
    ViewportAttr(const ViewportAttr&) = default;

private:
    Viewport region_;
};

// Which parts a vertex array has.
enum VertexFormatBits : uint32_t {
    kVertexPosition = 1u << 0,
    kVertexNormal = 1u << 1,
    kVertexColour = 1u << 2,
    kVertexTexCoord0 = 1u << 3,
};

// Vertex data. The Set calls mark the array changed; after writing through the raw
// pointers, call MarkChanged so renderers upload it again.
class VertexArray : public Object {
    ENG_OBJECT(VertexArray)
public:
    // Position is always present. Counts from 0 to 1<<22.
    static VertexArray* Create(uint32_t format, int count);
    uint32_t Format() const { return format_; }
    bool Has(uint32_t bits) const { return (format_ & bits) == bits; }
    int Count() const { return count_; }
    void Resize(int count);

    void GetPosition(int i, Vec3f& out) const { out = positions_[static_cast<size_t>(i)]; }
    const Vec3f& Position(int i) const { return positions_[static_cast<size_t>(i)]; }
    void SetPosition(int i, const Vec3f& p) {
        positions_[static_cast<size_t>(i)] = p;
        ++version_;
    }
    const Vec3f& Normal(int i) const { return normals_[static_cast<size_t>(i)]; }
    void SetNormal(int i, const Vec3f& n) {
        normals_[static_cast<size_t>(i)] = n;
        ++version_;
    }
    // Colours are kept as four bytes a vertex while every one is a whole 1/255 step (model
    // colours, read from bytes), as floats from the first that is not; Colour gives the same
    // float either way.
    bool HasColours() const { return (format_ & kVertexColour) != 0 && count_ > 0; }
    Vec4f Colour(int i) const {
        const size_t k = static_cast<size_t>(i);
        if (!packed_) return colours_[k];
        const uint32_t c = packedColours_[k];
        return {static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
    }
    void SetColour(int i, const Vec4f& c);
    // Sets every colour (count of them) and keeps them as bytes when that loses nothing.
    void AssignColours(const Vec4f* colours, int count);
    bool ColoursArePacked() const { return packed_; }
    // The colours as RGBA bytes, red lowest, while they are packed (else null).
    const uint32_t* PackedColours() const {
        return packed_ && !packedColours_.empty() ? packedColours_.data() : nullptr;
    }
    // The colours, positions, normals and texture coordinates of another array of the same
    // format and count.
    void CopyFrom(const VertexArray& o);
    const Vec2f& TexCoord(int i) const { return uvs_[static_cast<size_t>(i)]; }
    void SetTexCoord(int i, const Vec2f& t) {
        uvs_[static_cast<size_t>(i)] = t;
        ++version_;
    }

    Vec3f* Positions() { return positions_.data(); }
    Vec3f* Normals() { return normals_.empty() ? nullptr : normals_.data(); }
    Vec2f* TexCoords() { return uvs_.empty() ? nullptr : uvs_.data(); }
    const Vec3f* Positions() const { return positions_.data(); }
    const Vec3f* Normals() const { return normals_.empty() ? nullptr : normals_.data(); }
    const Vec2f* TexCoords() const { return uvs_.empty() ? nullptr : uvs_.data(); }

    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }
    mutable GpuSlot gpu;

protected:
    VertexArray();
    VertexArray(const VertexArray& o);
    ~VertexArray() override;

private:
    void UnpackColours();

    uint32_t format_ = kVertexPosition;
    int count_ = 0;
    std::vector<Vec3f> positions_, normals_;
    std::vector<Vec4f> colours_;
    std::vector<uint32_t> packedColours_;  // RGBA, red in the low byte
    bool packed_ = true;
    std::vector<Vec2f> uvs_;
    uint64_t version_ = 1;
};

// Indices, kept 16 bits wide while every one fits (the meshes' usual case: half the memory, here
// and in the GL copy) and 32 bits wide from the first that does not.
class IndexArray : public Object {
    ENG_OBJECT(IndexArray)
public:
    static IndexArray* Create(int count);
    int Count() const { return count_; }
    uint32_t Get(int i) const {
        const size_t k = static_cast<size_t>(i);
        return narrow_ ? short_[k] : long_[k];
    }
    void Set(int i, uint32_t v);
    // Replaces every index with count values. The width is chosen from them, or, given the
    // vertex count they index, from that: so every list over one vertex array has one width.
    void Assign(const uint32_t* values, int count, int vertexCount = -1);
    bool IsNarrow() const { return narrow_; }
    // The indices as stored: Count() elements of ElementSize() bytes.
    const void* Bytes() const { return narrow_ ? static_cast<const void*>(short_.data()) : long_.data(); }
    int ElementSize() const { return narrow_ ? 2 : 4; }
    void Resize(int count);
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }
    mutable GpuSlot gpu;

protected:
    IndexArray();
    IndexArray(const IndexArray& o);
    ~IndexArray() override;

private:
    void Widen();
    bool narrow_ = true;
    int count_ = 0;
    std::vector<uint16_t> short_;
    std::vector<uint32_t> long_;
    uint64_t version_ = 1;
};

// Primitive types; the numbering is the engine's (4 is a triangle strip).
enum class PrimitiveType { Points = 0, Lines = 1, LineStrip = 2, Triangles = 3, TriangleStrip = 4, TriangleFan = 5 };

// A cheaper list of triangles over a geometry's own vertices, drawn in place of its primitives
// while the geometry is small on the frame: while its bounding sphere spans fewer than
// belowPixels pixels of the 640x480 frame.
struct CoarseIndices {
    Ref<IndexArray> indices;  // whole triangles; null: none
    float belowPixels = 0;
    // The bounding sphere of the vertices, in the geometry's own frame (a file's meshes carry
    // one with or without a list; radius 0: none known).
    Vec3f centre;
    float radius = 0;
};

// Drawable geometry: vertices (and optionally indices) drawn as count primitives from offset
// (an offset into the indices, or into the vertices without indices). Strips may have one
// length per primitive; without lengths a strip is count + 2 vertices long.
class GeometryAttr : public Attr {
    ENG_OBJECT(GeometryAttr)
public:
    static GeometryAttr* Create() { return new GeometryAttr(); }
    AttrSlot Slot() const override { return AttrSlot::Geometry; }
    void Apply(VisualContext& vc) const override;  // draws it now with the context's state

    void SetVertexArray(VertexArray* v) { vertices_.Reset(v); }
    VertexArray* GetVertexArray() const { return vertices_.Get(); }
    void SetIndexArray(IndexArray* i) { indices_.Reset(i); }
    IndexArray* GetIndexArray() const { return indices_.Get(); }

    void ConfigurePrimitive(PrimitiveType type, int count, int offset);
    void SetPrimitiveCount(int count) { count_ = count > 0 ? count : 0; }
    PrimitiveType GetPrimitiveType() const { return type_; }
    int GetPrimitiveCount() const { return count_; }
    int GetOffset() const { return offset_; }
    void SetPrimitiveLength(int i, int length);
    int GetPrimitiveLength(int i) const;  // 0 when none was set
    bool HasPrimitiveLengths() const { return !lengths_.empty(); }

    // Vertices (or indices) the primitives use, clipped to what the arrays hold.
    int DrawnVertexCount() const;

    void SetCoarse(const CoarseIndices& c) { coarse_ = c; }
    const CoarseIndices& GetCoarse() const { return coarse_; }

protected:
    explicit GeometryAttr(const Kind& k = StaticKind()) : Attr(k) {}
    GeometryAttr(const GeometryAttr&) = default;

private:
    Ref<VertexArray> vertices_;
    Ref<IndexArray> indices_;
    CoarseIndices coarse_;
    PrimitiveType type_ = PrimitiveType::Triangles;
    int count_ = 0;
    int offset_ = 0;
    std::vector<int> lengths_;
};

// The coarse indices to draw g with when placed by world and seen through view and projection
// in viewport (pixels of the frame): g's coarse list when its bounding sphere, wholly in front
// of the eye, spans fewer pixels than the list's threshold; otherwise null (draw the full one).
const IndexArray* CoarseIndicesFor(const GeometryAttr& g, const Matrix4f& world, const Matrix4f& view,
                                   const Matrix4f& projection, const Viewport& viewport);

// How many pixels of the frame g's bounding sphere spans across when placed by world and seen
// through view and projection in viewport; infinity when g has no bound or the sphere reaches
// the eye's plane.
float BoundPixels(const GeometryAttr& g, const Matrix4f& world, const Matrix4f& view, const Matrix4f& projection,
                  const Viewport& viewport);

// An ordered list of attributes applied in turn to a visual context (texts and HUD quads).
class DisplayListAttr : public Attr {
    ENG_OBJECT(DisplayListAttr)
public:
    static DisplayListAttr* Create() { return new DisplayListAttr(); }
    AttrSlot Slot() const override { return AttrSlot::DisplayList; }
    void Apply(VisualContext& vc) const override;
    ObjectList<Attr>& GetAttributes() { return list_; }
    const ObjectList<Attr>& GetAttributes() const { return list_; }

protected:
    explicit DisplayListAttr(const Kind& k = StaticKind()) : Attr(k) {}
    DisplayListAttr(const DisplayListAttr&) = default;

private:
    ObjectList<Attr> list_;
};

}  // namespace eng
