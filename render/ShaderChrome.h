// One chrome shader: an environment-map shader node that draws the models under it with the
// shared chrome reflection over a tint texture of its kind (0 untinted, 1 blue, 2 red,
// 3 green, 4 yellow, 5 purple, 6 magenta). The node's reflection amount is 0 until the first
// model is attached, then 0.2 for good.
#pragma once

#include "render/Shader.h"

namespace eng {
class EnvironmentMapShader;
class Image;
class TextureAttr;
}  // namespace eng

class ShaderChrome : public Shader {
public:
    static constexpr float kReflectionAmount = 0.2f;

    // Takes the shared chrome image and the kind's tint texture from ShaderManager (either
    // may be null before ShaderManager::Open; the node then draws without it).
    explicit ShaderChrome(int kind);
    // Takes the node out of its first parent and drops it. Models still attached must have
    // been detached or destroyed before.
    ~ShaderChrome() override;
    ShaderChrome(const ShaderChrome&) = delete;
    ShaderChrome& operator=(const ShaderChrome&) = delete;

    // Moves the model's root node out of its first parent (another shader, the cube) to the
    // end of this shader node's children, and records this shader in the model.
    bool Attach(Model* model) override;
    // Takes the model's root node out of its first parent and clears the model's record; the
    // model is then in no graph until its owner places it again.
    bool Detach(Model* model) override;
    bool SetParent(Model* model) override;
    bool SetParent(eng::Transform& transform) override;

    // The shader node (null when the engine gave none).
    eng::EnvironmentMapShader* GetNode() const { return m_pNode; }
    eng::Image* GetImage() const { return m_pImage; }
    eng::TextureAttr* GetTexture() const { return m_pTexture; }

private:
    eng::Image* m_pImage = nullptr;          // the shared chrome image (not owned)
    eng::TextureAttr* m_pTexture = nullptr;  // the shared tint texture of the kind (not owned)
    eng::EnvironmentMapShader* m_pNode = nullptr;
};
