/*
 * Collects a glTF document as JSON in doc_ while the binary data it describes piles up in bin_.
 * Vertices, indices, images and animation keys go through View, which appends their bytes; numeric
 * data then gets an Accessor that says how to read them. The calls that add a material, mesh,
 * node, image or texture return its index, so a thing has to be added before another can refer to
 * it: material, mesh, node, then scene. Glb packs both halves into one byte vector and leaves the
 * writer as it was.
 */
#include "tools/discgen/Gltf.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace discgen {

using nlohmann::json;

namespace {
constexpr int kFloat = 5126, kUByte = 5121, kUShort = 5123, kUInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

// Shifts the lowest byte out first, so the result is little-endian on any host: 0x46546C67 is
// written as 67 6C 54 46.
void Le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

GltfWriter::GltfWriter() { doc_["asset"] = {{"version", "2.0"}, {"generator", "Moxolar disc builder"}}; }

// Pads bin_ to a multiple of 4 before taking the offset, since glTF wants floats and integers
// aligned to their own size: after 10 bytes the next view starts at 12. The padding is not part of
// any view's byteLength.
int GltfWriter::View(const void* data, size_t bytes, int target) {
    while (bin_.size() % 4) bin_.push_back(0);
    json v = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}};
    // Target 0 stands for bytes that are neither vertices nor indices (images, animation keys);
    // the field is then left out.
    if (target) v["target"] = target;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bin_.insert(bin_.end(), p, p + bytes);
    doc_["bufferViews"].push_back(v);
    return static_cast<int>(doc_["bufferViews"].size() - 1);
}

// count is in elements, not floats or bytes: four VEC3 positions have count 4, though they take 12
// floats.
int GltfWriter::Accessor(int view, int componentType, size_t count, const char* type, bool normalized) {
    json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    doc_["accessors"].push_back(a);
    return static_cast<int>(doc_["accessors"].size() - 1);
}

int GltfWriter::AddMaterial(const Material& m) {
    json mat;
    mat["pbrMetallicRoughness"] = {{"baseColorFactor", {m.base.r, m.base.g, m.base.b, m.base.a}},
                                   {"metallicFactor", 0.0},
                                   {"roughnessFactor", 1.0}};
    // Index 0 is a real texture, which is why -1 stands for none.
    if (m.texture >= 0) mat["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", m.texture}};
    if (m.doubleSided) mat["doubleSided"] = true;
    if (m.blend) mat["alphaMode"] = "BLEND";
    doc_["materials"].push_back(mat);
    return static_cast<int>(doc_["materials"].size() - 1);
}

int GltfWriter::Indices(const std::vector<uint32_t>& idx, size_t vertexCount) {
    // Two-byte indices are enough here: with 65535 vertices the highest index is 65534, which
    // keeps clear of 65535, a value glTF reserves.
    if (vertexCount <= 65535) {
        std::vector<uint16_t> shorts(idx.begin(), idx.end());
        return Accessor(View(shorts.data(), shorts.size() * 2, kElementArrayBuffer), kUShort, shorts.size(), "SCALAR",
                        false);
    }
    return Accessor(View(idx.data(), idx.size() * 4, kElementArrayBuffer), kUInt, idx.size(), "SCALAR", false);
}

int GltfWriter::AddMesh(const std::string& name, const std::vector<std::pair<const Mesh*, int>>& prims,
                        float coarseBelowPixels) {
    json mesh = {{"name", name}, {"primitives", json::array()}};
    for (const auto& [m, material] : prims) {
        size_t n = m->VertexCount();
        std::vector<float> pos, nrm;
        Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
        // The box starts inside out, so the first vertex sets both of its corners.
        Vec3 hi = -lo;
        for (size_t i = 0; i < n; ++i) {
            const Vec3& p = m->pos[i];
            pos.insert(pos.end(), {p.x, p.y, p.z});
            nrm.insert(nrm.end(), {m->nrm[i].x, m->nrm[i].y, m->nrm[i].z});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // Colours shrink to one byte a channel, clamped and then rounded (0.5 becomes 128). Their
        // accessor is marked normalized so that a reader maps 0..255 back to 0..1.
        std::vector<uint8_t> col;
        for (const Col& c : m->col)
            for (float f : {c.r, c.g, c.b, c.a})
                col.push_back(static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)));
        int aPos = Accessor(View(pos.data(), pos.size() * 4, kArrayBuffer), kFloat, n, "VEC3", false);
        // glTF requires min and max on a POSITION accessor.
        doc_["accessors"][static_cast<size_t>(aPos)]["min"] = {lo.x, lo.y, lo.z};
        doc_["accessors"][static_cast<size_t>(aPos)]["max"] = {hi.x, hi.y, hi.z};
        int aNrm = Accessor(View(nrm.data(), nrm.size() * 4, kArrayBuffer), kFloat, n, "VEC3", false);
        int aUv = Accessor(View(m->uv.data(), m->uv.size() * 4, kArrayBuffer), kFloat, n, "VEC2", false);
        int aCol = Accessor(View(col.data(), col.size(), kArrayBuffer), kUByte, n, "VEC4", true);
        int aIdx = Indices(m->idx, n);
        mesh["primitives"].push_back(
            {{"attributes", {{"POSITION", aPos}, {"NORMAL", aNrm}, {"TEXCOORD_0", aUv}, {"COLOR_0", aCol}}},
             {"indices", aIdx},
             {"material", material},
             {"mode", 4}});
        // The coarse list indexes the same vertices, so it costs only a second index accessor. It
        // goes into extras, which other glTF readers ignore.
        if (coarseBelowPixels > 0 && !m->coarse.empty() && m->coarse.size() < m->idx.size())
            mesh["primitives"].back()["extras"] = {
                {"coarse", {{"indices", Indices(m->coarse, n)}, {"belowPixels", coarseBelowPixels}}}};
    }
    doc_["meshes"].push_back(mesh);
    return static_cast<int>(doc_["meshes"].size() - 1);
}

int GltfWriter::AddNode(const std::string& name, int mesh, const std::string& kind) {
    json node = {{"name", name}};
    if (mesh >= 0) node["mesh"] = mesh;
    if (!kind.empty()) node["extras"] = {{"kind", kind}};
    doc_["nodes"].push_back(node);
    return static_cast<int>(doc_["nodes"].size() - 1);
}

void GltfWriter::AddChild(int parent, int child) { Node(parent)["children"].push_back(child); }

int GltfWriter::AddImage(const std::string& name, const std::vector<uint8_t>& png) {
    int view = View(png.data(), png.size(), 0);
    doc_["images"].push_back({{"name", name}, {"bufferView", view}, {"mimeType", "image/png"}});
    return static_cast<int>(doc_["images"].size() - 1);
}

int GltfWriter::AddTexture(int image, bool nearest, bool clamp) {
    // These are the OpenGL values glTF uses for filters and wrap modes. Each call adds a sampler
    // of its own, even if an equal one exists.
    int filter = nearest ? 9728 : 9729, wrap = clamp ? 33071 : 10497;
    doc_["samplers"].push_back({{"magFilter", filter}, {"minFilter", filter}, {"wrapS", wrap}, {"wrapT", wrap}});
    int sampler = static_cast<int>(doc_["samplers"].size() - 1);
    doc_["textures"].push_back({{"source", image}, {"sampler", sampler}});
    return static_cast<int>(doc_["textures"].size() - 1);
}

void GltfWriter::SetSceneGraph(int root) {
    doc_["scenes"] = json::array({{{"name", "_sceneGraph"}, {"nodes", {root}}}});
    doc_["scene"] = 0;
}

void GltfWriter::Animate(const std::string& animation, int node, const std::string& path, const KeyTrack& track) {
    json* anim = nullptr;
    // Channels with the same animation name join one animation, so a turn and a bounce added in
    // two calls play together.
    for (auto& a : doc_["animations"])
        if (a["name"] == animation) anim = &a;
    if (!anim) {
        doc_["animations"].push_back({{"name", animation}, {"channels", json::array()}, {"samplers", json::array()}});
        // The pointer stays good below because nothing more is added to the animations array, and
        // the accessors live in a separate array.
        anim = &doc_["animations"].back();
    }
    size_t keys = track.times.size();
    int aIn = Accessor(View(track.times.data(), keys * 4, 0), kFloat, keys, "SCALAR", false);
    float tmin = *std::min_element(track.times.begin(), track.times.end());
    float tmax = *std::max_element(track.times.begin(), track.times.end());
    doc_["accessors"][static_cast<size_t>(aIn)]["min"] = {tmin};
    doc_["accessors"][static_cast<size_t>(aIn)]["max"] = {tmax};
    const char* type = path == "rotation" ? "VEC4" : "VEC3";
    // The count is the number of keys, so values must hold four floats per key for a rotation and
    // three otherwise.
    int aOut = Accessor(View(track.values.data(), track.values.size() * 4, 0), kFloat, keys, type, false);
    (*anim)["samplers"].push_back({{"input", aIn}, {"output", aOut}, {"interpolation", "LINEAR"}});
    int sampler = static_cast<int>((*anim)["samplers"].size() - 1);
    (*anim)["channels"].push_back({{"sampler", sampler}, {"target", {{"node", node}, {"path", path}}}});
}

std::vector<uint8_t> GltfWriter::Glb() const {
    // Works on copies, so the padding and the buffer entry never end up in the writer.
    json doc = doc_;
    std::vector<uint8_t> bin = bin_;
    while (bin.size() % 4) bin.push_back(0);
    if (!bin.empty()) doc["buffers"] = json::array({{{"byteLength", bin.size()}}});
    // The buffer length has to be in the document before it is turned into text. Object keys come
    // out sorted, which keeps the text the same for the same calls.
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');
    std::vector<uint8_t> out;
    // 12 bytes of file header, then 8 of chunk header before each chunk. With 1000 bytes of text
    // and 200 of data the total is 12 + 8 + 1000 + 8 + 200 = 1228. Both sizes are taken after
    // padding.
    uint32_t total =
        12 + 8 + static_cast<uint32_t>(text.size()) + (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    Le32(out, 0x46546C67);  // "glTF"
    Le32(out, 2);
    Le32(out, total);
    Le32(out, static_cast<uint32_t>(text.size()));
    Le32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    if (!bin.empty()) {
        Le32(out, static_cast<uint32_t>(bin.size()));
        Le32(out, 0x004E4942);  // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

}  // namespace discgen
