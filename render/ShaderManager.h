// The chrome shaders of a game: the shared chrome image and the seven tint textures, loaded
// once at start-up (Open, on the data-loading thread) and released at shut-down (Close), and
// per game nine shader slots (0-6 one per tint under the cube's model, 7 and 8 blue and red
// under the cube frame in collaborative play).
#pragma once

namespace eng {
class Image;
class TextureAttr;
class Transform;
}
class Model;
class Shader;

class ShaderManager {
public:
    static constexpr int kTextureCount = 7;
    static constexpr int kSlotCount = 9;

    static void Open();
    static void Close();
    // The tint texture of a shader kind (null before Open or for a kind outside 0..6).
    static eng::TextureAttr* TextureOfKind(int kind);

    void Create();
    void Destroy();
    void SetCubeRoot(Model* model);
    void SetWorldRoot(eng::Transform& transform);
    Shader* GetShader(int slot) const { return slot >= 0 && slot < kSlotCount ? m_apShaders[slot] : nullptr; }

    static const char* s_szaImages[1];
    static const char* s_szaTextures[kTextureCount];
    static const int s_map[kTextureCount];
    static eng::Image* s_apImages;
    static eng::TextureAttr* s_apTextures[kTextureCount];

private:
    Shader* m_apShaders[kSlotCount] = {};
};
