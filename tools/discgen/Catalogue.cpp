#include "tools/discgen/Catalogue.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tools/discgen/Builders.h"
#include "tools/discgen/Gltf.h"
#include "tools/png/Png.h"

namespace discgen {

namespace {

const char* const kOtherModels[] = {
    // Bombs (object ids 36-49).
    "bombg", "bombb", "bombr", "bombo", "bomby", "tbombg", "tbombb", "tbombr", "tbombo", "tbomby", "allbomb1",
    "allbomb2", "tbombbp1", "tbombbp2",
    // Power-ups and stack affectors (50-56).
    "fasgrv", "firbul", "rotfas", "stackjug", "sbomb", "stackbal", "stackobf",
    // Goodies (57-104; "blocker" is also the blocker object).
    "coing", "sliceor", "icreamy", "jellybc", "humbug", "jellybp", "pill", "coiny", "lollyy", "lollyb", "nxsbomb",
    "pineapple", "nxstackbal", "nxstackjug", "nxstackob", "thisexpd", "thisfast", "thisslow", "thiswait", "nxbombg",
    "nxbombb", "nxbombo", "nxbombr", "nxbomby", "nxtbombg", "nxtbombb", "nxtbombo", "nxtbombr", "nxtbomby",
    "nxallbomb1", "nxallbomb2", "nxtbombbp1", "nxtbombbp2", "nxfasgrv", "nxfirbul", "nxrotfas", "snakey", "candystk",
    "lollyo", "icream99", "lolpopg", "strawb", "blocker", "nxslocue", "incaxes", "nxspdcue", "incobt",
    // Expanders (105-110).
    "expanderblue", "expandercyan", "expandergreen", "expandermagenta", "expanderred", "expanderyellow",
    // Juggle balls by face, the drop-bonus star, the steering marker.
    "jugbblu", "jugbred", "jugbgre", "jugbcyn", "jugbmag", "jugbyel", "x2", "currobj",
    // The cube, the previews' and help pages' placeholder, the menu's sticks.
    "cubesilver", "cubegold", "cubelights", "dummy", "analoggray", "analogyellow"};

// Below how many pixels of the frame (its bounding sphere's diameter) a model is drawn with its
// coarse list; 0: never. Objects are 15-45 px across in a four-player view and 42-75 px alone;
// the cube's lamps span the cube, 80 px in a four-player view and 140 px alone. The cube's
// body, the blocker's bricks and the menu's sticks carry painted lines that a coarse grid
// would lose.
float CoarseBelowPixels(const std::string& name) {
    if (name == "cubelights") return 100.0f;
    if (name == "cubesilver" || name == "cubegold" || name == "blocker" || name == "analoggray" ||
        name == "analogyellow")
        return 0.0f;
    return 40.0f;
}

std::vector<uint8_t> Glb(const ModelSpec& spec) {
    GltfWriter w;
    int material = w.AddMaterial(Material{});
    int mesh = w.AddMesh(spec.name, {{&spec.mesh, material}}, CoarseBelowPixels(spec.name));
    int root;
    if (spec.layout == ModelLayout::Head) {
        root = w.AddNode(spec.name, -1);
        int joint = w.AddNode(spec.name + "_joint", mesh, "joint");
        w.AddChild(root, joint);
        // A short happy wobble about the head's vertical axis and a little bounce; the last keys
        // are the rest pose, since the game plays it once and holds the end.
        KeyTrack turn, bounce;
        const float angles[] = {0, 18, -18, 10, -6, 0};
        for (int i = 0; i < 6; ++i) {
            float t = 0.16f * i, half = angles[i] * kPi / 360.0f;
            turn.times.push_back(t);
            turn.values.insert(turn.values.end(), {0, 0, std::sin(half), std::cos(half)});
        }
        const float scales[] = {1, 1.18f, 0.94f, 1};
        const float times[] = {0, 0.2f, 0.45f, 0.8f};
        for (int i = 0; i < 4; ++i) {
            bounce.times.push_back(times[i]);
            bounce.values.insert(bounce.values.end(), {scales[i], scales[i], scales[i]});
        }
        w.Animate("wobble", joint, "rotation", turn);
        w.Animate("wobble", joint, "scale", bounce);
    } else {
        root = w.AddNode(spec.name, mesh);
    }
    w.SetSceneGraph(root);
    return w.Glb();
}

}  // namespace

const std::vector<std::string>& ModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i < AnimalCount(); ++i) n.push_back(std::string(AnimalName(i)) + "_ab");
        for (int i = 0; i < AnimalCount(); ++i) n.push_back(AnimalName(i));
        for (const char* o : kOtherModels) n.push_back(o);
        return n;
    }();
    return names;
}

bool BuildModel(const std::string& name, ModelSpec& out) {
    out = ModelSpec{};
    out.name = name;
    for (int i = 0; i < AnimalCount(); ++i) {
        if (name == std::string(AnimalName(i)) + "_ab") {
            out.mesh = BuildAnimal(i);
            return true;
        }
        if (name == AnimalName(i)) {
            out.layout = ModelLayout::Head;
            out.mesh = BuildAnimalHead(i);
            return true;
        }
    }
    if (name == "dummy") {
        // Nothing to see: one triangle of zero area under a material.
        out.layout = ModelLayout::Empty;
        for (int i = 0; i < 3; ++i) {
            out.mesh.pos.push_back({0, 0, 0});
            out.mesh.nrm.push_back({0, 0, 1});
            out.mesh.uv.insert(out.mesh.uv.end(), {0, 0});
            out.mesh.col.push_back({1, 1, 1, 1});
            out.mesh.idx.push_back(static_cast<uint32_t>(i));
        }
        return true;
    }
    return BuildObject(name, out.mesh);
}

std::vector<uint8_t> ModelFile(const std::string& name) {
    ModelSpec spec;
    if (!BuildModel(name, spec)) return {};
    return Glb(spec);
}

std::vector<uint8_t> ImageFile(const std::string& name) {
    Image img;
    if (!BuildImage(name, img)) return {};
    GltfWriter w;
    w.AddImage("myImage", toolpng::EncodePng(img.width, img.height, img.rgba));
    return w.Glb();
}

std::string ModelPath(const std::string& name) { return "igb/" + name + ".igb"; }

std::string ImagePath(const std::string& imageName) {
    return imageName.size() < 3 ? imageName : imageName.substr(0, imageName.size() - 3) + "igb";
}

bool WriteDisc(const std::string& discDir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(discDir) / "igb", ec);
    if (ec) {
        error = "cannot create " + (fs::path(discDir) / "igb").string() + ": " + ec.message();
        return false;
    }
    auto write = [&](const std::string& rel, const std::vector<uint8_t>& bytes) {
        if (bytes.empty()) {
            error = "nothing built for " + rel;
            return false;
        }
        fs::path path = fs::path(discDir) / rel;
        // Leave an identical file alone so its time stamp does not trigger needless work.
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::vector<uint8_t> have((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (have == bytes) return true;
        }
        // A new file renamed over the old one: a game or test reading the disc while a build
        // runs sees the old bytes or the new, never a file cut short or half rewritten.
        fs::path tmp = path;
        tmp += ".new-" + std::to_string(getpid());
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(tmp, ec);
            error = "cannot write " + tmp.string();
            return false;
        }
        fs::rename(tmp, path, ec);
        if (ec) {
            fs::remove(tmp, ec);
            error = "cannot write " + path.string();
            return false;
        }
        return true;
    };
    for (const auto& name : ModelNames())
        if (!write(ModelPath(name), ModelFile(name))) return false;
    for (const auto& name : ImageNames())
        if (!write(ImagePath(name), ImageFile(name))) return false;
    return true;
}

}  // namespace discgen
