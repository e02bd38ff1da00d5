// The built disc: every model and image name the game looks up resolves to a file that the
// engine reads without a message and that carries what the game reads back from it; the
// texture windows the game draws lie inside their images; the builder is deterministic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/DataFileReader.h"
#include "cube/ObjectGenerator.h"
#include "engine/attrs.h"
#include "engine/files.h"
#include "engine/image.h"
#include "engine/nodes.h"
#include "platform/disc.h"
#include "platform/testing/disc.h"
#include "tests/support/TempFiles.h"
#include "tools/discgen/Catalogue.h"

namespace {

namespace fs = std::filesystem;

const std::string kDisc = MOXOLAR_TEST_DISC_DIR;

// The object-name table of the game's object generator, by object id (0-148), read through
// the game's own lookup.
const std::vector<std::string>& ObjectNames() {
    // Filled on the first call and kept for the rest of the program. An id without a name becomes
    // an empty string, because a std::string cannot be built from null; the tests then report it
    // by its id.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> table;
        for (int id = 0; id < ObjectGenerator::k_NameCount; ++id) {
            const char* name = ObjectGenerator::GetObjectName(id);
            table.push_back(name != nullptr ? name : "");
        }
        return table;
    }();
    return names;
}

// Every other model name the game asks for: juggle balls by face, the cube model, the game's
// previews and the help pages' placeholder, the menu display's sticks.
const std::vector<std::string> kOtherModelNames = {"jugbblu",    "jugbred", "jugbgre",    "jugbcyn",
                                                   "jugbmag",    "jugbyel", "cubesilver", "cubegold",
                                                   "cubelights", "dummy",   "analoggray", "analogyellow"};

// Every image the game loads.
const std::vector<std::string> kImageNames = {"igb/chrome.png",
                                              "igb/diffuse.png",
                                              "igb/diffuse_blue.png",
                                              "igb/diffuse_red.png",
                                              "igb/diffuse_green.png",
                                              "igb/diffuse_yellow.png",
                                              "igb/diffuse_purple.png",
                                              "igb/diffuse_magenta.png",
                                              "igb/star01.png",
                                              "igb/star02.png",
                                              "igb/star03.png",
                                              "igb/star04.png",
                                              "igb/pop01.png",
                                              "igb/dustcloud01.png",
                                              "igb/hud.png",
                                              "igb/hud2p.png",
                                              "igb/beammeup.png",
                                              "igb/lights.png",
                                              "igb/font.png"};

// A file that cannot be opened gives an empty vector and no error, so a caller that must tell the
// two apart checks that the file exists first.
std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The braces pick the vector's constructor from a range, since stream iterators do not convert
    // to bytes.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads an engine file from bytes, capturing what the reader says on stderr.
eng::FileDirectory* Read(const std::vector<uint8_t>& bytes, const std::string& name, std::string& messages) {
    // GoogleTest allows one capture of stderr at a time, so it is opened and closed around the
    // read alone. The directory handed back carries a reference that the caller must release.
    testing::internal::CaptureStderr();
    eng::FileDirectory* dir = eng::ReadEngineFileFromMemory(bytes.data(), bytes.size(), name);
    messages = testing::internal::GetCapturedStderr();
    return dir;
}

// The model list as the game reads it (keyword G3D, then the name).
std::vector<std::string> ReadModelList() {
    plat::testing::SetDiscRoot(kDisc);
    plat::testing::MemoryDiscMountFolder(kDisc);  // whichever backend the tests run on
    std::vector<std::string> names;
    DataFileReader reader("GameData/TSObjects.txt");
    while (true) {
        std::string token = reader.GetToken();
        // Checked before the token is used, so whatever comes back at the end of the file or on an
        // error is dropped. Words other than G3D are passed over one at a time.
        if (reader.error() || reader.eof()) break;
        if (token == "G3D") names.push_back(reader.GetString());
    }
    return names;
}

// Drops the caller's reference at the end of a scope.
struct Drop {
    // May be null. A copy of this struct would release the same reference a second time, so it is
    // to be kept as a single local.
    eng::Object* object;
    ~Drop() {
        if (object) object->Release();
    }
};

// Totals over one model's whole tree, gathered by WalkNode. A new Walk is needed for each model,
// as nothing sets the counts back.
struct Walk {
    int geometries = 0;
    int geometriesWithoutMaterial = 0;
    int geometriesBelowNonAttrSet = 0;
    int joints = 0;
    int animatedJoints = 0;
    // Counts vertices of arrays that have normals; an array without them adds all its vertices to
    // badNormals instead.
    int vertices = 0;
    int badNormals = 0;
    int indices = 0, coarseIndices = 0, withoutCoarse = 0;
    // The bounds start inside out, so the first vertex sets both ends. A model without counted
    // vertices keeps lo above hi.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
};

// Goes down the tree depth first. The two flags are passed by value and describe the path from the
// root, so what one branch finds does not leak into its siblings; the totals in w are shared by
// all branches.
void WalkNode(eng::Node* node, bool materialAbove, bool onlyAttrSets, Walk& w) {
    if (auto* geometry = eng::As<eng::Geometry>(node)) {
        ++w.geometries;
        if (!materialAbove) ++w.geometriesWithoutMaterial;
        if (!onlyAttrSets) ++w.geometriesBelowNonAttrSet;
        for (int i = 0; i < geometry->GetAttributes().Count(); ++i) {
            auto* g = eng::As<eng::GeometryAttr>(geometry->GetAttributes().Get(i));
            // A geometry may carry other kinds of attribute, or one without vertices; neither has
            // anything to measure.
            if (!g || !g->GetVertexArray()) continue;
            // Full and coarse lists are summed over the whole model, so the share of 60% is judged
            // for the model and not for each part.
            w.indices += g->DrawnVertexCount();
            if (g->GetCoarse().indices)
                w.coarseIndices += g->GetCoarse().indices->Count();
            else
                ++w.withoutCoarse;
            eng::VertexArray* va = g->GetVertexArray();
            if (!va->Normals()) {
                w.badNormals += va->Count();
                // Skips the bounds too: positions in an array without normals do not widen lo and
                // hi.
                continue;
            }
            w.vertices += va->Count();
            for (int v = 0; v < va->Count(); ++v) {
                const eng::Vec3f& p = va->Position(v);
                const float c[3] = {p.x, p.y, p.z};
                for (int k = 0; k < 3; ++k) {
                    w.lo[k] = std::min(w.lo[k], c[k]);
                    w.hi[k] = std::max(w.hi[k], c[k]);
                }
                const eng::Vec3f& n = va->Normal(v);
                float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                // Written as a negated "less than" so that a length that is not a number counts as
                // bad; a plain "greater or equal" would let it through.
                if (!(std::fabs(len - 1) < 0.01f)) ++w.badNormals;
            }
        }
        // A geometry is treated as a leaf, so nothing below it is visited.
        return;
    }
    if (auto* joint = eng::As<eng::Joint>(node)) {
        ++w.joints;
        if (joint->GetTransformInput()) ++w.animatedJoints;
    }
    bool isAttrSet = eng::As<eng::AttrSet>(node) != nullptr;
    // A material on this set covers everything beneath it, so the flag is raised before the
    // children are visited.
    if (auto* set = eng::As<eng::AttrSet>(node))
        for (int i = 0; i < set->GetAttributes().Count(); ++i)
            if (eng::As<eng::MaterialAttr>(set->GetAttributes().Get(i))) materialAbove = true;
    // Children keep onlyAttrSets while each node above them is an attribute set. In set, plain
    // group, geometry, the group still receives true, but the geometry receives false and is
    // counted as lying below another kind of node.
    if (auto* group = eng::As<eng::Group>(node))
        for (int i = 0; i < group->GetChildCount(); ++i)
            WalkNode(group->GetChild(i), materialAbove, onlyAttrSets && isAttrSet, w);
}

TEST(DiscModels, ModelListNamesEveryModelTheBuilderMakesInOrder) {
    std::vector<std::string> list = ReadModelList();
    // Compares order as well as names, so a new model has to be added at the same place in both
    // lists.
    EXPECT_EQ(list, discgen::ModelNames());
    std::set<std::string> unique(list.begin(), list.end());
    // The set drops repeats: a list of 10 names with one repeated leaves 9, and the sizes differ.
    EXPECT_EQ(unique.size(), list.size()) << "a name listed twice loads only once";
    for (const auto& name : list) EXPECT_FALSE(name.empty());
}

TEST(DiscModels, EveryNameTheGameLooksUpIsInTheModelList) {
    std::vector<std::string> list = ReadModelList();
    std::set<std::string> listed(list.begin(), list.end());
    // Ids 0 to 148 make 149 names. Checked first, because a shorter table would let the loop pass
    // with names left out.
    ASSERT_EQ(ObjectNames().size(), 149u);
    for (const auto& name : ObjectNames()) EXPECT_TRUE(listed.count(name)) << name;
    for (const auto& name : kOtherModelNames) EXPECT_TRUE(listed.count(name)) << name;
}

// The game's own sources, read as text: the tables are compared wherever they exist yet.
std::vector<std::pair<std::string, std::string>> GameSources() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* folder : {"app", "render", "cube", "match", "ui", "screens", "audio", "memcard", "movie"}) {
        fs::path dir = fs::path(MOXOLAR_SOURCE_DIR) / folder;
        // A folder that does not exist is passed over, so its sources add nothing to the search.
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h") paths.push_back(e.path());
        // A directory is listed in no fixed order; sorting makes failures appear in the same order
        // on each machine.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            std::vector<uint8_t> b = ReadBytes(p);
            files.emplace_back(p.string(), std::string(b.begin(), b.end()));
        }
    }
    return files;
}

std::vector<std::string> Literals(const std::string& text) {
    // Matches a quoted run without quotes, backslashes or line breaks, which is enough for plain
    // file names. The raw string needs its own delimiter because the pattern itself contains a
    // closing bracket followed by a quote, which would end a plain one.
    static const std::regex literal(R"re("([^"\\\n]*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

TEST(DiscModels, EveryNameOfTheGeneratorsTableIsOneTheBuilderMakes) {
    const std::vector<std::string>& built = discgen::ModelNames();
    ASSERT_EQ(ObjectNames().size(), 149u);
    for (size_t id = 0; id < ObjectNames().size(); ++id) {
        const std::string& name = ObjectNames()[id];
        // Reported apart from the lookup below, so a failure tells an id without a name from a
        // name that is not built.
        EXPECT_FALSE(name.empty()) << "object " << id << " has no name";
        EXPECT_NE(std::find(built.begin(), built.end(), name), built.end()) << "object " << id << ": " << name;
    }
}

TEST(DiscImages, EveryImageNameInTheGamesCodeIsBuilt) {
    // The whole literal must match, so paths with further folders or other endings are left alone.
    static const std::regex image("^igb/[A-Za-z0-9_]+\\.png$");
    int seen = 0;
    for (const auto& [path, text] : GameSources())
        for (const auto& lit : Literals(text))
            if (std::regex_match(lit, image)) {
                ++seen;
                EXPECT_NE(std::find(kImageNames.begin(), kImageNames.end(), lit), kImageNames.end())
                    << lit << " in " << path;
            }
    // Without this the test would pass having compared nothing, for instance if the source folders
    // were not found.
    EXPECT_GT(seen, 0) << "the game's code names its images as igb/<name>.png";
}

TEST(DiscModels, EveryListedModelLoadsWithoutAMessageAndCarriesWhatTheGameReads) {
    for (const auto& name : ReadModelList()) {
        SCOPED_TRACE(name);
        fs::path path = fs::path(kDisc) / discgen::ModelPath(name);
        // Must come before the read, since ReadBytes turns a missing file into an empty one.
        ASSERT_TRUE(fs::exists(path)) << path;
        std::string messages;
        eng::FileDirectory* dir = Read(ReadBytes(path), path.string(), messages);
        ASSERT_NE(dir, nullptr);
        // Made once dir is known not to be null; it releases the directory on each way out of the
        // round, including a failed ASSERT and the continue for the placeholder.
        Drop drop{dir};
        EXPECT_EQ(messages, "");
        auto* info = eng::As<eng::SceneInfo>(dir->FindObjectByEntryName("_sceneGraph"));
        ASSERT_NE(info, nullptr);
        eng::Group* root = info->GetSceneGraph();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsExactly<eng::AttrSet>()) << "the root is an attribute set";

        Walk w;
        // At the root there is no material above yet, and the chain of attribute sets is still
        // unbroken.
        WalkNode(root, false, true, w);
        EXPECT_EQ(w.geometriesWithoutMaterial, 0) << "a material above every geometry";
        EXPECT_EQ(w.badNormals, 0);
        // The placeholder needs its one geometry, a material and sound normals; the checks of
        // size, joints and coarse lists do not apply to it.
        if (name == "dummy") {
            EXPECT_EQ(w.geometries, 1);
            continue;
        }
        EXPECT_GT(w.vertices, 0);
        bool animal = name.find("_ab") != std::string::npos;
        // Heads are the names of object ids 111 to 146. The end of the range, 147, is not part of
        // it, and std::find returns that end when the name is no head.
        bool head =
            std::find(ObjectNames().begin() + 111, ObjectNames().begin() + 147, name) != ObjectNames().begin() + 147;
        if (animal) {
            EXPECT_EQ(w.geometries, 1) << "a pulsing model keeps exactly one geometry";
            EXPECT_EQ(w.geometriesBelowNonAttrSet, 0) << "reached through attribute sets only";
            EXPECT_EQ(w.joints, 0);
            // About one object size, resting on the face at z = 0 and reaching out along +Z.
            EXPECT_NEAR(w.lo[2], 0.0f, 0.12f);
            EXPECT_GT(w.hi[2], 0.45f);
            EXPECT_LT(w.hi[2], 1.15f);
            for (int k = 0; k < 2; ++k) {
                EXPECT_GT(w.lo[k], -0.9f);
                EXPECT_LT(w.hi[k], 0.9f);
            }
        }
        if (head) {
            EXPECT_EQ(w.joints, 1);
            EXPECT_EQ(w.animatedJoints, 1) << "the head's joint carries its key frames";
        }
        // What is drawn small carries a coarse list of at most 60% of its triangles (flat
        // outlines alone have nothing to thin); the cube's body, the blocker's bricks and the
        // menu's sticks, whose painted lines a coarse grid would lose, carry none.
        const bool detailed = name == "cubesilver" || name == "cubegold" || name == "blocker" || name == "analoggray" ||
                              name == "analogyellow";
        if (detailed) {
            EXPECT_EQ(w.coarseIndices, 0);
        } else if (animal || head || name == "cubelights" || w.coarseIndices > 0) {
            // Each vertex array must have its own coarse list; one part without it fails even if
            // the total is small enough.
            EXPECT_EQ(w.withoutCoarse, 0);
            // The limit of 60% in whole numbers: 300 indices allow 180 coarse ones, as 180 * 5 =
            // 900 and 300 * 3 = 900.
            EXPECT_LE(w.coarseIndices * 5, w.indices * 3);
        }
        if (name == "cubesilver" || name == "cubegold") {
            // The bounds must reach 1.2 to both sides of the origin on all three axes, so the cube
            // is centred and 2.4 wide.
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(w.lo[k], -1.2f, 1e-3f);  // RotaCube::CUBESIZE
                EXPECT_NEAR(w.hi[k], 1.2f, 1e-3f);
            }
        }
    }
}

// The image files the game reads, decoded by the engine.
eng::Image* LoadImage(const std::string& imageName, std::string& messages) {
    std::vector<uint8_t> bytes = ReadBytes(fs::path(kDisc) / discgen::ImagePath(imageName));
    eng::FileDirectory* dir = Read(bytes, imageName, messages);
    // The reader's messages are already in the caller's string, so a null result can still be
    // explained.
    if (!dir) return nullptr;
    eng::Image* image = eng::As<eng::Image>(dir->FindObjectByEntryName("myImage"));
    // The image gets a reference of its own before the directory is released, as it could
    // otherwise go away with it. The caller must release the image.
    if (image) image->AddRef();
    dir->Release();
    return image;
}

TEST(DiscImages, EveryImageTheGameLoadsIsAMyImageEntry) {
    std::vector<std::string> names = kImageNames;
    // Looks from the builder's side for images no one loads; the loop after it looks from the
    // game's side for images that are not built. Together they keep the two lists the same.
    for (const auto& name : discgen::ImageNames())
        EXPECT_NE(std::find(kImageNames.begin(), kImageNames.end(), name), kImageNames.end())
            << name << " is built but never loaded";
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string messages;
        eng::Image* image = LoadImage(name, messages);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(messages, "");
        EXPECT_GT(image->Width(), 0);
        EXPECT_GT(image->Height(), 0);
        image->Release();
    }
}

TEST(DiscImages, EveryTextureWindowLiesInsideItsImage) {
    ASSERT_FALSE(discgen::TextureWindows().empty());
    for (const auto& w : discgen::TextureWindows()) {
        SCOPED_TRACE(std::string(w.image) + " " + w.what);
        EXPECT_NE(std::find(kImageNames.begin(), kImageNames.end(), w.image), kImageNames.end());
        EXPECT_GE(w.u, 0.0f);
        // The small allowance takes up rounding when a window ends exactly on the image's edge.
        EXPECT_LE(w.u + w.du, 1.0f + 1e-4f);
        EXPECT_GT(w.du, 0.0f);
        EXPECT_LT(w.dv, 0.0f) << "windows run down from their top edge";
        EXPECT_LE(w.v, 1.0f);
        // v is the top edge and dv is negative, so v + dv is the bottom: v = 1 and dv = -0.25
        // cover 0.75 to 1.
        EXPECT_GE(w.v + w.dv, -1e-4f);
    }
}

TEST(DiscImages, FlashPatchIsOpaqueWhite) {
    std::string messages;
    eng::Image* image = LoadImage("igb/hud.png", messages);
    ASSERT_NE(image, nullptr);
    discgen::TextureWindow f = discgen::FlashWindow();
    // Engine images are stored bottom row first: texel row r holds v in [r, r + 1) / height.
    int x0 = static_cast<int>(std::floor(f.u * image->Width()));
    int x1 = static_cast<int>(std::ceil((f.u + f.du) * image->Width()));
    // The lower edge is v + dv, and rounding goes outwards so that texels the window only partly
    // covers are tested too. In an image 256 high, v = 1 and dv = -0.125 give rows 224 to 255,
    // with y1 = 256 left out.
    int y0 = static_cast<int>(std::floor((f.v + f.dv) * image->Height()));
    int y1 = static_cast<int>(std::ceil(f.v * image->Height()));
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    // Four bytes a pixel and no padding between rows; the address worked out in the loop depends
    // on both.
    ASSERT_EQ(image->PixelBytes(), static_cast<size_t>(image->Width() * image->Height() * 4));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image->Pixels() + 4 * (static_cast<size_t>(y) * image->Width() + x);
            // Four bytes add up to 1020 only when each of them is 255, so one sum checks colour
            // and alpha together.
            EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 4 * 255) << x << "," << y;
        }
    image->Release();
}

TEST(DiscBuilder, SameBytesOnEveryRunAndOnTheBuiltDisc) {
    // Folders of our own, so that test runs side by side never share them.
    moxtest::TempDir dirA, dirB;
    // An empty path means the folder could not be made, and nothing should be written from such a
    // path.
    ASSERT_FALSE(dirA.path().empty() || dirB.path().empty());
    fs::path a = dirA.path(), b = dirB.path();
    std::string error;
    ASSERT_TRUE(discgen::WriteDisc(a.string(), error)) << error;
    // A stale file in the second folder, still open elsewhere (a hard link stands for a reader that
    // has it open): it is replaced by a new file, never rewritten in place under that reader.
    fs::create_directories(b / "igb");
    std::ofstream(b / "igb" / "dummy.igb", std::ios::binary) << "stale";
    // The link lies in the same temporary folder because a hard link cannot cross file systems.
    // Both names share one file, so writing in place would change what is read through "reader" as
    // well.
    fs::create_hard_link(b / "igb" / "dummy.igb", b / "reader");
    ASSERT_TRUE(discgen::WriteDisc(b.string(), error)) << error;
    // The old bytes under the link and the new ones under the model's name together show that a
    // new file took the name over.
    EXPECT_EQ(ReadBytes(b / "reader"), std::vector<uint8_t>({'s', 't', 'a', 'l', 'e'}));
    EXPECT_EQ(ReadBytes(b / "igb" / "dummy.igb"), ReadBytes(a / "igb" / "dummy.igb"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(a / "igb")) {
        std::string rel = "igb/" + entry.path().filename().string();
        std::vector<uint8_t> first = ReadBytes(entry.path());
        EXPECT_EQ(first, ReadBytes(b / rel)) << rel;
        // Fails also when the builder has changed but the disc was not built again.
        EXPECT_EQ(first, ReadBytes(fs::path(kDisc) / rel)) << rel << " differs on the built disc";
        ++files;
    }
    // One file for each model and image in the first folder: a stray file or two names sharing one
    // path would change the count.
    EXPECT_EQ(files, static_cast<int>(discgen::ModelNames().size() + discgen::ImageNames().size()));
}

TEST(DiscBuilder, UnknownNamesBuildNothing) {
    EXPECT_TRUE(discgen::ModelFile("nosuchmodel").empty());
    EXPECT_TRUE(discgen::ImageFile("igb/nosuch.png").empty());
    // The ending .png is exchanged for .igb, while a name too short to have such an ending comes
    // back as it is.
    EXPECT_EQ(discgen::ImagePath("igb/hud.png"), "igb/hud.igb");
    EXPECT_EQ(discgen::ImagePath("ab"), "ab");
}

}  // namespace
