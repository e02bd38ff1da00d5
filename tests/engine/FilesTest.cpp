// Model and image files: the glTF mapping and the refusal of broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "GlbBuilder.h"
#include "engine/engine.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"
#include "tests/support/Prerequisites.h"

using testglb::Glb;

namespace {

// A textured model: root (mesh "body") -> child transform "arm" -> joint "head" (animated).
Glb ModelFile() {
    // The order in which things are added here is part of the contract with the tests below, which
    // address them by number. Buffer view 0 is the image, view 1 the positions and view 4 the
    // indices; accessor 0 is the positions. Adding something in between would make the broken
    // cases damage the wrong part.
    Glb g;
    std::vector<float> pos, nrm, uv;
    std::vector<uint16_t> idx;
    testglb::QuadData(pos, nrm, uv, idx);
    // A 2x2 image: top row red, green; bottom row blue, white.
    g.AddPngImage("skin", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // These are the GL constants that glTF uses: nearest filtering, clamping to the edge along s
    // and repeating along t.
    g.j["samplers"].push_back({{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 10497}});
    g.j["textures"].push_back({{"source", 0}, {"sampler", 0}});
    g.j["materials"].push_back(
        {{"name", "m"},
         {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1.0, 0.75}}, {"baseColorTexture", {{"index", 0}}}}},
         {"emissiveFactor", {0.1, 0.2, 0.3}},
         {"extras", {{"ambient", {0.4, 0.4, 0.4, 1}}, {"specular", {0.9, 0.8, 0.7, 1}}, {"shininess", 12}}}});
    int body = g.AddMesh("body", pos, idx, &nrm, &uv, 0);
    // Children are added before their parents because a node names its children by index. That
    // makes head node 0, arm node 1 and the root node 2.
    int head = g.AddNode({{"name", "head"}, {"extras", {{"kind", "joint"}}}, {"translation", {0, 1, 0}}});
    int arm = g.AddNode({{"name", "arm"}, {"translation", {1, 2, 3}}, {"children", {head}}});
    int root = g.AddNode({{"name", "animal"}, {"mesh", body}, {"children", {arm}}});
    std::vector<float> times = {0, 1};
    // Two keys of three floats each: (0, 1, 0) at 0 seconds and (0, 3, 0) at 1 second.
    std::vector<float> moves = {0, 1, 0, 0, 3, 0};
    int in = g.AddFloats(times, "SCALAR", 1);
    int out = g.AddFloats(moves, "VEC3", 3);
    g.j["animations"].push_back(
        {{"samplers", {{{"input", in}, {"output", out}, {"interpolation", "LINEAR"}}}},
         {"channels", {{{"sampler", 0}, {"target", {{"node", head}, {"path", "translation"}}}}}}});
    g.SetScene({root});
    return g;
}

eng::Ref<eng::FileDirectory> Read(const Glb& g, const char* name = "test.igb") {
    std::vector<uint8_t> b = g.Bytes();
    // The bytes are freed when this returns, so the directory has to own whatever it gives out. A
    // refused file gives null, which becomes an empty Ref that tests as false.
    return eng::Ref<eng::FileDirectory>::Adopt(eng::ReadEngineFileFromMemory(b.data(), b.size(), name));
}

eng::Group* SceneGraph(eng::FileDirectory* d) {
    // The graph is borrowed from the directory and goes with it unless the caller takes a
    // reference. A file with images alone has no such entry, and the result is null.
    auto* info = eng::As<eng::SceneInfo>(d->FindByEntryAndKind("_sceneGraph", eng::SceneInfo::StaticKind()));
    return info ? info->GetSceneGraph() : nullptr;
}

// Gives ModelFile's quad a coarse list: the first triangle alone, drawn below 30 pixels.
void AddCoarse(Glb& g, const std::vector<uint16_t>& idx = {0, 1, 2}) {
    // The new accessor is numbered after those of ModelFile, so the numbers the tests rely on do
    // not shift.
    int acc = g.AddIndices(idx);
    g.j["meshes"][0]["primitives"][0]["extras"] = {{"coarse", {{"indices", acc}, {"belowPixels", 30.0}}}};
}
// Call AddCoarse first. Indexing a JSON object by a missing key inserts an empty value, so without
// it this would quietly create an entry instead of finding one.
nlohmann::json& CoarseEntry(Glb& g) { return g.j["meshes"][0]["primitives"][0]["extras"]["coarse"]; }

// The geometry attribute of the root's first primitive.
const eng::GeometryAttr* FirstGeometry(eng::FileDirectory* d) {
    // Follows the shape the reader builds: root, then the attribute set of the primitive, then its
    // geometry, then the geometry's first attribute. A step of another kind ends in null instead
    // of a bad cast.
    eng::Group* root = SceneGraph(d);
    auto* prim = root ? eng::As<eng::AttrSet>(root->GetChild(0)) : nullptr;
    auto* geo = prim ? eng::As<eng::Geometry>(prim->GetChild(0)) : nullptr;
    return geo ? eng::As<eng::GeometryAttr>(geo->GetAttributes().Get(0)) : nullptr;
}

TEST(Files, ModelMapsToTheEngineGraph) {
    auto dir = Read(ModelFile());
    ASSERT_TRUE(dir);
    eng::Group* root = SceneGraph(dir.Get());
    ASSERT_NE(root, nullptr);
    // The root has no kind and no transform in the file, and such a root becomes a plain attribute
    // set.
    EXPECT_TRUE(root->IsExactly<eng::AttrSet>());
    EXPECT_EQ(root->GetName(), "animal");
    ASSERT_EQ(root->GetChildCount(), 2);  // the primitive first, then the child node

    auto* prim = eng::As<eng::AttrSet>(root->GetChild(0));
    ASSERT_NE(prim, nullptr);
    EXPECT_EQ(prim->GetName(), "body");
    ASSERT_EQ(prim->GetChildCount(), 1);
    auto* geo = eng::As<eng::Geometry>(prim->GetChild(0));
    ASSERT_NE(geo, nullptr);
    ASSERT_EQ(geo->GetAttributes().Count(), 1);  // exactly the geometry attribute
    auto* ga = eng::As<eng::GeometryAttr>(geo->GetAttributes().Get(0));
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(ga->GetPrimitiveType(), eng::PrimitiveType::Triangles);
    EXPECT_EQ(ga->GetPrimitiveCount(), 2);
    // The quad stores 4 vertices and draws 6, because its two triangles share two corners through
    // the index list.
    EXPECT_EQ(ga->DrawnVertexCount(), 6);
    const eng::VertexArray* va = ga->GetVertexArray();
    ASSERT_EQ(va->Count(), 4);
    EXPECT_TRUE(va->Has(eng::kVertexNormal | eng::kVertexTexCoord0));
    EXPECT_FALSE(va->Has(eng::kVertexColour));
    EXPECT_EQ(va->TexCoord(0), (eng::Vec2f{0, 0}));  // glTF v 1 (bottom) becomes engine v 0
    EXPECT_EQ(va->TexCoord(2), (eng::Vec2f{1, 1}));

    // Attributes of the primitive: material, texture bind, cull face.
    const auto& attrs = prim->GetAttributes();
    // The three attributes are fetched by position below, so their order matters as well as their
    // number.
    ASSERT_EQ(attrs.Count(), 3);
    auto* mat = eng::As<eng::MaterialAttr>(attrs.Get(0));
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->GetDiffuse(), (eng::Vec4f{0.5f, 0.25f, 1.0f, 0.75f}));
    // The file gives three emissive components and the reader adds an alpha of 1. Ambient,
    // specular and shininess have no place in the standard glTF material and come from its extras.
    EXPECT_EQ(mat->GetEmissive(), (eng::Vec4f{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(mat->GetAmbient(), (eng::Vec4f{0.4f, 0.4f, 0.4f, 1}));
    EXPECT_EQ(mat->GetSpecular(), (eng::Vec4f{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_FLOAT_EQ(mat->GetShininess(), 12);
    auto* bind = eng::As<eng::TextureBindAttr>(attrs.Get(1));
    ASSERT_NE(bind, nullptr);
    eng::TextureAttr* tex = bind->GetTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_STREQ(tex->Name(), "skin");
    EXPECT_EQ(tex->GetMagnificationFilter(), eng::TextureFilter::Nearest);
    EXPECT_EQ(tex->GetWrapS(), eng::TextureWrap::Clamp);
    EXPECT_EQ(tex->GetWrapT(), eng::TextureWrap::Repeat);
    uint8_t px[4];
    // Rows are stored from the bottom up, in step with the flipped v coordinate, so the picture
    // lands on the quad the right way round. Row 0 is the bottom row of the PNG.
    tex->GetImage()->TexelRgba(0, 0, px);  // bottom-left: blue
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    tex->GetImage()->TexelRgba(0, 1, px);  // top-left: red
    EXPECT_EQ(px[0], 255);
    auto* cull = eng::As<eng::CullFaceAttr>(attrs.Get(2));
    ASSERT_NE(cull, nullptr);
    // The material does not say it is double-sided, and glTF's default is single-sided, so back
    // faces are culled.
    EXPECT_TRUE(cull->GetState());

    auto* arm = eng::As<eng::Transform>(root->GetChild(1));
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->IsExactly<eng::Transform>());
    EXPECT_EQ(arm->GetMatrix().GetTranslation(), (eng::Vec3f{1, 2, 3}));
    // The kind in the node's extras is what makes head a joint. Arm has a translation but no kind
    // and becomes a plain transform.
    auto* head = eng::As<eng::Joint>(arm->GetChild(0));
    ASSERT_NE(head, nullptr);
    eng::TransformSequence* seq = head->GetTransformInput();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->TranslationKeyCount(), 2);
    // glTF gives key times in seconds and the engine counts in nanoseconds, so 1 second becomes
    // 1000000000.
    EXPECT_EQ(seq->LengthNs(), 1000000000);
    // Half a second lies midway between the keys, so y is midway between 1 and 3. The clock must
    // be set up before the update, which takes its time from there.
    eng::ManualKeyFrameClock clock(500000000);
    head->UpdateFromInput();
    EXPECT_NEAR(head->GetMatrix().GetTranslation().y, 2.0f, 1e-5f);

    // The named image is an entry of its own.
    EXPECT_NE(dir->FindByEntryAndKind("skin", eng::Image::StaticKind()), nullptr);
}

TEST(Files, ImageFileGivesMyImageBottomRowFirst) {
    Glb g;
    g.AddPngImage("myImage", 1, 2, {10, 20, 30, 40, 50, 60, 70, 80});
    auto dir = Read(g, "igb/hud.igb");
    ASSERT_TRUE(dir);
    // Without a scene in the file there is no scene info entry, yet the image can still be found
    // by its name.
    EXPECT_EQ(SceneGraph(dir.Get()), nullptr);
    auto* img = eng::As<eng::Image>(dir->FindObjectByEntryName("myImage"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Width(), 1);
    EXPECT_EQ(img->Height(), 2);
    EXPECT_EQ(img->Pixels()[0], 50);  // the bottom row comes first
    // Each pixel takes 4 bytes, so offset 4 is the first byte of the second stored row, the top
    // row of the PNG.
    EXPECT_EQ(img->Pixels()[4], 10);
}

TEST(Files, MatrixNodesTransformRootsAndComputedNormals) {
    Glb g;
    std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The mesh has no indices, normals, texture coordinates or material, so the reader has to
    // supply defaults or compute what it needs.
    int mesh = g.AddMesh("tri", pos, {}, nullptr, nullptr, -1);
    // glTF column-major matrix: its elements 12..14 are the translation.
    int child = g.AddNode({{"matrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1}}, {"mesh", mesh}});
    // A root that carries a transform has to ask for the transform kind. Without it the file is
    // refused, as the case "root with a transform" checks below.
    int root = g.AddNode({{"extras", {{"kind", "transform"}}}, {"translation", {0, 0, -1}}, {"children", {child}}});
    g.SetScene({root});
    auto dir = Read(g);
    ASSERT_TRUE(dir);
    eng::Group* r = SceneGraph(dir.Get());
    ASSERT_TRUE(r && r->IsExactly<eng::Transform>());
    auto* c = eng::As<eng::Transform>(r->GetChild(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMatrix().GetTranslation(), (eng::Vec3f{5, 6, 7}));
    // The first column of glTF's matrix becomes the first row of the engine's, where the
    // translation is kept apart as the last row.
    EXPECT_EQ(c->GetMatrix().Row(0), (eng::Vec3f{2, 0, 0}));
    auto* geo = eng::As<eng::Geometry>(eng::As<eng::Group>(c->GetChild(0))->GetChild(0));
    auto* ga = eng::As<eng::GeometryAttr>(geo->GetAttributes().Get(0));
    // Without an index list the three vertices are drawn in their stored order.
    EXPECT_EQ(ga->DrawnVertexCount(), 3);
    // The edges from the first corner are (1, 0, 0) and (0, 1, 0), and their cross product is (0,
    // 0, 1).
    EXPECT_EQ(ga->GetVertexArray()->Normal(0), (eng::Vec3f{0, 0, 1}));
    // No material in the file: the default one, and back faces culled.
    auto* mat = eng::As<eng::MaterialAttr>(eng::As<eng::AttrSet>(c->GetChild(0))->GetAttributes().Get(0));
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->GetDiffuse(), (eng::Vec4f{1, 1, 1, 1}));
}

TEST(Files, ResourceListAndImageEntryReadTheDisc) {
    // The memory disc is shared by the whole test program, so it is emptied before and after use.
    plat::testing::MemoryDiscClear();
    std::vector<uint8_t> model = ModelFile().Bytes();
    plat::testing::MemoryDiscPut("igb/animal.igb", std::string(model.begin(), model.end()));
    Glb img;
    img.AddPngImage("myImage", 1, 1, {1, 2, 3, 4});
    std::vector<uint8_t> ib = img.Bytes();
    plat::testing::MemoryDiscPut("igb/hud.igb", std::string(ib.begin(), ib.end()));

    eng::ResourceList& res = eng::ResourceList::Global();
    ASSERT_TRUE(res.Load("igb/animal.igb"));
    // The list only lends the graph. Building the Ref from the pointer adds a reference, unlike
    // Adopt, and without it Unload would leave graph dangling.
    eng::Ref<eng::Group> graph(res.GetSceneGraph("igb/animal.igb"));
    ASSERT_TRUE(graph);
    res.Unload("igb/animal.igb");
    EXPECT_FALSE(res.IsLoaded("igb/animal.igb"));
    EXPECT_EQ(graph->GetName(), "animal");  // our reference keeps the graph

    eng::Image* i = eng::ReadImageEntry("igb/hud.igb");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->Pixels()[2], 3);
    // ReadImageEntry hands over a reference, so the caller has to release the image.
    i->Release();
    testing::internal::CaptureStderr();
    EXPECT_EQ(eng::ReadImageEntry("igb/animal.igb"), nullptr);  // no "myImage" there
    EXPECT_EQ(eng::ReadImageEntry("igb/missing.igb"), nullptr);
    // A file that cannot be read reports failure and leaves a message with its path, which is
    // searched for below.
    EXPECT_FALSE(res.Load("igb/missing.igb"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("igb/missing.igb"), std::string::npos);
    plat::testing::MemoryDiscClear();
}

// Every broken variant of a good file loads as nothing, with a message naming the file.
TEST(Files, BrokenFilesAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        // A case fills in one of the two functions. breakJson changes the description before the
        // file is put together, so chunk lengths stay right; breakBytes damages the finished file.
        std::function<void(Glb&)> breakJson;
        std::function<void(std::vector<uint8_t>&)> breakBytes;
    };
    const std::vector<Case> cases = {
        {"external buffer",
         [](Glb& g) {
             // The length given is the true one, so the uri is the reason for the refusal.
             g.j["buffers"] = {{{"byteLength", g.bin.size()}, {"uri", "/etc/passwd"}}};
         },
         nullptr},
        {"data buffer",
         [](Glb& g) {
             g.j["buffers"] = {{{"byteLength", 4}, {"uri", "data:application/octet-stream;base64,AAAAAA=="}}};
         },
         nullptr},
        {"external image",
         [](Glb& g) {
             g.j["images"][0] = {{"uri", "../../secret.png"}};
         },
         nullptr},
        {"accessor past its view", [](Glb& g) { g.j["accessors"][0]["count"] = 4000; }, nullptr},
        {"accessor offset past its view", [](Glb& g) { g.j["accessors"][0]["byteOffset"] = 1 << 20; }, nullptr},
        {"view past the buffer", [](Glb& g) { g.j["bufferViews"][1]["byteLength"] = 1 << 24; }, nullptr},
        // The image's bytes are decoded while the file is parsed, so its view is checked first.
        {"image view past the buffer", [](Glb& g) { g.j["bufferViews"][0]["byteLength"] = 1 << 20; }, nullptr},
        {"image view starting past the buffer", [](Glb& g) { g.j["bufferViews"][0]["byteOffset"] = 1 << 20; }, nullptr},
        {"image view in a missing buffer", [](Glb& g) { g.j["bufferViews"][0]["buffer"] = 3; }, nullptr},
        {"stride narrower than an element", [](Glb& g) { g.j["bufferViews"][1]["byteStride"] = 4; }, nullptr},
        {"sparse accessor",
         [](Glb& g) {
             // The base accessor stays complete. Its sparse part alone has to be enough for the
             // reader to say no.
             g.j["accessors"][0]["sparse"] = {{"count", 1},
                                              {"indices", {{"bufferView", 1}, {"componentType", 5123}}},
                                              {"values", {{"bufferView", 1}}}};
         },
         nullptr},
        {"missing accessor", [](Glb& g) { g.j["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 99; }, nullptr},
        {"positions of two components", [](Glb& g) { g.j["accessors"][0]["type"] = "VEC2"; }, nullptr},
        {"index out of range", [](Glb& g) { g.bin[g.j["bufferViews"][4]["byteOffset"].get<size_t>()] = 200; }, nullptr},
        {"lines", [](Glb& g) { g.j["meshes"][0]["primitives"][0]["mode"] = 1; }, nullptr},
        {"required extension",
         [](Glb& g) {
             // glTF wants a required extension to be listed as used too, so the file is well
             // formed and is refused for needing something the reader does not support.
             g.j["extensionsRequired"] = {"KHR_draco_mesh_compression"};
             g.j["extensionsUsed"] = {"KHR_draco_mesh_compression"};
         },
         nullptr},
        {"version 1", [](Glb& g) { g.j["asset"]["version"] = "1.0"; }, nullptr},
        {"node is its own child", [](Glb& g) { g.j["nodes"][1]["children"] = {1}; }, nullptr},
        {"two roots",
         [](Glb& g) {
             // Node 2 is the real root and node 1 its child arm. The engine graph starts from one
             // root, so a scene naming two is refused.
             g.j["scenes"][0]["nodes"] = {2, 1};
         },
         nullptr},
        {"missing mesh", [](Glb& g) { g.j["nodes"][2]["mesh"] = 7; }, nullptr},
        {"missing material", [](Glb& g) { g.j["meshes"][0]["primitives"][0]["material"] = 5; }, nullptr},
        {"texture without image", [](Glb& g) { g.j["textures"][0]["source"] = 3; }, nullptr},
        {"cubic spline", [](Glb& g) { g.j["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE"; }, nullptr},
        {"weights channel", [](Glb& g) { g.j["animations"][0]["channels"][0]["target"]["path"] = "weights"; }, nullptr},
        {"group with a transform",
         [](Glb& g) {
             // Node 1 keeps its translation, and a plain group has no matrix to put it in.
             g.j["nodes"][1]["extras"] = {{"kind", "group"}};
         },
         nullptr},
        {"root with a transform",
         [](Glb& g) {
             // This root has no kind and would become an attribute set, which cannot hold a
             // translation. Refusing the file is better than dropping the translation unseen.
             g.j["nodes"][2]["translation"] = {1, 0, 0};
         },
         nullptr},
        {"bad matrix",
         [](Glb& g) {
             // glTF does not allow a matrix beside a translation, so the translation goes first.
             // That leaves the matrix of 3 numbers instead of 16 as the one fault.
             g.j["nodes"][1].erase("translation");
             g.j["nodes"][1]["matrix"] = {1, 2, 3};
         },
         nullptr},
        {"unknown kind",
         [](Glb& g) {
             g.j["nodes"][2]["extras"] = {{"kind", "camera"}};
         },
         nullptr},
        {"image not a picture",
         [](Glb& g) {
             // Overwrites the 8 bytes of the PNG signature in place, so the view and its length
             // remain valid and the content alone is wrong.
             size_t o = g.j["bufferViews"][0]["byteOffset"];
             for (int i = 0; i < 8; ++i) g.bin[o + static_cast<size_t>(i)] = 'x';
         },
         nullptr},
        {"non-finite position",
         [](Glb& g) {
             size_t o = g.j["bufferViews"][1]["byteOffset"];
             // This bit pattern is a NaN. It replaces the x of the first vertex, and since
             // arithmetic on a NaN yields another, it would spread into anything computed from the
             // positions, such as the bound.
             uint32_t nan = 0x7fc00000u;
             std::memcpy(&g.bin[o], &nan, 4);
         },
         nullptr},
        {"truncated", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }},
        {"length field wrong", nullptr, [](std::vector<uint8_t>& b) { b[8] ^= 0x10; }},
        {"JSON chunk too long", nullptr, [](std::vector<uint8_t>& b) { b[15] = 0x7f; }},
        {"not glTF", nullptr, [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"JSON garbage", nullptr,
         [](std::vector<uint8_t>& b) {
             // The JSON text starts at byte 20, after the 12-byte file header and the 8-byte
             // header of its chunk.
             b[20] = '#';
             b[21] = '!';
         }},
        {"empty", nullptr, [](std::vector<uint8_t>& b) { b.clear(); }},
        // A coarse list is checked as strictly as the full one.
        {"coarse entry not an object",
         [](Glb& g) {
             AddCoarse(g);
             CoarseEntry(g) = 3;
         },
         nullptr},
        {"coarse entry without a threshold",
         [](Glb& g) {
             AddCoarse(g);
             CoarseEntry(g).erase("belowPixels");
         },
         nullptr},
        {"coarse threshold of 0",
         [](Glb& g) {
             AddCoarse(g);
             // The threshold has to be above 0: no size on screen is below 0 pixels, so such a
             // list could never be drawn.
             CoarseEntry(g)["belowPixels"] = 0;
         },
         nullptr},
        {"coarse threshold a text",
         [](Glb& g) {
             AddCoarse(g);
             CoarseEntry(g)["belowPixels"] = "small";
         },
         nullptr},
        {"missing coarse accessor",
         [](Glb& g) {
             AddCoarse(g);
             CoarseEntry(g)["indices"] = 99;
         },
         nullptr},
        {"coarse accessor past its view",
         [](Glb& g) {
             AddCoarse(g);
             // The accessor is looked up through the entry because AddIndices chose its number.
             g.j["accessors"][CoarseEntry(g)["indices"].get<size_t>()]["count"] = 4000;
         },
         nullptr},
        {"coarse accessor of floats",
         [](Glb& g) {
             AddCoarse(g);
             // Accessor 0 holds the positions, which are float vectors and cannot serve as
             // indices.
             CoarseEntry(g)["indices"] = 0;
         },
         nullptr},
        {"coarse index out of range",
         [](Glb& g) {
             // The quad has vertices 0 to 3, so index 4 is the first one out of range.
             AddCoarse(g, {0, 1, 4});
         },
         nullptr},
        {"coarse list of a partial triangle",
         [](Glb& g) {
             // Four indices make one triangle and a third of another.
             AddCoarse(g, {0, 1, 2, 0});
         },
         nullptr},
        {"coarse list on a strip",
         [](Glb& g) {
             AddCoarse(g);
             // Mode 5 is a triangle strip in glTF. The coarse list is accepted for separate
             // triangles, where each three indices stand alone.
             g.j["meshes"][0]["primitives"][0]["mode"] = 5;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh model, so the damage of one cannot hide or cause the
        // refusal of the next.
        Glb g = ModelFile();
        if (c.breakJson) c.breakJson(g);
        std::vector<uint8_t> b = g.Bytes();
        if (c.breakBytes) c.breakBytes(b);
        testing::internal::CaptureStderr();
        eng::FileDirectory* d = eng::ReadEngineFileFromMemory(b.data(), b.size(), "igb/broken.igb");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(d, nullptr);
        // Reached with a directory only when the check above has failed. Releasing it then keeps
        // one failure from becoming a leak as well.
        if (d) d->Release();
        EXPECT_NE(err.find("igb/broken.igb"), std::string::npos) << err;
        // One newline, and that at the very end, means the message is a single complete line that
        // can be read in a log beside others.
        EXPECT_TRUE(!err.empty() && err.back() == '\n' && std::count(err.begin(), err.end(), '\n') == 1)
            << "one whole line: " << err;
    }
}

TEST(Files, ACoarseListIsReadBesideTheIndicesWithTheVerticesBound) {
    {
        auto dir = Read(ModelFile());
        ASSERT_TRUE(dir);
        const eng::GeometryAttr* ga = FirstGeometry(dir.Get());
        ASSERT_NE(ga, nullptr);
        EXPECT_FALSE(ga->GetCoarse().indices) << "no entry, no coarse list";
        // The corners of the unit quad lie half a unit from the centre along both axes, so the
        // radius is the square root of 0.25 + 0.25, about 0.707.
        EXPECT_NEAR(ga->GetCoarse().radius, std::sqrt(0.5f), 1e-6f) << "but the bound all the same";
    }
    Glb g = ModelFile();
    AddCoarse(g);
    auto dir = Read(g);
    ASSERT_TRUE(dir);
    const eng::GeometryAttr* ga = FirstGeometry(dir.Get());
    ASSERT_NE(ga, nullptr);
    EXPECT_EQ(ga->DrawnVertexCount(), 6) << "the full list is drawn as before";
    const eng::CoarseIndices& c = ga->GetCoarse();
    ASSERT_TRUE(c.indices);
    ASSERT_EQ(c.indices->Count(), 3);
    // The list given was 0, 1, 2, so its last entry is vertex 2.
    EXPECT_EQ(c.indices->Get(2), 2u);
    EXPECT_FLOAT_EQ(c.belowPixels, 30);
    // The unit quad's bound: its centre and half its diagonal.
    EXPECT_EQ(c.centre, (eng::Vec3f{0, 0, 0}));
    EXPECT_NEAR(c.radius, std::sqrt(0.5f), 1e-6f);
}

// PNG chunks for hand-made images: length, type, data, CRC.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // PNG stores its numbers with the highest byte first, hence the loop from byte 3 down to byte
    // 0.
    auto u32 = [&out](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    u32(static_cast<uint32_t>(data.size()));
    // The length counts the data alone, while the checksum covers the type and the data. So start
    // is taken after the length has been written and before the type.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < out.size(); ++i) {
        crc ^= out[i];
        // One step for each bit of the byte. 0 - (crc & 1) is all ones when the low bit is set and
        // 0 otherwise, so it applies the polynomial or leaves it out without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // PNG wants the inverted remainder. A decoder that checks it would otherwise reject the chunk
    // before the property under test is reached.
    u32(~crc);
}

// A PNG of only its header: the size it declares, no pixels.
std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h) {
    // These eight bytes are the fixed PNG signature, so the file passes as a PNG and is judged by
    // the size in its header.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(static_cast<uint8_t>(v >> (8 * i)));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IEND", {});
    return png;
}

// An image is a PNG or a JPEG whose bytes begin as its declared type says and whose declared
// size is allowed; anything else is refused before a decoder sees its pixels.
TEST(Files, AnImageIsAPngOrAJpegOfAnAllowedSize) {
    const std::vector<uint8_t> png = Glb::PngBytes(2, 2, std::vector<uint8_t>(16, 200));
    auto fileBytes = [](const std::string& path) {
        std::ifstream in(std::string(MOXOLAR_SOURCE_DIR) + "/tests/fuzz/" + path, std::ios::binary);
        // A file that cannot be opened gives an empty vector and no error, which is why the three
        // results are checked for being empty before use.
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::vector<uint8_t> jpeg = fileBytes("seeds/image/baseline-16x8.jpg");
    const std::vector<uint8_t> progressive = fileBytes("seeds/image/progressive-16x8.jpg");
    // A broken progressive JPEG on which stb's decoder read far outside its buffers.
    const std::vector<uint8_t> brokenProgressive = fileBytes("regressions/image/progressive-jpeg-stb-overread");
    ASSERT_FALSE(jpeg.empty());
    ASSERT_FALSE(progressive.empty());
    ASSERT_FALSE(brokenProgressive.empty());
    // An 18-byte TGA header: true colour, 4096 x 4096.
    const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x10, 32, 8};
    // libpng reads past an empty first image-data chunk; stb handed memcpy a null pointer there.
    std::vector<uint8_t> emptyFirstIdat(png.begin(), png.begin() + 33);  // signature and IHDR
    // The first 33 bytes are the signature (8) and the header chunk: length 4, type 4, data 13,
    // checksum 4. The empty chunk goes right behind them, and the rest of the good PNG follows
    // unchanged.
    PutChunk(emptyFirstIdat, "IDAT", {});
    emptyFirstIdat.insert(emptyFirstIdat.end(), png.begin() + 33, png.end());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string mimeType;
        int width, height;  // 0: refused
    };
    // The sizes probe both sides of the limit: 4096 is accepted and 4097 is not. 65536 x 65536
    // makes 2^32 pixels, which wraps to 0 in 32 bits, so a check on a 32-bit product would let it
    // pass.
    const Case cases[] = {
        {"png", png, "image/png", 2, 2},
        {"jpeg", jpeg, "image/jpeg", 16, 8},
        {"progressive jpeg", progressive, "image/jpeg", 16, 8},
        {"broken progressive jpeg", brokenProgressive, "image/jpeg", 0, 0},
        {"png with an empty first data chunk", emptyFirstIdat, "image/png", 2, 2},
        {"widest png", Glb::PngBytes(4096, 1, std::vector<uint8_t>(4096 * 4, 1)), "image/png", 4096, 1},
        {"tga marked png", tga, "image/png", 0, 0},
        {"tga marked jpeg", tga, "image/jpeg", 0, 0},
        {"jpeg marked png", jpeg, "image/png", 0, 0},
        {"png marked jpeg", png, "image/jpeg", 0, 0},
        {"png of another type", png, "image/bmp", 0, 0},
        {"png wider than 4096", PngHeaderOnly(4097, 1), "image/png", 0, 0},
        {"png of 65536 x 65536", PngHeaderOnly(65536, 65536), "image/png", 0, 0},
        {"png header alone", PngHeaderOnly(16, 16), "image/png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Glb g;
        g.AddImageBytes("myImage", c.bytes, c.mimeType);
        testing::internal::CaptureStderr();
        eng::Ref<eng::FileDirectory> d = Read(g, "igb/image.igb");
        std::string err = testing::internal::GetCapturedStderr();
        // A refusal has to name the file and the number of the image within it. The loop then
        // moves on, because there is no directory to look into.
        if (c.width == 0) {
            EXPECT_EQ(d.Get(), nullptr);
            EXPECT_NE(err.find("igb/image.igb: image 0"), std::string::npos) << err;
            continue;
        }
        // Stops the test here, with the reader's own message, because the lines below use the
        // directory.
        ASSERT_NE(d.Get(), nullptr) << err;
        auto* img = eng::As<eng::Image>(d->FindByEntryAndKind("myImage", eng::Image::StaticKind()));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->Width(), c.width);
        EXPECT_EQ(img->Height(), c.height);
    }
}

// Indices are kept 16 bits wide where every vertex of the mesh can be named in 16 bits, whatever
// width the file stores them in; a mesh past 65,536 vertices keeps 32-bit indices. Its full and
// coarse lists have the one width.
TEST(Files, IndicesKeepTheWidthTheirVertexCountNeeds) {
    struct Case {
        const char* what;
        int vertices;
        int componentType;  // of the file's index accessor
        bool narrow;
    };
    const Case cases[] = {
        {"16-bit indices", 6, 5123, true},       {"small 32-bit indices", 6, 5125, true},
        {"70,000 vertices", 70000, 5125, false}, {"65,536 vertices: the last index still fits", 65536, 5125, true},
        {"65,537 vertices", 65537, 5125, false}, {"70,000 vertices, all named low", 70000, 5123, false},
    };
    for (const Case& c : cases) {
        Glb g;
        std::vector<float> pos(static_cast<size_t>(c.vertices) * 3, 0.0f);
        // The values repeat from 0 to 4. They only need to be finite, since this test is about
        // indices and not about shape.
        for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<float>(i % 5);
        // Two triangles: the first, middle and last vertices, then the first three.
        const uint32_t last = c.componentType == 5123 ? 5 : static_cast<uint32_t>(c.vertices - 1);
        // For 65,536 vertices this gives 0, 32767, 65535, 0, 1, 2, which reaches the highest index
        // 16 bits can hold. For 6 vertices it gives 0, 2, 5, 0, 1, 2. With 16-bit storage last is
        // fixed at 5, so the mesh is large but its indices are small.
        const std::vector<uint32_t> want = {0, last / 2, last, 0, 1, 2};
        std::vector<uint8_t> bytes;
        for (uint32_t v : want) {
            const int width = c.componentType == 5123 ? 2 : 4;
            // glTF stores indices with the lowest byte first, in 2 or 4 bytes depending on the
            // component type.
            for (int b = 0; b < width; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
        }
        nlohmann::json prim;
        prim["attributes"]["POSITION"] = g.AddFloats(pos, "VEC3", 3);
        prim["indices"] = g.AddAccessor(g.AddView(bytes.data(), bytes.size()), c.componentType, want.size(), "SCALAR");
        // The coarse list: the second triangle alone.
        prim["extras"]["coarse"] = {
            {"indices", g.AddAccessor(g.AddView(bytes.data() + bytes.size() / 2, bytes.size() / 2), c.componentType,
                                      3, "SCALAR")},
            {"belowPixels", 30.0}};
        // The array is spelled out because a single JSON value in braces may be taken for the
        // value itself instead of a list of one.
        g.j["meshes"].push_back({{"name", "m"}, {"primitives", nlohmann::json::array({prim})}});
        g.SetScene({g.AddNode({{"name", "root"}, {"mesh", 0}})});
        auto dir = Read(g);
        ASSERT_TRUE(dir) << c.what;
        eng::Group* root = SceneGraph(dir.Get());
        ASSERT_NE(root, nullptr) << c.what;
        auto* geo = eng::As<eng::Geometry>(eng::As<eng::AttrSet>(root->GetChild(0))->GetChild(0));
        ASSERT_NE(geo, nullptr) << c.what;
        const eng::IndexArray* ia = eng::As<eng::GeometryAttr>(geo->GetAttributes().Get(0))->GetIndexArray();
        ASSERT_NE(ia, nullptr) << c.what;
        // The width follows the number of vertices and not the values. A mesh of 70,000 vertices
        // keeps wide indices even when the file stores 16-bit ones and none is above 5.
        EXPECT_EQ(ia->IsNarrow(), c.narrow) << c.what;
        ASSERT_EQ(ia->Count(), static_cast<int>(want.size())) << c.what;
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(ia->Get(static_cast<int>(i)), want[i]) << c.what;
        const eng::IndexArray* coarse =
            eng::As<eng::GeometryAttr>(geo->GetAttributes().Get(0))->GetCoarse().indices.Get();
        ASSERT_NE(coarse, nullptr) << c.what;
        EXPECT_EQ(coarse->IsNarrow(), c.narrow) << c.what;
        ASSERT_EQ(coarse->Count(), 3) << c.what;
        // The coarse list was cut from the second half of the same bytes, so its entries match
        // want from position 3 on.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(coarse->Get(i), want[static_cast<size_t>(3 + i)]) << c.what;
    }
}

// Nodes may share a mesh, but a small file cannot make the reader build copies without end.
TEST(Files, SharedMeshesHaveAVertexBudget) {
    Glb g;
    // 3 << 16 floats are 65536 vertices of three coordinates each.
    std::vector<float> pos(static_cast<size_t>(3) << 16, 0.0f);
    for (size_t i = 0; i < pos.size(); ++i) pos[i] = static_cast<float>(i % 7);
    int mesh = g.AddMesh("big", pos, {}, nullptr, nullptr, -1);
    std::vector<int> copies;
    // Each node adds a few bytes to the file but would have the reader build the mesh once more:
    // 70 x 65536 is 4,587,520 vertices.
    for (int i = 0; i < 70; ++i) copies.push_back(g.AddNode({{"mesh", mesh}}));  // 70 x 65536 vertices
    g.SetScene({g.AddNode({{"name", "root"}, {"children", copies}})});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Read(g, "igb/copies.igb"));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("igb/copies.igb"), std::string::npos) << err;
    copies.resize(8);  // a few copies are fine
    // The root was added last, so it is the node at the back. With eight children the total is
    // 524,288 vertices, which the budget allows.
    g.j["nodes"].back()["children"] = copies;
    EXPECT_TRUE(Read(g));
}

// Random damage anywhere in a good file never crashes the reader and leaks nothing.
TEST(Files, RandomDamageNeverCrashes) {
    std::vector<uint8_t> good = ModelFile().Bytes();
    int before = eng::LiveObjectCount();
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The unsigned arithmetic wraps at 2^32 by design. The low bits of such a generator repeat
        // after few steps, so the lowest eight are dropped.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    testing::internal::CaptureStderr();
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> b = good;
        // Between one and four bytes are overwritten in each round.
        int flips = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < flips; ++i) b[next() % b.size()] = static_cast<uint8_t>(next());
        // Some damage is harmless, in a pixel or a name for instance, so a round may load or be
        // refused and neither is checked. What does load must be released, or the count at the end
        // would be off.
        if (eng::FileDirectory* d = eng::ReadEngineFileFromMemory(b.data(), b.size(), "fuzz")) d->Release();
    }
    testing::internal::GetCapturedStderr();
    // This covers the refused files too: whatever the reader had built before it gave up must be
    // gone again.
    EXPECT_EQ(eng::LiveObjectCount(), before);
}

}  // namespace

namespace {

// Counts geometry reachable from node through attribute sets only (what the game's morph copy keeps).
int GeometriesThroughAttrSets(eng::Node* node) {
    // A geometry counts as one and ends the descent. Any other node that is not an attribute set
    // gives 0 along with everything below it, so a geometry under a transform is not counted while
    // one under nested sets is.
    if (node->IsExactly<eng::Geometry>()) return 1;
    auto* set = eng::As<eng::AttrSet>(node);
    if (set == nullptr) return 0;
    int n = 0;
    for (int i = 0; i < set->GetChildCount(); ++i) n += GeometriesThroughAttrSets(set->GetChild(i));
    return n;
}

// Every file of the built disc reads, and follows the conventions the game relies on.
TEST(Files, EveryBuiltDiscFileReads) {
    std::string dir = std::string(MOXOLAR_TEST_DISC_DIR) + "/igb";
    plat::testing::MemoryDiscClear();
    plat::testing::MemoryDiscMountFolder(MOXOLAR_TEST_DISC_DIR);
    std::vector<std::string> names;
    std::error_code ec;
    // The error code keeps a missing folder from throwing. The loop then runs zero times, names
    // stays empty, and the requirement below deals with it.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".igb") names.push_back(e.path().filename().string());
    MOXOLAR_REQUIRE(!names.empty(), "no built disc at " << dir);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        // The path is relative to the mounted folder, so the files come in through the same disc
        // reading that ResourceList and ReadImageEntry are tested with above.
        eng::FileDirectory* d = eng::ReadEngineFile("igb/" + n);
        ASSERT_NE(d, nullptr);
        eng::Group* graph = SceneGraph(d);
        // Without a scene graph the file has to be an image file, recognised by its "myImage"
        // entry.
        if (graph == nullptr) {
            EXPECT_NE(d->FindByEntryAndKind("myImage", eng::Image::StaticKind()), nullptr)
                << "neither a model nor an image";
        } else if (n.find("_ab") != std::string::npos) {
            // The count goes through attribute sets alone, so a geometry placed under a transform
            // would give 0 and fail here.
            EXPECT_EQ(GeometriesThroughAttrSets(graph), 1) << "a morphing model needs exactly one geometry on its root";
            auto* first = eng::As<eng::Geometry>(eng::FindNodeByKind(eng::Geometry::StaticKind(), graph));
            ASSERT_NE(first, nullptr);
            // The single attribute is the geometry attribute itself. Material and texture belong
            // to the set above it, as the model test shows.
            EXPECT_EQ(first->GetAttributes().Count(), 1);
        }
        // The graph and the geometry found above are borrowed from d, so this comes after the last
        // use of them.
        d->Release();
    }
    plat::testing::MemoryDiscClear();
}

}  // namespace
