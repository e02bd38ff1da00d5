// Images and textures by name, the node utilities and the release templates.
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "render/AlchemyUtils.h"
#include "render/ReleaseTemplates.h"

namespace {

using ImageTest = RenderTest;

// Checks loading by name, node search and the release helpers on small files and hand-built
// graphs. An image name is turned into the name of its igb file, and the image inside that file is
// returned or wrapped in a texture; a missing file or entry gives null. The graph tests link nodes
// by hand, so parent and reference counts show whether a helper dropped what it should.
TEST(ImageFileName, LastThreeCharactersBecomeIgb) {
    // The dot stays: "igb/hud.png" is cut to "igb/hud." before "igb" is added. Names of three
    // characters or fewer have nothing left and become "igb". The long name shows that 204
    // characters are not cut short.
    struct Case {
        std::string name, file;
    } cases[] = {
        {"igb/hud.png", "igb/hud.igb"},
        {"igb/face.tga", "igb/face.igb"},
        {"abc", "igb"},
        {"ab", "igb"},
        {"", "igb"},
        {std::string(200, 'x') + ".png", std::string(200, 'x') + ".igb"},
    };
    for (const Case& c : cases) EXPECT_EQ(AlchemyUtils::ImageFileName(c.name), c.file) << c.name;
}

TEST_F(ImageTest, ImageAndTextureComeFromTheIgbTwin) {
    const uint8_t red[4] = {255, 0, 0, 255};
    // Stored under the igb name alone, so loading "igb/red.png" has to go through the converted
    // name.
    rtest::PutFile("igb/red.igb", rtest::ImageFile(4, 2, red));

    eng::Image* image = AlchemyUtils::LoadImage("igb/red.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 2);
    uint8_t texel[4];
    image->TexelRgba(0, 0, texel);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[1], 0);
    ReleaseObject(image);
    // ReleaseObject clears the caller's pointer, which the second call below relies on.
    EXPECT_EQ(image, nullptr);
    ReleaseObject(image);  // a second call finds null and releases nothing

    eng::TextureAttr* texture = AlchemyUtils::LoadTexture("igb/red.png");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetImage(), nullptr);
    EXPECT_STREQ(texture->Name(), "igb/red.png");
    EXPECT_EQ(texture->GetMagnificationFilter(), eng::TextureFilter::Linear);
    EXPECT_EQ(texture->GetMinificationFilter(), eng::TextureFilter::Linear);
    EXPECT_EQ(texture->GetWrapS(), eng::TextureWrap::Clamp);
    EXPECT_EQ(texture->GetWrapT(), eng::TextureWrap::Clamp);
    EXPECT_EQ(texture->GetImage()->RefCount(), 1);  // only the texture holds it
    DeleteObject(texture);
}

TEST_F(ImageTest, MissingFileOrEntryGivesNull) {
    const uint8_t grey[4] = {9, 9, 9, 255};
    // A readable file whose image carries another name, so the lookup inside it fails. The names
    // "x" and "" both turn into "igb", a file that was not put.
    rtest::PutFile("igb/other.igb", rtest::ImageFile(1, 1, grey, "notMyImage"));
    rtest::PutFile("igb/junk.igb", "not a model file at all");
    for (const char* name : {"igb/none.png", "igb/other.png", "igb/junk.png", "x", ""}) {
        // Captured and dropped, so that expected failure messages stay out of the test output.
        testing::internal::CaptureStderr();
        EXPECT_EQ(AlchemyUtils::LoadImage(name), nullptr) << name;
        EXPECT_EQ(AlchemyUtils::LoadTexture(name), nullptr) << name;
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(AlchemyUtils::LoadImage(nullptr), nullptr);
}

TEST_F(ImageTest, FindNodeByTypeMatchesTheExactKindDepthFirst) {
    // attrSet root -> [transform -> [group A], group B]
    eng::AttrSet* root = eng::AttrSet::Create();
    eng::Transform* transform = eng::Transform::Create();
    eng::Group* a = eng::Group::Create();
    eng::Group* b = eng::Group::Create();
    root->AppendChild(transform);
    transform->AppendChild(a);
    root->AppendChild(b);

    EXPECT_EQ(FindNodeByType(eng::Group::StaticKind(), root), a);  // not the root, a sub-kind
    // The search includes the node it starts from.
    EXPECT_EQ(FindNodeByType(eng::AttrSet::StaticKind(), root), root);
    EXPECT_EQ(FindNodeByType(eng::Joint::StaticKind(), root), nullptr);
    EXPECT_EQ(FindNodeByType(eng::Group::StaticKind(), nullptr), nullptr);

    RemoveChildren(*root);
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(transform->GetParentCount(), 0);
    for (eng::Object* o : std::initializer_list<eng::Object*>{root, transform, a, b}) o->Release();
}

// Visit gets no context argument, so it records into a global that the test clears first.
std::vector<const eng::Transform*> g_Visited;
void Visit(eng::Transform* t) { g_Visited.push_back(t); }

TEST_F(ImageTest, JointTreeWalkStopsAtOtherKinds) {
    // joint -> [transform -> [joint2], group -> [transform3]]
    eng::Joint* joint = eng::Joint::Create();
    eng::Transform* transform = eng::Transform::Create();
    eng::Joint* joint2 = eng::Joint::Create();
    eng::Group* group = eng::Group::Create();
    eng::Transform* transform3 = eng::Transform::Create();
    joint->AppendChild(transform);
    transform->AppendChild(joint2);
    joint->AppendChild(group);
    group->AppendChild(transform3);

    g_Visited.clear();
    // Parents come before children. The group ends its branch, so transform3 is not visited
    // although its kind would qualify.
    TraverseJointTree(joint, Visit);
    EXPECT_EQ(g_Visited, (std::vector<const eng::Transform*>{joint, transform, joint2}));
    for (eng::Object* o : std::initializer_list<eng::Object*>{joint, transform, joint2, group, transform3})
        o->Release();
}

TEST_F(ImageTest, RemoveParentsAndLightListsEmptyOut) {
    eng::Group* p1 = eng::Group::Create();
    eng::Group* p2 = eng::Group::Create();
    eng::Transform* node = eng::Transform::Create();
    p1->AppendChild(node);
    p2->AppendChild(node);
    RemoveParents(*node);
    EXPECT_EQ(node->GetParentCount(), 0);
    EXPECT_EQ(p1->GetChildCount() + p2->GetChildCount(), 0);
    // Both parents gave up their reference; the one left is the test's own from Create.
    EXPECT_EQ(node->RefCount(), 1);

    eng::LightSet* set = eng::LightSet::Create();
    eng::LightStateSet* switches = eng::LightStateSet::Create();
    eng::LightAttr* light = eng::LightAttr::Create();
    eng::LightStateAttr* on = eng::LightStateAttr::Create();
    // The same objects go in three times, so emptying must give back a reference for each entry to
    // bring the light down to 1.
    for (int i = 0; i < 3; ++i) {
        set->GetLights().Append(light);
        switches->GetAttributes().Append(on);
    }
    RemoveLights(*set);
    RemoveLightSwitches(*switches);
    EXPECT_TRUE(set->GetLights().Empty());
    EXPECT_TRUE(switches->GetAttributes().Empty());
    EXPECT_EQ(light->RefCount(), 1);

    DeleteGroup(p1);
    DeleteGroup(p2);
    DeleteGroup(node);
    DeleteObject(set);
    DeleteObject(switches);
    DeleteObject(light);
    DeleteObject(on);
    EXPECT_EQ(node, nullptr);
}

}  // namespace
