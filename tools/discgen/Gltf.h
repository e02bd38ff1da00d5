// Writes the engine's model and image files: glTF 2.0 binary (GLB) with everything embedded,
// laid out as platform/engine/FILES.md describes. Output is byte-identical for the same input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/discgen/Mesh.h"

namespace discgen {

struct Material {
    Col base{1, 1, 1, 1};
    bool doubleSided = false;
    bool blend = false;
    int texture = -1;  // texture index, or -1
};

struct KeyTrack {
    std::vector<float> times;
    std::vector<float> values;  // 3 per key (translation, scale) or 4 (rotation quaternion x y z w)
};

class GltfWriter {
public:
    GltfWriter();
    int AddMaterial(const Material& m);
    // A mesh of one primitive per (mesh, material) pair, all triangles. With coarseBelowPixels
    // above 0, a mesh's coarse list (when it has fewer triangles) goes beside its indices, for
    // the engine to draw while the model spans fewer pixels than that.
    int AddMesh(const std::string& name, const std::vector<std::pair<const Mesh*, int>>& prims,
                float coarseBelowPixels = 0);
    // A node; kind is the engine's node kind ("" leaves it to the reader's defaults).
    int AddNode(const std::string& name, int mesh, const std::string& kind = "");
    void AddChild(int parent, int child);
    nlohmann::json& Node(int i) { return doc_["nodes"][static_cast<size_t>(i)]; }
    // An embedded PNG image; returns the image index.
    int AddImage(const std::string& name, const std::vector<uint8_t>& png);
    int AddTexture(int image, bool nearest, bool clamp);
    // The scene-graph entry: the scene "_sceneGraph" with one root node, the default scene.
    void SetSceneGraph(int root);
    // One animation channel on a node: path "translation", "rotation" or "scale", linear keys.
    void Animate(const std::string& animation, int node, const std::string& path, const KeyTrack& track);
    std::vector<uint8_t> Glb() const;

private:
    int View(const void* data, size_t bytes, int target);
    int Accessor(int view, int componentType, size_t count, const char* type, bool normalized);
    int Indices(const std::vector<uint32_t>& idx, size_t vertexCount);
    nlohmann::json doc_;
    std::vector<uint8_t> bin_;
};

}  // namespace discgen
