// Builds small glTF binary files in memory for the engine's file tests and benchmarks.
#pragma once

#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testglb {

// Collects a glTF document as JSON in j and its raw data in bin, then joins the two into one
// binary file. The Add methods build on each other: typed data goes through AddView into bin, an
// accessor or image entry refers to that view, and AddMesh refers to the accessors. Each returns
// the index of its new entry, which the caller passes on to later calls, so what is referred to is
// normally added first. Bytes works on copies, so building can go on after it.
class Glb {
public:
    nlohmann::json j;
    std::vector<uint8_t> bin;

    Glb() { j["asset"]["version"] = "2.0"; }

    // Zero padding comes before the data, so each view starts on a multiple of 4, as float
    // accessors need. After a 6-byte index view the next offset is 8, while byteLength still
    // counts only the view's own n bytes.
    int AddView(const void* data, size_t n, int stride = 0) {
        while (bin.size() % 4) bin.push_back(0);
        size_t off = bin.size();
        bin.insert(bin.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
        nlohmann::json v = {{"buffer", 0}, {"byteOffset", off}, {"byteLength", n}};
        // A stride of 0 means tightly packed, which glTF expresses by leaving byteStride out.
        if (stride) v["byteStride"] = stride;
        j["bufferViews"].push_back(v);
        return static_cast<int>(j["bufferViews"].size()) - 1;
    }
    int AddAccessor(int view, int componentType, size_t count, const char* type, bool normalized = false) {
        nlohmann::json a = {{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
        if (normalized) a["normalized"] = true;
        j["accessors"].push_back(a);
        return static_cast<int>(j["accessors"].size()) - 1;
    }
    // comps must match type, since it turns floats into elements: 12 floats with 3 comps give a
    // count of 4.
    int AddFloats(const std::vector<float>& v, const char* type, int comps) {
        int view = AddView(v.data(), v.size() * 4);
        return AddAccessor(view, 5126, v.size() / static_cast<size_t>(comps), type);
    }
    int AddIndices(const std::vector<uint16_t>& v) {
        int view = AddView(v.data(), v.size() * 2);
        return AddAccessor(view, 5123, v.size(), "SCALAR");
    }
    // rgba rows top first, as in a PNG.
    int AddPngImage(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
        return AddImageBytes(name, PngBytes(w, h, rgba), "image/png");
    }
    // An image of any bytes, declared as mimeType.
    int AddImageBytes(const std::string& name, const std::vector<uint8_t>& bytes, const std::string& mimeType) {
        int view = AddView(bytes.data(), bytes.size());
        j["images"].push_back({{"name", name}, {"bufferView", view}, {"mimeType", mimeType}});
        return static_cast<int>(j["images"].size()) - 1;
    }
    static std::vector<uint8_t> PngBytes(int w, int h, const std::vector<uint8_t>& rgba) {
        std::vector<uint8_t> png;
        // The stb callback is a plain function pointer, so the lambda can't capture and gets png
        // through ctx. rgba must hold w * h * 4 bytes.
        stbi_write_png_to_func(
            [](void* ctx, void* data, int size) {
                auto* out = static_cast<std::vector<uint8_t>*>(ctx);
                out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            },
            &png, w, h, 4, rgba.data(), w * 4);
        return png;
    }
    int AddNode(const nlohmann::json& node) {
        j["nodes"].push_back(node);
        return static_cast<int>(j["nodes"].size()) - 1;
    }
    // One triangle-list mesh; returns the mesh index.
    int AddMesh(const std::string& name, const std::vector<float>& pos, const std::vector<uint16_t>& idx,
                const std::vector<float>* normals, const std::vector<float>* uvs, int material) {
        nlohmann::json prim;
        prim["attributes"]["POSITION"] = AddFloats(pos, "VEC3", 3);
        if (normals) prim["attributes"]["NORMAL"] = AddFloats(*normals, "VEC3", 3);
        if (uvs) prim["attributes"]["TEXCOORD_0"] = AddFloats(*uvs, "VEC2", 2);
        // Without indices the vertices are drawn in order, three to a triangle.
        if (!idx.empty()) prim["indices"] = AddIndices(idx);
        // A negative material leaves the key out, which gives the mesh glTF's default material.
        if (material >= 0) prim["material"] = material;
        j["meshes"].push_back({{"name", name}, {"primitives", nlohmann::json::array({prim})}});
        return static_cast<int>(j["meshes"].size()) - 1;
    }
    // Replaces any earlier scene rather than adding one, so index 0 stays right.
    void SetScene(const std::vector<int>& roots, const std::string& name = "_sceneGraph") {
        j["scenes"] = nlohmann::json::array({{{"name", name}, {"nodes", roots}}});
        j["scene"] = 0;
    }

    std::vector<uint8_t> Bytes() const {
        nlohmann::json copy = j;
        std::vector<uint8_t> b = bin;
        while (b.size() % 4) b.push_back(0);
        // A buffers entry already set in j is kept as it is. Otherwise the length covers the
        // padded data.
        if (!b.empty() && !copy.contains("buffers"))
            copy["buffers"] = nlohmann::json::array({{{"byteLength", b.size()}}});
        std::string text = copy.dump();
        while (text.size() % 4) text.push_back(' ');
        std::vector<uint8_t> out;
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // A 12-byte header, then 8 bytes before each chunk: 20 bytes of text and 8 of data give 12
        // + 8 + 20 + 8 + 8 = 56.
        size_t total = 12 + 8 + text.size() + (b.empty() ? 0 : 8 + b.size());
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        u32(static_cast<uint32_t>(total));
        u32(static_cast<uint32_t>(text.size()));
        u32(0x4E4F534Au);
        out.insert(out.end(), text.begin(), text.end());
        if (!b.empty()) {
            u32(static_cast<uint32_t>(b.size()));
            u32(0x004E4942u);
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }
};

// A unit quad (two triangles) in the XY plane facing +Z, with normals and UVs.
inline void QuadData(std::vector<float>& pos, std::vector<float>& nrm, std::vector<float>& uv,
                     std::vector<uint16_t>& idx) {
    pos = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // V grows downwards, so an image's first row lands on the quad's top edge.
    uv = {0, 1, 1, 1, 1, 0, 0, 0};
    // Both triangles run counter-clockwise seen from +Z, matching the normals.
    idx = {0, 1, 2, 0, 2, 3};
}

}  // namespace testglb
