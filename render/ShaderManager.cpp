/*
 * Holds the chrome image and tint textures shared by all games, and makes and places one game's
 * shaders. Open has to come before Create, because a ShaderChrome fetches its image and texture in
 * its constructor and does not look again. After Create, SetCubeRoot and SetWorldRoot hang the
 * nodes in the graph.
 */
#include "render/ShaderManager.h"

#include "engine/attrs.h"
#include "engine/image.h"
#include "render/AlchemyUtils.h"
#include "render/MatchLinks.h"
#include "render/ReleaseTemplates.h"
#include "render/ShaderChrome.h"

const char* ShaderManager::s_szaImages[1] = {"igb/chrome.png"};
const char* ShaderManager::s_szaTextures[kTextureCount] = {
    "igb/diffuse.png",        "igb/diffuse_blue.png",   "igb/diffuse_red.png",     "igb/diffuse_green.png",
    "igb/diffuse_yellow.png", "igb/diffuse_purple.png", "igb/diffuse_magenta.png",
};
// Shader kind to index in s_szaTextures, at present one to one: kind 3 gives entry 3, the green
// tint.
const int ShaderManager::s_map[kTextureCount] = {0, 1, 2, 3, 4, 5, 6};
eng::Image* ShaderManager::s_apImages = nullptr;
eng::TextureAttr* ShaderManager::s_apTextures[kTextureCount] = {};

void ShaderManager::Open() {
    ReleaseObject(s_apImages);
    s_apImages = AlchemyUtils::LoadImage(s_szaImages[0]);
    for (int i = 0; i < kTextureCount; ++i) {
        ReleaseObject(s_apTextures[i]);
        s_apTextures[i] = AlchemyUtils::LoadTexture(s_szaTextures[i]);
    }
}

void ShaderManager::Close() {
    // Shaders still alive keep their own references through their attributes.
    ReleaseObject(s_apImages);
    for (eng::TextureAttr*& texture : s_apTextures) ReleaseObject(texture);
}

eng::TextureAttr* ShaderManager::TextureOfKind(int kind) {
    if (kind < 0 || kind >= kTextureCount) return nullptr;
    const int index = s_map[kind];
    // The mapped index is checked as well, so a bad entry in s_map gives null instead of a read
    // past the array.
    return index >= 0 && index < kTextureCount ? s_apTextures[index] : nullptr;
}

void ShaderManager::Create() {
    Destroy();
    for (int slot = 0; slot < kTextureCount; ++slot) m_apShaders[slot] = new ShaderChrome(slot);
    // Flags are tested by bit: 3 & 2 is 2 and makes the partner shaders, 1 & 2 is 0 and leaves
    // both slots null from Destroy. They repeat kinds 1 and 2 as separate nodes, since they hang
    // under a different parent.
    if ((MatchLinks::CurrentMatchFlags() & kMatchCollaborative) != 0) {
        m_apShaders[kPartnerBlueSlot] = new ShaderChrome(1);
        m_apShaders[kPartnerRedSlot] = new ShaderChrome(2);
    }
}

void ShaderManager::Destroy() {
    for (Shader*& shader : m_apShaders) {
        delete shader;
        // Nulling the slot lets Destroy run again, as it does from Create and the destructor.
        shader = nullptr;
    }
}

void ShaderManager::SetCubeRoot(Model* model) {
    if (model == nullptr) return;
    for (int slot = 0; slot < kTextureCount; ++slot) {
        if (m_apShaders[slot] != nullptr) m_apShaders[slot]->SetParent(model);
    }
}

void ShaderManager::SetWorldRoot(eng::Transform& transform) {
    for (int slot = kPartnerBlueSlot; slot <= kPartnerRedSlot; ++slot) {
        if (m_apShaders[slot] != nullptr) m_apShaders[slot]->SetParent(transform);
    }
}
