/*
 * Builds small models and images as binary glTF in memory for the render tests, and starts and
 * stops the engine around each test. The mesh helpers feed GlbFile, which gathers raw bytes in one
 * buffer and describes them in JSON; its add calls return the indices that later calls take, and
 * Bytes joins both halves into a file for the memory disc. RenderTest draws into a recorder
 * without a window, while GlPictureTest draws through GL and reads the pixels back. Both give
 * their visual context to AlchemyCamera, and tear-down releases it before the platform shuts down.
 */
#include "RenderTestSupport.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/disc.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/testing/disc.h"
#include "render/Camera.h"
#include "render/MatchLinks.h"
#include "render/ModelDefinition.h"
#include "render/ParticleSystem.h"
#include "render/Scene.h"
#include "render/ShaderManager.h"
#include "tests/support/OffscreenGl.h"
#include "tests/support/Prerequisites.h"

namespace rtest {

// The h is half the side length and c the centre. The six faces give 24 vertices and 36 indices.
Mesh Box(float h, const eng::Vec3f& c) {
    Mesh m;
    // Four vertices per face so each face has its own normal.
    const float n[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f) {
        eng::Vec3f normal{n[f][0], n[f][1], n[f][2]};
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero. The top and bottom faces therefore use x and the others y.
        eng::Vec3f u = std::fabs(normal.y) > 0.5f ? eng::Vec3f{1, 0, 0} : eng::Vec3f{0, 1, 0};
        eng::Vec3f v = normal.Cross(u);
        // Four vertices are added per face, so face f starts at vertex 4f.
        const uint16_t base = static_cast<uint16_t>(m.positions.size() / 3);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            // For the +x face with h = 0.5 around the origin, the first corner is (0.5, -0.5,
            // -0.5).
            eng::Vec3f p = c + (normal + u * k[0] + v * k[1]) * h;
            m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
        }
        // Counter-clockwise seen from outside.
        const bool flip = normal.Dot(u.Cross(v)) < 0;
        if (flip) {
            m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                               base, static_cast<uint16_t>(base + 3), static_cast<uint16_t>(base + 2)});
        } else {
            m.indices.insert(m.indices.end(), {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                               base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
        }
    }
    return m;
}

// Rows run from the top pole to the bottom one. Each row repeats its first point at the end, so 2
// rings and 4 segments make 3 rows of 5, 15 vertices. Indices are 16 bits, which limits (rings +
// 1) * (segments + 1) to 65536.
Mesh Sphere(float r, int rings, int segments) {
    Mesh m;
    for (int i = 0; i <= rings; ++i) {
        const float theta = eng::kPi * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * eng::kPi * static_cast<float>(j) / static_cast<float>(segments);
            m.positions.insert(m.positions.end(), {r * std::sin(theta) * std::cos(phi), r * std::cos(theta),
                                                   -r * std::sin(theta) * std::sin(phi)});
        }
    }
    const int row = segments + 1;
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            // Vertex b lies directly below a. Because z is negated above, the order a, b, a + 1 is
            // counter-clockwise seen from outside.
            const uint16_t a = static_cast<uint16_t>(i * row + j), b = static_cast<uint16_t>(a + row);
            m.indices.insert(m.indices.end(), {a, b, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), b,
                                               static_cast<uint16_t>(b + 1)});
        }
    }
    return m;
}

GlbFile::GlbFile() { doc_["asset"]["version"] = "2.0"; }

// Copies the bytes into the buffer, so the caller may free its data straight away, and returns the
// index of the new view. Each view starts at a multiple of 4, as float data needs: after a 5-byte
// view the next begins at offset 8.
int GlbFile::View(const void* data, size_t bytes) {
    while (bin_.size() % 4) bin_.push_back(0);
    const size_t offset = bin_.size();
    bin_.insert(bin_.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    doc_["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
    return static_cast<int>(doc_["bufferViews"].size()) - 1;
}

// The count is in elements, not in numbers: 24 positions of three floats are 24. The component
// types used here are glTF's 5126 for floats and 5123 for unsigned 16-bit integers.
int GlbFile::Accessor(int view, int componentType, size_t count, const char* type) {
    doc_["accessors"].push_back(
        {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
    return static_cast<int>(doc_["accessors"].size()) - 1;
}

int GlbFile::AddMaterial(const eng::Vec4f& base, const nlohmann::json& extras) {
    nlohmann::json m;
    m["pbrMetallicRoughness"]["baseColorFactor"] = {base.x, base.y, base.z, base.w};
    if (!extras.is_null()) m["extras"] = extras;
    doc_["materials"].push_back(m);
    return static_cast<int>(doc_["materials"].size()) - 1;
}

// Each pair becomes one primitive with its own views. A negative material index leaves the
// material out, and a mesh without indices is drawn from its vertices in order.
int GlbFile::AddMesh(const std::string& name, const std::vector<std::pair<Mesh, int>>& primitives) {
    nlohmann::json prims = nlohmann::json::array();
    for (const auto& [mesh, material] : primitives) {
        nlohmann::json p;
        const int pos =
            Accessor(View(mesh.positions.data(), mesh.positions.size() * 4), 5126, mesh.positions.size() / 3, "VEC3");
        // glTF requires bounds on position accessors. The limits start far outside any test mesh
        // so the first vertex replaces them, and i % 3 picks the axis.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            lo[i % 3] = std::fmin(lo[i % 3], mesh.positions[i]);
            hi[i % 3] = std::fmax(hi[i % 3], mesh.positions[i]);
        }
        doc_["accessors"][static_cast<size_t>(pos)]["min"] = {lo[0], lo[1], lo[2]};
        doc_["accessors"][static_cast<size_t>(pos)]["max"] = {hi[0], hi[1], hi[2]};
        p["attributes"]["POSITION"] = pos;
        if (!mesh.indices.empty()) {
            p["indices"] =
                Accessor(View(mesh.indices.data(), mesh.indices.size() * 2), 5123, mesh.indices.size(), "SCALAR");
        }
        if (material >= 0) p["material"] = material;
        prims.push_back(p);
    }
    doc_["meshes"].push_back({{"name", name}, {"primitives", prims}});
    return static_cast<int>(doc_["meshes"].size()) - 1;
}

// Zero is a valid mesh index, so a negative one means a node without a mesh. An empty kind writes
// no extras.
int GlbFile::AddNode(const std::string& name, int mesh, const std::string& kind) {
    nlohmann::json n;
    n["name"] = name;
    if (mesh >= 0) n["mesh"] = mesh;
    if (!kind.empty()) n["extras"]["kind"] = kind;
    doc_["nodes"].push_back(n);
    return static_cast<int>(doc_["nodes"].size()) - 1;
}

void GlbFile::AddChild(int parent, int child) { Node(parent)["children"].push_back(child); }

// Replaces the scene list instead of adding to it, so the last call decides the root. Nodes that
// cannot be reached from it are not part of the scene.
void GlbFile::SetSceneGraph(int root) {
    doc_["scenes"] = nlohmann::json::array({{{"name", "_sceneGraph"}, {"nodes", {root}}}});
    doc_["scene"] = 0;
}

// The pixels must hold width * height * 4 bytes, which is not checked here.
int GlbFile::AddImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    const int view = View(png, static_cast<size_t>(length));
    // The encoder allocated this buffer. It can be freed now because View has already copied it.
    STBIW_FREE(png);
    doc_["images"].push_back({{"name", name}, {"bufferView", view}, {"mimeType", "image/png"}});
    return static_cast<int>(doc_["images"].size()) - 1;
}

// Needs at least one time, in rising order, and one value for each. Every call adds a separate
// animation with a single channel.
void GlbFile::AnimateTranslation(int node, const std::vector<float>& times, const std::vector<eng::Vec3f>& values) {
    const int input = Accessor(View(times.data(), times.size() * 4), 5126, times.size(), "SCALAR");
    // glTF asks for bounds on the key times as well; with rising times they are simply the first
    // and the last.
    doc_["accessors"][static_cast<size_t>(input)]["min"] = {times.front()};
    doc_["accessors"][static_cast<size_t>(input)]["max"] = {times.back()};
    std::vector<float> flat;
    for (const eng::Vec3f& v : values) flat.insert(flat.end(), {v.x, v.y, v.z});
    const int output = Accessor(View(flat.data(), flat.size() * 4), 5126, values.size(), "VEC3");
    nlohmann::json animation;
    animation["samplers"] = {{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}}};
    animation["channels"] = {{{"sampler", 0}, {"target", {{"node", node}, {"path", "translation"}}}}};
    doc_["animations"].push_back(animation);
}

std::string GlbFile::Bytes() const {
    // Padding and the buffer entry go into copies, so the file can be written out more than once
    // and added to in between.
    nlohmann::json doc = doc_;
    std::vector<uint8_t> bin = bin_;
    while (bin.size() % 4) bin.push_back(0);
    if (!bin.empty()) doc["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');

    std::string out;
    // Writes the number in the machine's own byte order. glTF wants little-endian, so this relies
    // on a little-endian machine.
    auto word = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // The total counts the 12-byte header and 8 bytes before each chunk: 100 bytes of text and 24
    // of data give 12 + 8 + 100 + 8 + 24 = 152. Both chunks are already padded to 4 at this point.
    const uint32_t total =
        12 + 8 + static_cast<uint32_t>(text.size()) + (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    word(0x46546C67);  // "glTF"
    word(2);
    word(total);
    word(static_cast<uint32_t>(text.size()));
    word(0x4E4F534A);  // "JSON"
    out += text;
    if (!bin.empty()) {
        word(static_cast<uint32_t>(bin.size()));
        word(0x004E4942);  // "BIN"
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
    }
    return out;
}

std::string PlainModel(const std::string& name, const Mesh& mesh, const eng::Vec4f& colour,
                       const nlohmann::json& materialExtras) {
    GlbFile file;
    const int material = file.AddMaterial(colour, materialExtras);
    const int m = file.AddMesh(name, mesh, material);
    const int root = file.AddNode(name, m);
    file.SetSceneGraph(root);
    return file.Bytes();
}

// Fills the image with one colour by repeating the four bytes. The file holds just the image, with
// no nodes or scene.
std::string ImageFile(int width, int height, const uint8_t rgba[4], const std::string& entry) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgba[i % 4];
    GlbFile file;
    file.AddImage(entry, width, height, pixels);
    return file.Bytes();
}

void PutFile(const std::string& path, const std::string& bytes) { plat::testing::MemoryDiscPut(path, bytes); }

// An unknown name fails the test but does not stop it, so the caller may be handed null.
ModelDefinition* Definition(const char* name) {
    ModelDefinition* d = nullptr;
    EXPECT_TRUE(ModelDefinitionManager::Get().Find(name, d)) << name;
    return d;
}

std::unique_ptr<Camera> GameCamera(int x, int y, int width, int height) {
    std::unique_ptr<Camera> camera(Camera::Create());
    camera->SetViewport(x, y, width, height);
    camera->CreateFrustum(50.0f, 1.0f, 40.0f);
    camera->SetMaxStackViewPosition(4);
    return camera;
}

}  // namespace rtest

namespace {
// A constant load means that no test depends on a running match.
int NoStackLoadSource() { return 0; }
}  // namespace

void RenderTest::SetUp() {
    plat::Options options;
    options.headless = true;
    std::string error;
    ASSERT_TRUE(plat::Init(options, error)) << error;
    plat::testing::MemoryDiscClear();
    // Taken before the visual context exists, so the context itself must also be gone when
    // TearDown compares.
    m_Baseline = eng::LiveObjectCount();
    m_pVisualContext = eng::VisualContext::Create(nullptr);
    m_pRecorder = eng::RecordingRenderer::Of(*m_pVisualContext);
    AlchemyCamera::SetVisualContext(m_pVisualContext);
    MatchLinks::SetStackLoadSource(NoStackLoadSource);
}

// The order matters: definitions, context and loaded resources are let go before the live objects
// are counted, and the platform stops last. The sources on MatchLinks are static and would
// otherwise carry over into the next test.
void RenderTest::TearDown() {
    ModelDefinitionManager::Get().Clear();
    AlchemyCamera::ReleaseVisualContext();
    eng::ReleaseRef(m_pVisualContext);
    m_pRecorder = nullptr;
    eng::ResourceList::Global().UnloadAll();
    MatchLinks::SetStackLoadSource(nullptr);
    MatchLinks::SetMatchFlagsSource(nullptr);
    MatchLinks::SetPlayerCountSource(nullptr);
    MatchLinks::SetHeadCueTarget(nullptr);
    EXPECT_EQ(eng::LiveObjectCount(), m_Baseline) << "engine objects left alive";
    plat::testing::MemoryDiscClear();
    plat::Shutdown();
}

void RenderTest::DrawFrame(Scene& scene, Camera& camera) {
    Camera::BeginRender();
    Camera::ClearScreen();
    camera.Draw(&scene);
    Camera::EndRender();
}

void GlPictureTest::SetUp() {
    moxtest::StartOffscreenGl(m_Title, {"GameData/TSObjects.txt", m_Required});
    // Noted before the early return below, because TearDown also runs after a skipped or failed
    // SetUp and must shut down only a platform that came up.
    m_bInit = plat::IsInitialised();
    if (moxtest::Stopped()) return;
    std::unique_ptr<eng::Renderer> gl = eng::CreateGlRenderer(true);
    ASSERT_TRUE(gl);
    m_pVisualContext = eng::VisualContext::Create(std::move(gl));
    AlchemyCamera::SetVisualContext(m_pVisualContext);
}

void GlPictureTest::TearDown() {
    ModelDefinitionManager::Get().Clear();
    AlchemyCamera::ReleaseVisualContext();
    eng::ReleaseRef(m_pVisualContext);
    if (m_bInit) {
        plat::DisplayClose();
        plat::Shutdown();
    }
}

namespace {
int Collaborative() { return ShaderManager::kMatchCollaborative; }
}  // namespace

void ChromePictureTest::SetUp() {
    GlPictureTest::SetUp();
    // A return inside the base SetUp does not leave this one, so its outcome has to be checked
    // here.
    if (IsSkipped() || HasFatalFailure()) return;
    MatchLinks::SetMatchFlagsSource(Collaborative);
}

// The particle and shader managers close first, while the visual context that the base class
// releases still exists.
void ChromePictureTest::TearDown() {
    MatchLinks::SetMatchFlagsSource(nullptr);
    ParticleSystem::Close();
    ShaderManager::Close();
    GlPictureTest::TearDown();
}

void GlPictureTest::Render(Scene& scene, Camera& camera, std::vector<uint8_t>& rgba) {
    // The background's bytes are scaled to the 0 to 1 range, so 255 becomes 1. Tests can then
    // compare the pixels read back with the same constant.
    m_pVisualContext->SetClearColor({kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1});
    Camera::BeginRender();
    m_pVisualContext->ClearRenderDestination(eng::kClearColour);
    Camera::ClearScreen();
    camera.Draw(&scene);
    Camera::EndRender();
    // The frame can be read only once EndRender has finished it.
    ASSERT_TRUE(plat::ReadFrame(rgba));
}
