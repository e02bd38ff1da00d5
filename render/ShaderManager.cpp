#include "render/ShaderManager.h"

#include "render/Shader.h"

const char* ShaderManager::s_szaImages[1] = {"igb/chrome.png"};
const char* ShaderManager::s_szaTextures[kTextureCount] = {
    "igb/diffuse.png",        "igb/diffuse_blue.png",   "igb/diffuse_red.png",     "igb/diffuse_green.png",
    "igb/diffuse_yellow.png", "igb/diffuse_purple.png", "igb/diffuse_magenta.png",
};
const int ShaderManager::s_map[kTextureCount] = {0, 1, 2, 3, 4, 5, 6};
eng::Image* ShaderManager::s_apImages = nullptr;
eng::TextureAttr* ShaderManager::s_apTextures[kTextureCount] = {};

// The images and textures are loaded with the chrome set-up; until then shaders have none.
void ShaderManager::Open() {}
void ShaderManager::Close() {}

eng::TextureAttr* ShaderManager::TextureOfKind(int kind) {
    if (kind < 0 || kind >= kTextureCount) return nullptr;
    return s_apTextures[s_map[kind]];
}

void ShaderManager::Create() {}

void ShaderManager::Destroy() {
    for (Shader*& shader : m_apShaders) {
        delete shader;
        shader = nullptr;
    }
}

void ShaderManager::SetCubeRoot(Model* /*model*/) {}
void ShaderManager::SetWorldRoot(eng::Transform& /*transform*/) {}
