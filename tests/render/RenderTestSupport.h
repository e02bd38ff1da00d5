// Fixtures of the rendering-layer tests: small model and image files built in memory (glTF
// binary, as the engine reads them) and put on the headless platform's memory disc, and a
// test base with a recording visual context that checks every engine object is released.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "render/Camera.h"

class ModelDefinition;

namespace rtest {

struct Mesh {
    std::vector<float> positions;   // x y z per vertex
    std::vector<uint16_t> indices;  // triangles
};

// An axis-aligned box of half size h about centre.
Mesh Box(float h, const eng::Vec3f& centre = {});
// A UV sphere of radius r.
Mesh Sphere(float r, int rings = 8, int segments = 12);

class GlbFile {
public:
    GlbFile();
    // A material: base colour, plus optional extras (colour, materialMode, ambient ...).
    int AddMaterial(const eng::Vec4f& base, const nlohmann::json& extras = nlohmann::json());
    // A mesh of one primitive per (mesh, material) pair.
    int AddMesh(const std::string& name, const std::vector<std::pair<Mesh, int>>& primitives);
    int AddMesh(const std::string& name, const Mesh& mesh, int material) { return AddMesh(name, {{mesh, material}}); }
    // A node; kind "" leaves it to the reader ("attrSet", "group", "transform", "joint").
    int AddNode(const std::string& name, int mesh = -1, const std::string& kind = "");
    nlohmann::json& Node(int i) { return doc_["nodes"][static_cast<size_t>(i)]; }
    void AddChild(int parent, int child);
    void SetSceneGraph(int root);
    // An embedded RGBA image (rows top first) named name.
    int AddImage(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba);
    // A linear translation track on a node (one key per time).
    void AnimateTranslation(int node, const std::vector<float>& times, const std::vector<eng::Vec3f>& values);
    std::string Bytes() const;

private:
    int View(const void* data, size_t bytes);
    int Accessor(int view, int componentType, size_t count, const char* type);
    nlohmann::json doc_;
    std::vector<uint8_t> bin_;
};

// A model file of one mesh on its root attribute set (the layout of a stacked animal).
std::string PlainModel(const std::string& name, const Mesh& mesh, const eng::Vec4f& colour = {1, 1, 1, 1},
                       const nlohmann::json& materialExtras = nlohmann::json());
// An image file holding a width x height image "myImage" of one colour.
std::string ImageFile(int width, int height, const uint8_t rgba[4], const std::string& entry = "myImage");

void PutFile(const std::string& path, const std::string& bytes);

// The cached definition of name; a test failure (and null) when there is none.
ModelDefinition* Definition(const char* name);
// A camera as the game sets one up: the viewport, a 50-degree frustum from 1 to 40, and the
// eye at stack level 4.
std::unique_ptr<Camera> GameCamera(int x = 0, int y = 0, int width = 640, int height = 480);

}  // namespace rtest

// Headless platform, empty memory disc, a recording visual context given to the cameras.
// At the end the model cache is emptied, the context released, and the count of live engine
// objects must be back where it was.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const eng::FrameRecord& LastFrame() const { return m_pRecorder->Last(); }
    // Draws one frame of scene through camera inside the frame bracket.
    void DrawFrame(class Scene& scene, class Camera& camera);

    eng::VisualContext* m_pVisualContext = nullptr;
    eng::RecordingRenderer* m_pRecorder = nullptr;
    int m_Baseline = 0;
};

// The GL renderer under SDL's offscreen driver, in a window of the given title, with the built
// disc; skips when there is no GL or the disc lacks the model list or the file required. At the
// end the model cache is emptied and the context, display and platform are closed.
class GlPictureTest : public ::testing::Test {
protected:
    GlPictureTest(const char* title, const char* required) : m_Title(title), m_Required(required) {}
    void SetUp() override;
    void TearDown() override;

    // One frame of scene through camera over the plain background kBackground (standing in for
    // the movie), read back from the screen.
    void Render(class Scene& scene, class Camera& camera, std::vector<uint8_t>& rgba);

    static constexpr int kBackground[3] = {20, 26, 64};
    eng::VisualContext* m_pVisualContext = nullptr;
    bool m_bInit = false;

private:
    const char* m_Title;
    const char* m_Required;
};

// A GlPictureTest of chrome-shaded models with the match flags of collaborative play, so that
// a game's shader slots include the partner's two. At the end the flags source is taken back
// and the chrome images and particle textures are released.
class ChromePictureTest : public GlPictureTest {
protected:
    using GlPictureTest::GlPictureTest;
    void SetUp() override;
    void TearDown() override;
};
