// The chrome shaders of a game: the shared chrome image and the seven tint textures, loaded
// once at start-up (Open, on the data-loading thread) and released at shut-down (Close), and
// per game nine shader slots (0-6 one per tint under the cube's model, 7 and 8 blue and red
// under the cube frame in collaborative play).
#pragma once

namespace eng {
class Image;
class TextureAttr;
class Transform;
}  // namespace eng
class Model;
class Shader;

class ShaderManager {
public:
    static constexpr int kTextureCount = 7;
    static constexpr int kSlotCount = 9;
    // The slots a collaborating partner's objects use (made only in collaborative play).
    static constexpr int kPartnerBlueSlot = 7;
    static constexpr int kPartnerRedSlot = 8;
    // The match flag that makes them (GameManager's MATCH_COLLABORATIVE).
    static constexpr int kMatchCollaborative = 2;

    ShaderManager() = default;
    ~ShaderManager() { Destroy(); }
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Loads the chrome image and the tint textures (a missing file leaves its entry null,
    // with the loader's message). Opening again first releases what the last Open loaded.
    static void Open();
    static void Close();
    // The tint texture of a shader kind (null before Open or for a kind outside 0..6).
    static eng::TextureAttr* TextureOfKind(int kind);

    // Makes the shaders of slots 0-6, and of 7 and 8 in a collaborative match (the shaders of
    // an earlier Create are deleted first).
    void Create();
    // Deletes the shaders of every slot.
    void Destroy();
    // Hangs the shader nodes of slots 0-6 under the cube's model.
    void SetCubeRoot(Model* model);
    // Hangs the shader nodes of slots 7 and 8 (when made) under the scene's cube frame.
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
