// The OpenGL 3.3 core renderer: one shader (built per mix of the features a draw uses) for lit,
// textured, vertex-coloured geometry with one directional light and ambient (chrome mixes in a
// sphere-mapped reflection; particles are camera-facing sprites), the 2-D path, and the movie's
// YUV planes. Resources are uploaded on first use and again when their version changes; nothing
// is allocated per frame once the staging buffers have grown.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/renderers.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/threads.h"

namespace eng {
namespace {

// The lighting of the main program: ambient, diffuse and specular from one directional light,
// and emissive. Run per pixel, or per vertex (VERTEX_LIGHT) for draws small enough on the frame
// that their triangles are about a pixel or two: there the two cannot be told apart.
const char* kLighting = R"(
uniform bool uVertexColour;
uniform vec4 uColour;
uniform vec4 uAmbient;
uniform vec4 uDiffuse;
uniform vec4 uSpecular;
uniform vec4 uEmissive;
uniform float uShininess;
uniform vec3 uLightDir;       // towards the light, world space
uniform vec4 uLightAmbient;
uniform vec4 uLightDiffuse;
uniform vec4 uLightSpecular;
// base lit with the unit normal n (world space).
vec4 Lit(vec4 base, vec3 n) {
#if LIGHT
    vec3 la = uLightAmbient.rgb;
#else
    vec3 la = vec3(0.2);
#endif
    vec3 lit = uEmissive.rgb + uAmbient.rgb * la;
    vec3 spec = vec3(0.0);
#if LIGHT
    float d = max(dot(n, uLightDir), 0.0);
    lit += uDiffuse.rgb * uLightDiffuse.rgb * d;
    if (d > 0.0 && uShininess > 0.0) {
        vec3 h = normalize(uLightDir + vec3(0.0, 0.0, 1.0));
        spec = uSpecular.rgb * uLightSpecular.rgb * pow(max(dot(n, h), 0.0), uShininess);
    }
#endif
    vec4 c = vec4(base.rgb * lit, base.a * uDiffuse.a);
    c.rgb += spec;
    return c;
}
)";

const char* kMainVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
uniform mat4 uWorld[64];  // one per instance of a batched draw
uniform mat4 uView;
uniform mat4 uProj;
out vec3 vNormalW;
out vec3 vNormalE;
out vec3 vPosE;
out vec4 vColour;  // the vertex's colour, lit with VERTEX_LIGHT
out vec2 vUv;
void main() {
    mat4 world = uWorld[gl_InstanceID];
    vec4 w = world * vec4(aPos, 1.0);
    vec4 e = uView * w;
    vNormalW = mat3(world) * aNormal;
    vNormalE = mat3(uView) * vNormalW;
    vPosE = e.xyz;
#if VERTEX_LIGHT
    vColour = Lit(uVertexColour ? aColour : uColour, normalize(vNormalW));
#else
    vColour = aColour;
#endif
    vUv = aUv;
    gl_Position = uProj * e;
}
)";

// The main fragment shader, specialised per draw: MODE (0 unlit, 1 lit, 2 chrome), LIGHT (a light
// is switched on), VERTEX_LIGHT (lit per vertex), TEXTURED, ENV (chrome with a reflection map)
// and ALPHA_TEST are compiled in, so each program runs only the work its draws need (the
// software renderer executes every branch of a shader otherwise). The arithmetic of each path is
// the same in every program.
const char* kMainFragment = R"(
in vec3 vNormalW;
in vec3 vNormalE;
in vec3 vPosE;
in vec4 vColour;
in vec2 vUv;
uniform int uTexFunc;         // 0 decal, 1 modulate, 2 replace, 3 blend
uniform sampler2D uTex;
uniform sampler2D uEnv;
uniform float uReflection;
uniform int uAlphaFunc;
uniform float uAlphaRef;
out vec4 fragColour;
bool passes(float a) {
    if (uAlphaFunc == 0) return false;
    if (uAlphaFunc == 1) return a < uAlphaRef;
    if (uAlphaFunc == 2) return a == uAlphaRef;
    if (uAlphaFunc == 3) return a <= uAlphaRef;
    if (uAlphaFunc == 4) return a > uAlphaRef;
    if (uAlphaFunc == 5) return a != uAlphaRef;
    if (uAlphaFunc == 6) return a >= uAlphaRef;
    return true;
}
void main() {
#if VERTEX_LIGHT
    vec4 c = vColour;
#else
    vec4 base = uVertexColour ? vColour : uColour;
    vec4 c = base;
#if MODE != 0
    c = Lit(base, normalize(vNormalW));
#endif
#endif
#if TEXTURED
    vec4 t = texture(uTex, vUv);
    if (uTexFunc == 2) c = t;
    else if (uTexFunc == 0) c.rgb = mix(c.rgb, t.rgb, t.a);
    else c *= t;
#endif
#if MODE == 2 && ENV
    vec3 r = reflect(normalize(vPosE), normalize(vNormalE));
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    vec2 suv = m > 0.0 ? r.xy / m + 0.5 : vec2(0.5);
    vec3 env = texture(uEnv, suv).rgb;
#if TEXTURED
    vec3 tint = t.rgb;
#else
    vec3 tint = vec3(1.0);
#endif
    c.rgb = mix(c.rgb, env * tint, clamp(uReflection, 0.0, 1.0));
#endif
#if ALPHA_TEST
    if (!passes(c.a)) discard;
#endif
    fragColour = c;
}
)";

const char* kYuvVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uProj;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = uProj * vec4(aPos, 0.0, 1.0); }
)";

// The movie's conversion, in 0..255 units as the console's texture stages compute it.
const char* kYuvFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform float uAlpha;
out vec4 fragColour;
void main() {
    float y = texture(uY, vUv).r * 255.0;
    float u = texture(uU, vUv).r * 255.0;
    float v = texture(uV, vUv).r * 255.0;
    float r = clamp(y + 2.0 * (179.0 * v / 255.0 - 90.0), 0.0, 255.0);
    float b = clamp(y + 2.0 * (226.0 * u / 255.0 - 114.0), 0.0, 255.0);
    float ga = clamp(y + 135.0 - 88.0 * u / 255.0 - 182.0 * v / 255.0, 0.0, 255.0);
    float g = clamp((1.0 - 128.0 / 255.0) * ga + 128.0 / 255.0 * y, 0.0, 255.0);
    fragColour = vec4(r / 255.0, g / 255.0, b / 255.0, uAlpha);
}
)";

// A converted movie frame over the frame, texel for pixel (the whole-frame quad, sampled
// nearest), at the quad's opacity.
const char* kRgbFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uRgb;
uniform float uAlpha;
out vec4 fragColour;
void main() { fragColour = vec4(texture(uRgb, vUv).rgb, uAlpha); }
)";

// Interleaved vertex: position 3, normal 3, colour 4, uv 2.
constexpr int kFloatsPerVertex = 12;

// A model's vertex as GL keeps it: the position and texture coordinate as floats, the normal as
// normalised shorts (the shaders normalise it) and the colour as normalised bytes; 32 bytes
// against the 48 of the all-float layout, which serves arrays whose colours are not whole byte
// steps or whose normals reach past unit length, and the streamed particles.
struct CompactVertex {
    float position[3];
    int16_t normal[4];  // the fourth is padding
    uint8_t colour[4];
    float uv[2];
};
static_assert(sizeof(CompactVertex) == 32);

// The normalised short for a component in [-1, 1]: GL reads it back as s / 32767.
int16_t NormalShort(float f) { return static_cast<int16_t>(std::lround(f * 32767.0f)); }
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Textures mark their slot's second name, which buffers use for their vertex array object.
constexpr uint32_t kTextureMark = 0xFFFFFFFFu;

// GL names freed where GL lives: at once on the main thread, else at the next frame.
std::vector<GpuSlot> g_pendingRelease;
bool g_glAlive = false;
uint64_t g_context = 0;  // the GL context of the live renderer

// Names made in a context that has closed are dead (and may now stand for other objects of the
// current one): the slot forgets them, so the resource is uploaded again.
void Adopt(GpuSlot& slot) {
    if (slot.context == g_context) return;
    slot = GpuSlot{};
    slot.context = g_context;
}

void DeleteSlotNow(const GpuSlot& s, bool isTexture) {
    if (isTexture) {
        if (s.name) glDeleteTextures(1, &s.name);
        return;
    }
    if (s.name) glDeleteBuffers(1, &s.name);
    if (s.name2) glDeleteVertexArrays(1, &s.name2);
}

void ReleaseHook(GpuSlot& slot) {
    if (!g_glAlive || slot.context != g_context) return;
    g_pendingRelease.push_back(slot);
}

// The shader or program when its status is good; otherwise its log on stderr, the object
// deleted, and 0.
GLuint Checked(GLuint object, GLenum status, PFNGLGETSHADERIVPROC getStatus, PFNGLGETSHADERINFOLOGPROC getLog,
               PFNGLDELETESHADERPROC destroy, const char* what) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return object;
    char log[1024] = "";
    getLog(object, sizeof log, nullptr, log);
    plat::Error("engine: shader does not %s: %s\n", what, log);
    destroy(object);
    return 0;
}

// A shader from its source in parts (the parts are joined as they stand).
GLuint Compile(GLenum type, std::initializer_list<const char*> parts) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.begin(), nullptr);
    glCompileShader(s);
    return Checked(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, "compile");
}

GLuint Link(std::initializer_list<const char*> vs, std::initializer_list<const char*> fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    GLuint p = v && f ? glCreateProgram() : 0;
    if (p) {
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
    }
    glDeleteShader(v);  // 0 is ignored; an attached shader goes with its program
    glDeleteShader(f);
    return p ? Checked(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "link") : 0;
}

GLenum GlBlend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum GlPrimitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Points: return GL_POINTS;
        case PrimitiveType::Lines: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::Triangles: return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

struct Uniforms {
    GLint world, view, proj, vertexColour, colour, ambient, diffuse, specular, emissive, shininess, lightDir,
        lightAmbient, lightDiffuse, lightSpecular, texFunc, tex, env, reflection, alphaFunc, alphaRef;
};

// What a draw needs of the main fragment shader: the key of its program.
struct ShaderFeatures {
    int mode = 0;  // 0 unlit, 1 lit, 2 chrome
    bool light = false, textured = false, env = false, alphaTest = false;
    bool vertexLight = false;  // lit per vertex (lit, not chrome)
    // Features that do nothing in the mode are left out, so their draws share one program.
    int Key() const {
        const bool lit = mode != 0;
        return mode | (lit && light ? 4 : 0) | (textured ? 8 : 0) | (mode == 2 && env ? 16 : 0) | (alphaTest ? 32 : 0) |
               (mode == 1 && vertexLight ? 64 : 0);
    }
};
constexpr int kProgramKeys = 128;

// Lit geometry whose bounding sphere spans fewer pixels of the frame than this is lit per vertex:
// a four-player view's cube (about 150 px) and everything smaller, whose triangles are a few
// pixels or less (the cube's flat panels light alike either way).
constexpr float kVertexLightingBelowPixels = 170.0f;

// The view and projection last given to a program, to skip repeats. The other uniforms are
// small and set for every draw (a frame has a few dozen draws), as the world matrices are.
struct UniformCache {
    Matrix4f view, proj;
    bool viewSet = false, projSet = false;
    // Nothing is known: both are given again.
    void Forget() { viewSet = projSet = false; }
};

// One specialisation of the main program, linked on first use.
struct MainProgram {
    GLuint name = 0;
    bool failed = false;  // it did not compile or link (said once on stderr)
    Uniforms u{};
    UniformCache cache{};
};

// The GL state a draw asks for; the renderer sets only what differs from the last draw.
struct PipelineState {
    bool blend = false;
    GLenum src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
    bool depthTest = true, depthWrite = true;
    bool cull = false;
    GLenum cullFace = GL_BACK;
    bool operator==(const PipelineState&) const = default;
    // The same state with the settings that do nothing in it at their defaults (factors
    // without blending, the depth mask without the test, the face without culling).
    PipelineState Effective() const {
        PipelineState e = *this;
        if (!e.blend) e.src = GL_SRC_ALPHA, e.dst = GL_ONE_MINUS_SRC_ALPHA;
        if (!e.depthTest) e.depthWrite = false;
        if (!e.cull) e.cullFace = GL_BACK;
        return e;
    }
};

int SamplerKey(TextureFilter mag, TextureFilter min, TextureWrap s, TextureWrap t) {
    return (mag == TextureFilter::Linear ? 1 : 0) | (min == TextureFilter::Linear ? 2 : 0) |
           (s == TextureWrap::Repeat ? 4 : 0) | (t == TextureWrap::Repeat ? 8 : 0);
}

// ---- Draw states prepared at start-up
//
// The software renderer (Mesa's llvmpipe) builds machine code for each mix of the program, the
// blend and depth state, and, for each texture the program samples, its format, whether each
// side is a power of two, and its sampler. A draw that meets a new mix first compiles for
// milliseconds (allocating as it does), a stall in play. Prepare draws every state the game's
// draws use once at start-up, where nothing is seen; the cull state is kept in the state too,
// which costs nothing.

// What a texture unit holds, as far as the compiled code depends on it.
struct TextureKind {
    bool intensity = false;  // an Intensity8 image (grey in every channel); else RGBA
    bool potWidth = true, potHeight = true;
    int sampler = 0;  // SamplerKey
    bool operator==(const TextureKind&) const = default;
};

constexpr bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The programs besides the main one's (whose ShaderFeatures keys are 0 and up): the movie's
// conversion from its planes, and its copy from a converted texture set.
constexpr int kMovieProgram = -1, kMovieRgbProgram = -2;

// Where a draw goes: the frame, or a movie texture set being converted (no depth buffer).
enum class Target { Frame, MovieRgb };

struct DrawState {
    int program = 0;
    PipelineState pipeline;
    TextureKind units[3];  // the units the program samples; the rest at their defaults
    Target target = Target::Frame;
    bool operator==(const DrawState&) const = default;
};

constexpr TextureKind kLinearClamp{false, true, true, 3};
constexpr TextureKind kMoviePlane{true, false, false, 0};
constexpr TextureKind kMovieRgb{false, IsPowerOfTwo(plat::kFrameWidth), IsPowerOfTwo(plat::kFrameHeight), 0};
constexpr GLenum kSrc = GL_SRC_ALPHA, kDst = GL_ONE_MINUS_SRC_ALPHA;
//                                   blend  factors  depth test, write  cull  face
constexpr PipelineState kOpaqueModel{false, kSrc, kDst, true, true, true, GL_BACK};
constexpr PipelineState kModelNoDepthWrite{false, kSrc, kDst, true, false, true, GL_BACK};
constexpr PipelineState kFadingModel{true, kSrc, kDst, true, true, true, GL_BACK};
constexpr PipelineState kSprites{true, kSrc, kDst, true, false, false, GL_BACK};
constexpr PipelineState kOverlay{true, kSrc, kDst, false, false, false, GL_BACK};
constexpr PipelineState kOpaqueOverlay{false, kSrc, kDst, false, false, false, GL_BACK};
// ShaderFeatures keys: 1 lit, 2 chrome, 4 light, 8 textured, 16 reflection map, 32 alpha test,
// 64 lit per vertex.
constexpr int kUnlit = 0, kLitByLight = 1 | 4, kChromeReflecting = 2 | 4 | 8 | 16, kTexturedUnlit = 8;
constexpr int kLitPerVertex = kLitByLight | 64;

// The states the game's draws use. A draw in any other is told under --verbose and counted
// (UnpreparedStates): add it here.
const DrawState kGameStates[] = {
    {kLitByLight, kOpaqueModel, {}},                                           // models in the scene's light
    {kLitByLight, kModelNoDepthWrite, {}},                                     // models that leave the depth alone
    {kLitByLight, kFadingModel, {}},                                           // models fading in or out
    {kLitPerVertex, kOpaqueModel, {}},                                         // ... each small on the frame
    {kLitPerVertex, kModelNoDepthWrite, {}},
    {kLitPerVertex, kFadingModel, {}},
    {kChromeReflecting, kOpaqueModel, {kLinearClamp, kLinearClamp}},           // chrome-tinted objects
    {kChromeReflecting, kFadingModel, {kLinearClamp, kLinearClamp}},           // ... fading
    {kTexturedUnlit, kSprites, {kLinearClamp}},                                // particles
    {kTexturedUnlit, kOverlay, {kLinearClamp}},                                // texts and HUD quads
    {kUnlit, kOverlay, {}},                                                    // plain HUD quads
    {kMovieProgram, kOpaqueOverlay, {kMoviePlane, kMoviePlane, kMoviePlane}},  // a movie in part of the frame
    {kMovieProgram, kOverlay, {kMoviePlane, kMoviePlane, kMoviePlane}},        // ... fading
    {kMovieProgram, kOpaqueOverlay, {kMoviePlane, kMoviePlane, kMoviePlane}, Target::MovieRgb},  // converted
    {kMovieRgbProgram, kOverlay, {kMovieRgb}},  // a converted movie's newer frame over the older
};

// The blend, depth and cull state of a draw item's or the immediate path's state.
template <class State> PipelineState PipelineOf(const State& s) {
    PipelineState p;
    p.blend = s.blend;
    p.src = GlBlend(s.blendSrc);
    p.dst = GlBlend(s.blendDst);
    p.depthTest = s.depthTest;
    p.depthWrite = s.depthWrite;
    p.cull = s.cull;
    p.cullFace = s.cullMode == CullMode::Front ? GL_FRONT : s.cullMode == CullMode::Both ? GL_FRONT_AND_BACK : GL_BACK;
    return p;
}

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(bool present) : present_(present), context_(plat::GlContextGeneration()) {}
    ~GlRenderer() override;
    bool Init();
    const char* Name() const override { return "gl"; }
    void BeginFrame() override;
    void EndFrame() override;
    void Clear(unsigned mask, const Vec4f& colour, const Viewport& viewport) override;
    void SetViewport(const Viewport& viewport) override;
    void SetLights(const PositionedLight* lights, int count) override;
    void Draw(const DrawItem& item, const Matrix4f& view, const Matrix4f& projection) override;
    void DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                       const Matrix4f& projection) override;
    void DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h, float alpha) override;

private:
    void ResetStateCache();
    void Apply(const PipelineState& p);
    bool UseMain(const ShaderFeatures& f);
    const PositionedLight* FindLight(const LightAttr* light) const;
    // Binds g's vertices with the index list ia (g's own or its coarse one).
    bool BindGeometry(const GeometryAttr& g, const IndexArray* ia);
    // Draws g's primitives, or the coarse triangles when coarse is given.
    void DrawGeometry(const GeometryAttr& g, int instances = 1, const IndexArray* coarse = nullptr);
    GLuint TextureOf(const Image& img);
    void BindTexture(int unit, const TextureAttr* t);
    void BindImage(int unit, const Image& img, TextureFilter mag, TextureFilter min, TextureWrap s, TextureWrap t);
    GLuint Sampler(TextureFilter mag, TextureFilter min, TextureWrap s, TextureWrap t);
    void SetMatrix(GLint loc, const Matrix4f& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data()); }
    void SetView(const Matrix4f& m) {
        UniformCache& c = main_->cache;
        if (!c.viewSet || !(c.view == m)) {
            SetMatrix(main_->u.view, m);
            c.view = m;
            c.viewSet = true;
        }
    }
    void SetProj(const Matrix4f& m) {
        UniformCache& c = main_->cache;
        if (!c.projSet || !(c.proj == m)) {
            SetMatrix(main_->u.proj, m);
            c.proj = m;
            c.projSet = true;
        }
    }
    void FlushReleases();
    void SetupLight(const PositionedLight& pl);
    void DrawYuvQuad(int x, int yPos, int w, int h, float opacity);
    void DrawQuad(int x, int yPos, int w, int h);
    struct MovieRgb;
    MovieRgb* ConvertedMovie(const Image& y, const Image& u, const Image& v);
    void Prepare() override;
    int UnpreparedStates() const override { return unprepared_; }
    // Called by every draw with the program in use (a ShaderFeatures key or kMovieProgram): a
    // state that Prepare did not draw is counted and told once (under --verbose).
    void NoteDraw(int program);

    bool present_;
    uint64_t context_;  // the GL context this renderer's own names belong to
    MainProgram programs_[kProgramKeys];
    MainProgram* main_ = &programs_[0];  // the one in use (or last used)
    GLuint yuv_ = 0;
    GLint yuvAlpha_ = -1;
    // The movie's two texture sets, each converted to RGB once per decoded frame (a texture the
    // frame's size): a frame then copies the older and blends the newer over it, rather than
    // converting both again. Planes are told apart by the serial of their last upload.
    struct MovieRgb {
        GLuint texture = 0, framebuffer = 0;
        uint32_t y = 0, u = 0, v = 0;  // upload serials of the planes it holds
        uint64_t used = 0;             // when a draw last took it
    };
    MovieRgb movieRgb_[2];
    GLuint rgb_ = 0;
    GLint rgbAlpha_ = -1;
    uint32_t uploads_ = 0;
    uint64_t movieDraws_ = 0;
    GLuint samplers_[16] = {};
    GLuint streamVbo_ = 0, streamVao_ = 0, yuvVbo_ = 0, yuvVao_ = 0;
    int quad_[4] = {-1, -1, -1, -1};  // the quad in yuvVbo_: x, y, width, height
    std::vector<float> staging_;
    std::vector<CompactVertex> compactStaging_;
    std::vector<PositionedLight> lights_;
    PipelineState cur_;
    bool stateKnown_ = false;
    GLuint program_ = 0;
    Viewport viewport_;
    GLuint boundTexture_[4] = {};
    GLuint boundSampler_[4] = {};
    GLuint boundVao_ = 0;
    TextureKind unitKinds_[4];  // what BindImage last put on each unit
    bool converting_ = false;   // a movie texture set is being converted
    DrawState lastNoted_;
    bool noted_ = false;
    static constexpr int kMaxMet = 64;
    DrawState met_[kMaxMet];  // the states drawn that Prepare did not (the first kMaxMet)
    int metCount_ = 0;
    int unprepared_ = 0;
    void Int(GLint loc, int v);
    void Vec4(GLint loc, const Vec4f& v);
    void Float(GLint loc, float v);
    void BindVao(GLuint vao) {
        if (boundVao_ != vao) {
            glBindVertexArray(vao);
            boundVao_ = vao;
        }
    }

    // Consecutive draws of the same geometry in the same state become one instanced draw.
    static constexpr int kMaxBatch = 64;
    void Flush() override;
    // small: the geometry spans fewer than kVertexLightingBelowPixels of the frame.
    void DrawItemNow(const DrawItem& item, const Matrix4f* worlds, int count, const Matrix4f& view,
                     const Matrix4f& projection, const IndexArray* coarse, bool small);
    bool batchOpen_ = false;
    DrawItem batch_;
    Matrix4f batchView_, batchProj_;
    const IndexArray* batchCoarse_ = nullptr;  // the batch's coarse list (null: the full one)
    bool batchSmall_ = false;                  // its copies are lit per vertex
    Matrix4f batchWorlds_[kMaxBatch];
    int batchCount_ = 0;
};

GlRenderer::~GlRenderer() {
    g_glAlive = false;
    SetGpuReleaseHook(nullptr);
    if (!plat::DisplayHasGL() || plat::GlContextGeneration() != context_) {
        g_pendingRelease.clear();  // their context is gone, and the names with it
        return;
    }
    FlushReleases();
    for (const MainProgram& p : programs_)
        if (p.name) glDeleteProgram(p.name);
    if (yuv_) glDeleteProgram(yuv_);
    if (rgb_) glDeleteProgram(rgb_);
    for (const MovieRgb& m : movieRgb_) {
        if (m.framebuffer) glDeleteFramebuffers(1, &m.framebuffer);
        if (m.texture) glDeleteTextures(1, &m.texture);
    }
    for (GLuint s : samplers_)
        if (s) glDeleteSamplers(1, &s);
    if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
    if (yuvVbo_) glDeleteBuffers(1, &yuvVbo_);
    if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
    if (yuvVao_) glDeleteVertexArrays(1, &yuvVao_);
}

void SetupCompactVertexLayout() {
    const GLsizei stride = sizeof(CompactVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(CompactVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CompactVertex, uv)));
}

// Whether the array's vertices go to GL in the compact layout without a change: no colours or
// whole-byte ones, and no normal component past unit length.
bool FitsCompactLayout(const VertexArray& va) {
    if (va.HasColours() && !va.PackedColours()) return false;
    const Vec3f* nr = va.Normals();
    if (!nr) return true;
    auto unit = [](float f) { return f >= -1.0f && f <= 1.0f; };
    for (int i = 0, n = va.Count(); i < n; ++i)
        if (!unit(nr[i].x) || !unit(nr[i].y) || !unit(nr[i].z)) return false;
    return true;
}

void SetupVertexLayout() {
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(10 * sizeof(float)));
}

bool GlRenderer::Init() {
    yuv_ = Link({kYuvVertex}, {kYuvFragment});
    rgb_ = Link({kYuvVertex}, {kRgbFragment});
    // The 2-D path's program (the first draws of a run) is made now, so a shader that does not
    // build leaves no renderer; the others are made when a draw first needs them.
    ShaderFeatures flat;
    flat.textured = true;
    if (!yuv_ || !rgb_ || !UseMain(flat)) return false;
    glUseProgram(rgb_);
    glUniform1i(glGetUniformLocation(rgb_, "uRgb"), 0);
    rgbAlpha_ = glGetUniformLocation(rgb_, "uAlpha");
    glUseProgram(yuv_);
    glUniform1i(glGetUniformLocation(yuv_, "uY"), 0);
    glUniform1i(glGetUniformLocation(yuv_, "uU"), 1);
    glUniform1i(glGetUniformLocation(yuv_, "uV"), 2);
    yuvAlpha_ = glGetUniformLocation(yuv_, "uAlpha");
    // Both quads are placed in frame pixels.
    Matrix4f pixels;
    pixels.MakeOrthographic(0, static_cast<float>(plat::kFrameWidth), static_cast<float>(plat::kFrameHeight), 0, -1, 1);
    glUniformMatrix4fv(glGetUniformLocation(yuv_, "uProj"), 1, GL_FALSE, pixels.Data());
    glUseProgram(rgb_);
    glUniformMatrix4fv(glGetUniformLocation(rgb_, "uProj"), 1, GL_FALSE, pixels.Data());
    glUseProgram(0);
    program_ = 0;

    glGenBuffers(1, &streamVbo_);
    glGenVertexArrays(1, &streamVao_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    SetupVertexLayout();
    glGenBuffers(1, &yuvVbo_);
    glGenVertexArrays(1, &yuvVao_);
    BindVao(yuvVao_);
    glBindBuffer(GL_ARRAY_BUFFER, yuvVbo_);
    glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    staging_.reserve(4096);
    lights_.reserve(8);
    g_pendingRelease.reserve(64);
    g_glAlive = true;
    g_context = context_;
    SetGpuReleaseHook(ReleaseHook);
    return glGetError() == GL_NO_ERROR;
}

void GlRenderer::FlushReleases() {
    for (const GpuSlot& s : g_pendingRelease) {
        if (s.context == context_) DeleteSlotNow(s, s.name2 == kTextureMark);
    }
    g_pendingRelease.clear();
}

void GlRenderer::ResetStateCache() {
    stateKnown_ = false;
    program_ = 0;
    for (GLuint& t : boundTexture_) t = 0;
    for (GLuint& t : boundSampler_) t = 0;
    boundVao_ = 0;
    for (MainProgram& p : programs_)
        if (p.name) p.cache.Forget();
}

// A uniform the program's variant compiled out has no location and is skipped.
void GlRenderer::Int(GLint loc, int v) {
    if (loc >= 0) glUniform1i(loc, v);
}

void GlRenderer::Float(GLint loc, float v) {
    if (loc >= 0) glUniform1f(loc, v);
}

void GlRenderer::Vec4(GLint loc, const Vec4f& v) {
    if (loc >= 0) glUniform4f(loc, v.x, v.y, v.z, v.w);
}

void GlRenderer::Apply(const PipelineState& p) {
    if (!stateKnown_ || p.blend != cur_.blend) p.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    if (!stateKnown_ || p.src != cur_.src || p.dst != cur_.dst) glBlendFunc(p.src, p.dst);
    if (!stateKnown_ || p.depthTest != cur_.depthTest) p.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    if (!stateKnown_ || p.depthWrite != cur_.depthWrite) glDepthMask(p.depthWrite ? GL_TRUE : GL_FALSE);
    if (!stateKnown_ || p.cull != cur_.cull) p.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    if (!stateKnown_ || p.cullFace != cur_.cullFace) glCullFace(p.cullFace);
    cur_ = p;
    stateKnown_ = true;
}

// Makes the program of these features current (linking it on first use); false when it does
// not build.
bool GlRenderer::UseMain(const ShaderFeatures& f) {
    MainProgram& p = programs_[f.Key()];
    if (!p.name) {
        if (p.failed) return false;
        char defines[192];
        std::snprintf(defines, sizeof defines,
                      "#version 330 core\n#define MODE %d\n#define LIGHT %d\n#define TEXTURED %d\n#define ENV %d\n"
                      "#define ALPHA_TEST %d\n#define VERTEX_LIGHT %d\n",
                      f.mode, f.light ? 1 : 0, f.textured ? 1 : 0, f.env ? 1 : 0, f.alphaTest ? 1 : 0,
                      f.mode == 1 && f.vertexLight ? 1 : 0);
        p.name = Link({defines, kLighting, kMainVertex}, {defines, kLighting, kMainFragment});
        if (!p.name) {
            p.failed = true;
            return false;
        }
        auto L = [&p](const char* n) { return glGetUniformLocation(p.name, n); };
        p.u = {L("uWorld[0]"), L("uView"),         L("uProj"),         L("uVertexColour"),  L("uColour"),
               L("uAmbient"),  L("uDiffuse"),      L("uSpecular"),     L("uEmissive"),      L("uShininess"),
               L("uLightDir"), L("uLightAmbient"), L("uLightDiffuse"), L("uLightSpecular"), L("uTexFunc"),
               L("uTex"),      L("uEnv"),          L("uReflection"),   L("uAlphaFunc"),     L("uAlphaRef")};
        glUseProgram(p.name);
        if (p.u.tex >= 0) glUniform1i(p.u.tex, 0);
        if (p.u.env >= 0) glUniform1i(p.u.env, 1);
        program_ = p.name;
        p.cache.Forget();
    }
    main_ = &p;
    if (program_ != p.name) {
        glUseProgram(p.name);
        program_ = p.name;
    }
    return true;
}

void GlRenderer::BeginFrame() {
    plat::BindFrame();
    FlushReleases();
    ResetStateCache();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    SetViewport(viewport_);
}

void GlRenderer::EndFrame() {
    Flush();
    glBindVertexArray(0);
    if (present_) plat::PresentFrame();
    ResetStateCache();
}

void GlRenderer::SetViewport(const Viewport& v) {
    Flush();
    viewport_ = v;
    glViewport(v.x, plat::kFrameHeight - (v.y + v.height), v.width, v.height);
}

void GlRenderer::Clear(unsigned mask, const Vec4f& colour, const Viewport& v) {
    Flush();
    GLbitfield bits = 0;
    if (mask & kClearColour) bits |= GL_COLOR_BUFFER_BIT;
    // Nothing draws with stencil: clearing it with the depth writes whole depth-stencil words,
    // which the software renderer fills far faster than depth alone beside a kept stencil.
    if (mask & kClearDepth) bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (!bits) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.x, plat::kFrameHeight - (v.y + v.height), v.width, v.height);
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearDepth(1.0);
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
    if (stateKnown_ && !cur_.depthWrite) glDepthMask(GL_FALSE);
}

void GlRenderer::SetLights(const PositionedLight* lights, int count) {
    Flush();
    lights_.assign(lights, lights + std::max(0, count));
}

GLuint GlRenderer::Sampler(TextureFilter mag, TextureFilter min, TextureWrap s, TextureWrap t) {
    GLuint& sm = samplers_[SamplerKey(mag, min, s, t)];
    if (!sm) {
        glGenSamplers(1, &sm);
        glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, mag == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, min == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, s == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, t == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
    return sm;
}

GLuint GlRenderer::TextureOf(const Image& img) {
    GpuSlot& slot = img.gpu;
    Adopt(slot);
    if (slot.name != 0 && slot.version == img.Version()) return slot.name;
    bool fresh = slot.name == 0;
    if (fresh) {
        glGenTextures(1, &slot.name);
        slot.name2 = kTextureMark;
    }
    glBindTexture(GL_TEXTURE_2D, slot.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // An image keeps its size and format: a changed one (a movie's next frame) is written into
    // the texture it has.
    auto upload = [&](GLint internalFormat, GLenum format, const void* pixels) {
        if (fresh)
            glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, img.Width(), img.Height(), 0, format, GL_UNSIGNED_BYTE,
                         pixels);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.Width(), img.Height(), format, GL_UNSIGNED_BYTE, pixels);
    };
    if (img.Format() == ImageFormat::Intensity8) {
        upload(GL_R8, GL_RED, img.Pixels());
        if (fresh) {
            GLint swz[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swz);
        }
    } else if (img.Format() == ImageFormat::RGBA8888) {
        upload(GL_RGBA8, GL_RGBA, img.Pixels());
    } else {
        std::vector<uint8_t> rgba;  // indexed images are expanded once per upload
        img.ExpandRgba(rgba);
        upload(GL_RGBA8, GL_RGBA, rgba.data());
    }
    if (fresh) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    slot.version = img.Version();
    slot.name3 = ++uploads_ == 0 ? ++uploads_ : uploads_;  // this upload's serial, never 0
    return slot.name;
}

void GlRenderer::BindImage(int unit, const Image& img, TextureFilter mag, TextureFilter min, TextureWrap s,
                           TextureWrap t) {
    Adopt(img.gpu);
    bool upload = img.gpu.name == 0 || img.gpu.version != img.Version();
    if (upload || boundTexture_[unit] != img.gpu.name) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLuint name = TextureOf(img);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture_[unit] = name;
        glActiveTexture(GL_TEXTURE0);
    }
    GLuint sampler = Sampler(mag, min, s, t);
    unitKinds_[unit] = {img.Format() == ImageFormat::Intensity8, IsPowerOfTwo(img.Width()), IsPowerOfTwo(img.Height()),
                        SamplerKey(mag, min, s, t)};
    if (boundSampler_[unit] != sampler) {
        glBindSampler(static_cast<GLuint>(unit), sampler);
        boundSampler_[unit] = sampler;
    }
}

void GlRenderer::BindTexture(int unit, const TextureAttr* t) {
    if (!t || !t->GetImage()) return;
    BindImage(unit, *t->GetImage(), t->GetMagnificationFilter(), t->GetMinificationFilter(), t->GetWrapS(),
              t->GetWrapT());
}

bool GlRenderer::BindGeometry(const GeometryAttr& g, const IndexArray* ia) {
    const VertexArray* va = g.GetVertexArray();
    if (!va || va->Count() == 0) return false;
    GpuSlot& slot = va->gpu;
    Adopt(slot);
    if (slot.name2 == 0) {
        glGenVertexArrays(1, &slot.name2);
        glGenBuffers(1, &slot.name);
        BindVao(slot.name2);  // its layout is set by the upload below
    } else {
        BindVao(slot.name2);
    }
    if (slot.version != va->Version()) {
        int n = va->Count();
        const Vec3f* p = va->Positions();
        const Vec3f* nr = va->Normals();
        const Vec2f* t = va->TexCoords();
        glBindBuffer(GL_ARRAY_BUFFER, slot.name);
        if (FitsCompactLayout(*va)) {
            compactStaging_.resize(static_cast<size_t>(n));
            const uint32_t* c = va->PackedColours();
            for (int i = 0; i < n; ++i) {
                CompactVertex& o = compactStaging_[static_cast<size_t>(i)];
                o.position[0] = p[i].x;
                o.position[1] = p[i].y;
                o.position[2] = p[i].z;
                Vec3f nn = nr ? nr[i] : Vec3f{0, 0, 1};
                o.normal[0] = NormalShort(nn.x);
                o.normal[1] = NormalShort(nn.y);
                o.normal[2] = NormalShort(nn.z);
                o.normal[3] = 0;
                std::memcpy(o.colour, c ? &c[i] : &kOpaqueWhite, 4);  // RGBA, red lowest
                Vec2f tt = t ? t[i] : Vec2f{};
                o.uv[0] = tt.x;
                o.uv[1] = tt.y;
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(compactStaging_.size() * sizeof(CompactVertex)),
                         compactStaging_.data(), GL_DYNAMIC_DRAW);
            SetupCompactVertexLayout();
        } else {
            staging_.resize(static_cast<size_t>(n) * kFloatsPerVertex);
            const bool c = va->HasColours();
            float* o = staging_.data();
            for (int i = 0; i < n; ++i, o += kFloatsPerVertex) {
                o[0] = p[i].x;
                o[1] = p[i].y;
                o[2] = p[i].z;
                Vec3f nn = nr ? nr[i] : Vec3f{0, 0, 1};
                o[3] = nn.x;
                o[4] = nn.y;
                o[5] = nn.z;
                Vec4f cc = c ? va->Colour(i) : Vec4f{1, 1, 1, 1};
                o[6] = cc.x;
                o[7] = cc.y;
                o[8] = cc.z;
                o[9] = cc.w;
                Vec2f tt = t ? t[i] : Vec2f{};
                o[10] = tt.x;
                o[11] = tt.y;
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                         GL_DYNAMIC_DRAW);
            SetupVertexLayout();
        }
        slot.version = va->Version();
    }
    if (ia) {
        GpuSlot& is = ia->gpu;
        Adopt(is);
        if (is.name == 0) glGenBuffers(1, &is.name);
        // The index buffer is part of the vertex array object's state: bind only on a change.
        if (slot.name3 != is.name || is.version != ia->Version()) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, is.name);
            slot.name3 = is.name;
        }
        if (is.version != ia->Version()) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ia->Count()) * ia->ElementSize(), ia->Bytes(),
                         GL_DYNAMIC_DRAW);
            is.version = ia->Version();
        }
    }
    return true;
}

void GlRenderer::DrawGeometry(const GeometryAttr& g, int instances, const IndexArray* coarse) {
    const IndexArray* ia = coarse ? coarse : g.GetIndexArray();
    if (!BindGeometry(g, ia)) return;
    if (coarse) {
        glDrawElementsInstanced(GL_TRIANGLES, coarse->Count() / 3 * 3,
                                coarse->IsNarrow() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr, instances);
        return;
    }
    int n = g.DrawnVertexCount();
    if (n <= 0) return;
    NoteDraw(static_cast<int>(main_ - programs_));
    GLenum prim = GlPrimitive(g.GetPrimitiveType());
    bool strips =
        (g.GetPrimitiveType() == PrimitiveType::TriangleStrip || g.GetPrimitiveType() == PrimitiveType::TriangleFan) &&
        g.HasPrimitiveLengths();
    int offset = g.GetOffset();
    auto draw = [&](int first, int count) {
        if (count <= 0) return;
        if (ia)
            glDrawElementsInstanced(prim, count, ia->IsNarrow() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(first) * ia->ElementSize()),
                                    instances);
        else
            glDrawArraysInstanced(prim, first, count, instances);
    };
    if (!strips) {
        draw(offset, n);
        return;
    }
    int first = offset, left = n;
    for (int i = 0; i < g.GetPrimitiveCount() && left > 0; ++i) {
        int len = std::min(g.GetPrimitiveLength(i), left);
        draw(first, len);
        first += len;
        left -= len;
    }
}

// The light switched on for a draw, when the frame's lights hold it.
const PositionedLight* GlRenderer::FindLight(const LightAttr* light) const {
    if (light)
        for (const PositionedLight& l : lights_)
            if (l.light == light) return &l;
    return nullptr;
}

void GlRenderer::SetupLight(const PositionedLight& pl) {
    Vec3f toLight = pl.light->GetType() == LightType::Directional ? -pl.direction : pl.position.Normalized();
    toLight.Normalize();
    glUniform3f(main_->u.lightDir, toLight.x, toLight.y, toLight.z);
    Vec4(main_->u.lightAmbient, pl.light->GetAmbient());
    Vec4(main_->u.lightDiffuse, pl.light->GetDiffuse());
    Vec4(main_->u.lightSpecular, pl.light->GetSpecular());
}

bool SameState(const RenderState& a, const RenderState& b) {
    return a.hasMaterial == b.hasMaterial && a.ambient == b.ambient && a.diffuse == b.diffuse &&
           a.specular == b.specular && a.emissive == b.emissive && a.shininess == b.shininess && a.colour == b.colour &&
           a.texture == b.texture && a.texturing == b.texturing && a.textureFunction == b.textureFunction &&
           a.blend == b.blend && a.blendSrc == b.blendSrc && a.blendDst == b.blendDst && a.depthWrite == b.depthWrite &&
           a.depthTest == b.depthTest && a.cull == b.cull && a.cullMode == b.cullMode && a.alphaTest == b.alphaTest &&
           a.alphaFunction == b.alphaFunction && a.alphaReference == b.alphaReference && a.lighting == b.lighting &&
           a.light == b.light && a.chrome == b.chrome && a.reflectionTexture == b.reflectionTexture &&
           a.reflectionAmount == b.reflectionAmount;
}

void GlRenderer::Draw(const DrawItem& item, const Matrix4f& view, const Matrix4f& projection) {
    if (item.kind == DrawKind::Particles || !item.geometry) {
        Flush();
        DrawItemNow(item, &item.world, 1, view, projection, nullptr, false);
        return;
    }
    const IndexArray* coarse = CoarseIndicesFor(*item.geometry, item.world, view, projection, viewport_);
    const bool small =
        BoundPixels(*item.geometry, item.world, view, projection, viewport_) < kVertexLightingBelowPixels;
    if (batchOpen_ && batchCount_ < kMaxBatch && batch_.geometry == item.geometry && batch_.kind == item.kind &&
        batchCoarse_ == coarse && batchSmall_ == small && batchView_ == view && batchProj_ == projection &&
        SameState(batch_.state, item.state)) {
        batchWorlds_[batchCount_++] = item.world;
        return;
    }
    Flush();
    batch_.kind = item.kind;
    batch_.node = item.node;
    batch_.geometry = item.geometry;
    batch_.particles = nullptr;
    batch_.state = item.state;
    batchView_ = view;
    batchProj_ = projection;
    batchCoarse_ = coarse;
    batchSmall_ = small;
    batchWorlds_[0] = item.world;
    batchCount_ = 1;
    batchOpen_ = true;
}

void GlRenderer::Flush() {
    if (!batchOpen_) return;
    batchOpen_ = false;
    DrawItemNow(batch_, batchWorlds_, batchCount_, batchView_, batchProj_, batchCoarse_, batchSmall_);
    batchCount_ = 0;
}

void GlRenderer::DrawItemNow(const DrawItem& item, const Matrix4f* worlds, int count, const Matrix4f& view,
                             const Matrix4f& projection, const IndexArray* coarse, bool small) {
    const RenderState& s = item.state;
    PipelineState p = PipelineOf(s);
    p.cull = p.cull && item.kind != DrawKind::Particles;  // sprites face the camera either way
    const bool particles = item.kind == DrawKind::Particles;
    ShaderFeatures f;
    f.mode = particles ? 0 : s.chrome ? 2 : (s.lighting ? 1 : 0);
    // Chrome without lighting is drawn at full brightness under the reflection, unlit.
    const PositionedLight* light = f.mode != 0 && s.lighting ? FindLight(s.light) : nullptr;
    f.light = light != nullptr;
    f.textured = s.Textured();
    f.env = !particles && s.chrome && s.reflectionTexture && s.reflectionTexture->GetImage();
    f.alphaTest = s.alphaTest;
    f.vertexLight = small;
    if (!UseMain(f)) return;
    const Uniforms& u = main_->u;
    Apply(p);
    SetView(view);
    SetProj(projection);
    if (f.textured) BindTexture(0, s.texture);
    Int(u.texFunc, static_cast<int>(s.textureFunction));
    Int(u.alphaFunc, static_cast<int>(s.alphaFunction));
    Float(u.alphaRef, s.alphaReference);
    Vec4(u.colour, s.colour);

    if (particles) {
        const ParticleAttr* pa = item.particles;
        const ParticleArray* arr = pa ? pa->GetParticleArray() : nullptr;
        if (!arr) return;
        Int(u.vertexColour, 1);
        Matrix4f identity;
        glUniformMatrix4fv(u.world, 1, GL_FALSE, identity.Data());
        // Sprites face the camera: its right and up axes in world space.
        Vec3f right{view.m[0][0], view.m[1][0], view.m[2][0]};
        Vec3f up{view.m[0][1], view.m[1][1], view.m[2][1]};
        int first = pa->GetFirst();
        int count = std::min(pa->GetCount(), arr->Count() - first);
        if (count <= 0) return;
        staging_.resize(static_cast<size_t>(count) * 6 * kFloatsPerVertex);
        float* o = staging_.data();
        static const float kCorner[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < count; ++i) {
            Vec3f pos;
            Vec4f col;
            Vec2f size;
            arr->Evaluate(first + i, pa->GetCurrentTime(), pos, col, size);
            Vec3f w = pos.TransformPoint(item.world);
            for (const auto& c : kCorner) {
                Vec3f v = w + right * (c[0] * size.x * 0.5f) + up * (c[1] * size.y * 0.5f);
                o[0] = v.x;
                o[1] = v.y;
                o[2] = v.z;
                o[3] = 0;
                o[4] = 0;
                o[5] = 1;
                o[6] = s.colour.x * col.x;
                o[7] = s.colour.y * col.y;
                o[8] = s.colour.z * col.z;
                o[9] = s.colour.w * col.w;
                o[10] = (c[0] + 1) * 0.5f;
                o[11] = (c[1] + 1) * 0.5f;
                o += kFloatsPerVertex;
            }
        }
        BindVao(streamVao_);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(float)), staging_.data(),
                     GL_STREAM_DRAW);
        NoteDraw(static_cast<int>(main_ - programs_));
        glDrawArrays(GL_TRIANGLES, 0, count * 6);
        return;
    }

    if (!item.geometry) return;
    glUniformMatrix4fv(u.world, count, GL_FALSE, worlds[0].Data());
    const VertexArray* va = item.geometry->GetVertexArray();
    Int(u.vertexColour, va && va->HasColours() ? 1 : 0);
    if (f.mode != 0) {
        Vec4(u.ambient, s.lighting ? s.ambient : Vec4f{5, 5, 5, 1});
        Vec4(u.diffuse, s.diffuse);
        Vec4(u.specular, s.specular);
        Vec4(u.emissive, s.emissive);
        Float(u.shininess, s.shininess);
        if (light) SetupLight(*light);
    }
    if (f.env) {
        BindImage(1, *s.reflectionTexture->GetImage(), TextureFilter::Linear, TextureFilter::Linear, TextureWrap::Clamp,
                  TextureWrap::Clamp);
        Float(u.reflection, s.reflectionAmount);
        glActiveTexture(GL_TEXTURE0);
    }
    DrawGeometry(*item.geometry, count, coarse);
}

void GlRenderer::DrawImmediate(const GeometryAttr& g, const ImmediateState& s, const Matrix4f& modelView,
                               const Matrix4f& projection) {
    Flush();
    ShaderFeatures f;
    f.textured = s.texturing && s.texture && s.texture->GetImage();
    if (!UseMain(f)) return;
    const Uniforms& u = main_->u;
    Apply(PipelineOf(s));
    glUniformMatrix4fv(u.world, 1, GL_FALSE, modelView.Data());
    SetView(Matrix4f{});
    SetProj(projection);
    const VertexArray* va = g.GetVertexArray();
    Int(u.vertexColour, va && va->HasColours() ? 1 : 0);
    Vec4(u.colour, s.colour);
    Int(u.texFunc, 1);
    if (f.textured) BindTexture(0, s.texture);
    DrawGeometry(g);
}

void GlRenderer::DrawYuv(const Image& y, const Image& u, const Image& v, int x, int yPos, int w, int h, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    const float k = std::floor(255.0f * a) / 255.0f;
    const float opacity = k * k;  // the constant alpha is applied twice
    if (opacity == 0.0f) return;  // an invisible quad leaves the frame as it is
    Flush();
    PipelineState p;
    p.blend = opacity < 1.0f;  // an opaque one replaces what is under it
    p.depthTest = false;       // compare always
    p.depthWrite = false;
    p.cull = false;
    Apply(p);
    BindImage(0, y, TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Clamp, TextureWrap::Clamp);
    BindImage(1, u, TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Clamp, TextureWrap::Clamp);
    BindImage(2, v, TextureFilter::Nearest, TextureFilter::Nearest, TextureWrap::Clamp, TextureWrap::Clamp);
    glActiveTexture(GL_TEXTURE0);
    const Viewport whole{0, 0, plat::kFrameWidth, plat::kFrameHeight};
    MovieRgb* rgb = viewport_ == whole && x == 0 && yPos == 0 && w == whole.width && h == whole.height
                        ? ConvertedMovie(y, u, v)
                        : nullptr;
    if (!rgb) {
        DrawYuvQuad(x, yPos, w, h, opacity);
        return;
    }
    GLint frame = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    if (opacity == 1.0f) {
        // The same bytes the quad would write: a plain copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, rgb->framebuffer);
        glBlitFramebuffer(0, 0, whole.width, whole.height, 0, 0, whole.width, whole.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(frame));
        return;
    }
    glUseProgram(rgb_);
    program_ = rgb_;
    glBindTexture(GL_TEXTURE_2D, rgb->texture);
    boundTexture_[0] = rgb->texture;
    unitKinds_[0] = {kMovieRgb.intensity, kMovieRgb.potWidth, kMovieRgb.potHeight, unitKinds_[0].sampler};
    glUniform1f(rgbAlpha_, opacity);
    DrawQuad(0, 0, whole.width, whole.height);
}

// A texture made as the frame is (so a copy between the two is a plain one), left bound.
GLuint FrameLikeTexture(int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return t;
}

// The texture set's planes converted to RGB, converting them now when they changed since (null
// when the texture cannot be made).
GlRenderer::MovieRgb* GlRenderer::ConvertedMovie(const Image& y, const Image& u, const Image& v) {
    MovieRgb* m = nullptr;
    for (MovieRgb& c : movieRgb_)
        if (c.texture && c.y == y.gpu.name3 && c.u == u.gpu.name3 && c.v == v.gpu.name3) m = &c;
    if (!m) {
        m = movieRgb_[0].used <= movieRgb_[1].used ? &movieRgb_[0] : &movieRgb_[1];
        if (!m->texture) {
            m->texture = FrameLikeTexture(plat::kFrameWidth, plat::kFrameHeight);
            glBindTexture(GL_TEXTURE_2D, boundTexture_[0]);
            glGenFramebuffers(1, &m->framebuffer);
        }
        GLint frame = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
        glBindFramebuffer(GL_FRAMEBUFFER, m->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m->texture, 0);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok) {
            glDisable(GL_BLEND);
            converting_ = true;
            DrawYuvQuad(0, 0, plat::kFrameWidth, plat::kFrameHeight, 1.0f);
            converting_ = false;
            if (cur_.blend) glEnable(GL_BLEND);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frame));
        if (!ok) return nullptr;
        m->y = y.gpu.name3;
        m->u = u.gpu.name3;
        m->v = v.gpu.name3;
    }
    m->used = ++movieDraws_;
    return m;
}

// The planes bound to units 0 to 2, converted by the movie's program into the current target.
void GlRenderer::DrawYuvQuad(int x, int yPos, int w, int h, float opacity) {
    glUseProgram(yuv_);
    program_ = yuv_;
    glUniform1f(yuvAlpha_, opacity);
    DrawQuad(x, yPos, w, h);
}

// A quad in frame pixels (top-left origin) with the current program: texture coordinates 0 to 1.
void GlRenderer::DrawQuad(int x, int yPos, int w, int h) {
    // Planes are stored bottom row first; the movie's first row is its top.
    float x0 = static_cast<float>(x), y0 = static_cast<float>(yPos), x1 = x0 + static_cast<float>(w),
          y1 = y0 + static_cast<float>(h);
    const int corners[4] = {x, yPos, w, h};
    BindVao(yuvVao_);
    // Rewriting the buffer while a drawn quad still reads it makes the driver finish the frame
    // so far first: the buffer is written only when the quad moves.
    if (!std::equal(corners, corners + 4, quad_)) {
        const float quad[16] = {x0, y0, 0, 1, x1, y0, 1, 1, x0, y1, 0, 0, x1, y1, 1, 0};
        glBindBuffer(GL_ARRAY_BUFFER, yuvVbo_);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
        std::copy(corners, corners + 4, quad_);
    }
    NoteDraw(program_ == rgb_ ? kMovieRgbProgram : kMovieProgram);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlRenderer::NoteDraw(int program) {
    DrawState s;
    s.program = program;
    s.pipeline = cur_.Effective();
    if (converting_) {
        s.pipeline.blend = false;
        s.pipeline = s.pipeline.Effective();
        s.target = Target::MovieRgb;
    }
    const int sampled = program == kMovieProgram      ? 7
                        : program == kMovieRgbProgram ? 1
                                                      : ((program & 8) ? 1 : 0) | ((program & 16) ? 2 : 0);
    for (int u = 0; u < 3; ++u)
        if (sampled & (1 << u)) s.units[u] = unitKinds_[u];
    if (noted_ && s == lastNoted_) return;
    noted_ = true;
    lastNoted_ = s;
    for (const DrawState& k : kGameStates)
        if (k == s) return;
    for (int i = 0; i < metCount_; ++i)
        if (met_[i] == s) return;
    ++unprepared_;
    if (metCount_ < kMaxMet) met_[metCount_++] = s;
    char units[3][48] = {"-", "-", "-"};
    for (int u = 0; u < 3; ++u) {
        const TextureKind& k = s.units[u];
        if (sampled & (1 << u))
            std::snprintf(units[u], sizeof units[u], "{%s, %s, %s, sampler %d}", k.intensity ? "intensity" : "rgba",
                          k.potWidth ? "pot" : "npot", k.potHeight ? "pot" : "npot", k.sampler);
    }
    const PipelineState& p = s.pipeline;
    plat::Printf(
        "engine: a draw state not prepared at start-up: program %d, blend %d %#x %#x, depth %d %d, cull %d "
        "%#x, units %s %s %s%s\n",
        program, p.blend, p.src, p.dst, p.depthTest, p.depthWrite, p.cull, p.cullFace, units[0], units[1], units[2],
        s.target == Target::MovieRgb ? ", into a movie texture" : "");
}

void GlRenderer::Prepare() {
    Flush();
    plat::BindFrame();
    ResetStateCache();
    // One triangle wholly outside the clip volume: each draw builds its state's code and sets
    // no pixel of the frame or its depth.
    const Vec3f corners[3] = {{2, 2, 0}, {3, 2, 0}, {2, 3, 0}};
    Ref<VertexArray> va =
        Ref<VertexArray>::Adopt(VertexArray::Create(kVertexNormal | kVertexColour | kVertexTexCoord0, 3));
    Ref<IndexArray> ia = Ref<IndexArray>::Adopt(IndexArray::Create(3));
    for (int i = 0; i < 3; ++i) {
        va->SetPosition(i, corners[i]);
        ia->Set(i, static_cast<uint32_t>(i));
    }
    Ref<GeometryAttr> triangle = Ref<GeometryAttr>::Adopt(GeometryAttr::Create());
    triangle->SetVertexArray(va.Get());
    triangle->SetIndexArray(ia.Get());
    triangle->ConfigurePrimitive(PrimitiveType::Triangles, 1, 0);
    // Small images of each kind: a side of 2 is a power of two, 3 is not.
    static const uint8_t kBlack[3 * 3 * 4] = {};
    Ref<Image> images[2][2][2];
    auto image = [&](const TextureKind& k) -> const Image& {
        Ref<Image>& i = images[k.intensity][k.potWidth][k.potHeight];
        if (!i)
            i = Ref<Image>::Adopt(Image::Create(k.potWidth ? 2 : 3, k.potHeight ? 2 : 3,
                                                k.intensity ? ImageFormat::Intensity8 : ImageFormat::RGBA8888, kBlack));
        return *i;
    };
    auto bind = [&](int unit, const TextureKind& k) {
        BindImage(unit, image(k), k.sampler & 1 ? TextureFilter::Linear : TextureFilter::Nearest,
                  k.sampler & 2 ? TextureFilter::Linear : TextureFilter::Nearest,
                  k.sampler & 4 ? TextureWrap::Repeat : TextureWrap::Clamp,
                  k.sampler & 8 ? TextureWrap::Repeat : TextureWrap::Clamp);
    };
    float sprite[3 * kFloatsPerVertex] = {};
    for (int i = 0; i < 3; ++i) {
        sprite[i * kFloatsPerVertex + 0] = corners[i].x;
        sprite[i * kFloatsPerVertex + 1] = corners[i].y;
    }
    // A small texture made as a movie's converted set is, drawn into and drawn from.
    GLuint movieTexture = FrameLikeTexture(3, 3), movieFramebuffer = 0;
    glGenFramebuffers(1, &movieFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, movieFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, movieTexture, 0);
    const bool movieTarget = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    plat::BindFrame();
    for (const DrawState& st : kGameStates) {
        if (st.program == kMovieProgram && st.target == Target::MovieRgb) {
            if (!movieTarget) continue;
            Apply(st.pipeline);
            for (int u = 0; u < 3; ++u) bind(u, st.units[u]);
            glActiveTexture(GL_TEXTURE0);
            glBindFramebuffer(GL_FRAMEBUFFER, movieFramebuffer);
            converting_ = true;
            DrawYuvQuad(-16, -16, 8, 8, 1.0f);
            converting_ = false;
            plat::BindFrame();
            continue;
        }
        if (st.program == kMovieProgram) {
            DrawYuv(image(st.units[0]), image(st.units[1]), image(st.units[2]), -16, -16, 8, 8,
                    st.pipeline.blend ? 0.5f : 1.0f);
            continue;
        }
        if (st.program == kMovieRgbProgram) {
            Apply(st.pipeline);
            glActiveTexture(GL_TEXTURE0);
            const TextureKind& k = st.units[0];
            boundSampler_[0] = Sampler(k.sampler & 1 ? TextureFilter::Linear : TextureFilter::Nearest,
                                       k.sampler & 2 ? TextureFilter::Linear : TextureFilter::Nearest,
                                       k.sampler & 4 ? TextureWrap::Repeat : TextureWrap::Clamp,
                                       k.sampler & 8 ? TextureWrap::Repeat : TextureWrap::Clamp);
            glBindSampler(0, boundSampler_[0]);
            glBindTexture(GL_TEXTURE_2D, movieTexture);
            boundTexture_[0] = movieTexture;
            unitKinds_[0] = k;
            glUseProgram(rgb_);
            program_ = rgb_;
            DrawQuad(-16, -16, 8, 8);
            continue;
        }
        ShaderFeatures f;
        f.mode = st.program & 3;
        f.light = (st.program & 4) != 0;
        f.textured = (st.program & 8) != 0;
        f.env = (st.program & 16) != 0;
        f.alphaTest = (st.program & 32) != 0;
        f.vertexLight = (st.program & 64) != 0;
        if (!UseMain(f)) continue;
        Apply(st.pipeline);
        const Matrix4f identity;
        SetView(identity);
        SetProj(identity);
        glUniformMatrix4fv(main_->u.world, 1, GL_FALSE, identity.Data());
        if (f.textured) bind(0, st.units[0]);
        if (f.env) bind(1, st.units[1]);
        glActiveTexture(GL_TEXTURE0);
        DrawGeometry(*triangle);  // as models and the 2-D path draw
        BindVao(streamVao_);      // as sprites draw
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof sprite, sprite, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteFramebuffers(1, &movieFramebuffer);
    glDeleteTextures(1, &movieTexture);
    ResetStateCache();
    noted_ = false;
}

}  // namespace

std::unique_ptr<Renderer> CreateGlRenderer(bool present) {
    if (!plat::DisplayHasGL() || !plat::IsMainThread()) {
        plat::Error("engine: no GL context on this thread; the GL renderer is not available\n");
        return nullptr;
    }
    auto r = std::make_unique<GlRenderer>(present);
    if (!r->Init()) return nullptr;
    return r;
}

}  // namespace eng
