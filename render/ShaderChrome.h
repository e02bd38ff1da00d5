// One chrome shader: an environment-map shader node that draws the models under it with the
// shared chrome reflection over a tint texture of its kind (0 untinted, 1 blue, 2 red,
// 3 green, 4 yellow, 5 purple, 6 magenta).
#pragma once

#include "render/Shader.h"

namespace eng {
class EnvironmentMapShader;
class Image;
class TextureAttr;
}

class ShaderChrome : public Shader {
public:
    explicit ShaderChrome(int kind);
    ~ShaderChrome() override;
    ShaderChrome(const ShaderChrome&) = delete;
    ShaderChrome& operator=(const ShaderChrome&) = delete;

    bool Attach(Model* model) override;
    bool Detach(Model* model) override;
    bool SetParent(Model* model) override;
    bool SetParent(eng::Transform& transform) override;

    // The shader node (null when the engine gave none).
    eng::EnvironmentMapShader* GetNode() const { return m_pNode; }

private:
    eng::Image* m_pImage = nullptr;          // the shared chrome image (not owned)
    eng::TextureAttr* m_pTexture = nullptr;  // the shared tint texture of the kind (not owned)
    eng::EnvironmentMapShader* m_pNode = nullptr;
};
