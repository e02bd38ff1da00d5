/*
 * Gives game objects their memory and their model. Allocation takes a fixed-size block from a
 * static pool and falls back to the heap when the pool cannot serve; deletion tells the two apart
 * by address alone. The constructor looks a model definition up by name and has the factory build
 * the model, which the object then holds until DestroyModel or the destructor gives it back.
 */
#include "cube/GameObject.h"

#include <algorithm>
#include <new>

#include "cube/Animal.h"
#include "cube/Blocker.h"
#include "cube/Bomb.h"
#include "cube/CubeGame.h"
#include "cube/Expander.h"
#include "cube/Goodie.h"
#include "cube/JuggleBall.h"
#include "cube/MiscellaneousObject.h"
#include "cube/Pickup.h"
#include "render/Model.h"
#include "render/ModelDefinition.h"
#include "render/ModelFactory.h"

#if defined(__SANITIZE_ADDRESS__)
// Free blocks are poisoned, so that AddressSanitizer reports a use of a deleted object.
extern "C" void __asan_poison_memory_region(void const volatile* address, std::size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* address, std::size_t size);
#define MOXOLAR_POISON(p, n) __asan_poison_memory_region((p), (n))
#define MOXOLAR_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define MOXOLAR_POISON(p, n) ((void)(p), (void)(n))
#define MOXOLAR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);
// A block holds the largest kind made in play.
constexpr std::size_t kBlockBytes =
    (std::max({sizeof(Animal), sizeof(Bomb), sizeof(Pickup), sizeof(MiscellaneousObject), sizeof(Blocker),
               sizeof(Expander), sizeof(Goodie), sizeof(JuggleBall)}) +
     kAlign - 1) /
    kAlign * kAlign;

// Zero until first used (no initialiser runs for it); free block indices on a stack, the
// lowest on top.
struct ObjectPool {
    alignas(std::max_align_t) unsigned char blocks[GameObject::kPoolBlocks][kBlockBytes];
    int free[GameObject::kPoolBlocks];
    int freeCount;
    bool ready;

    void Ready() {
        if (ready) return;
        for (int i = 0; i < GameObject::kPoolBlocks; ++i) free[i] = GameObject::kPoolBlocks - 1 - i;
        freeCount = GameObject::kPoolBlocks;
        ready = true;
        MOXOLAR_POISON(blocks, sizeof(blocks));
    }
    // The block index of p, or -1 outside the pool.
    int BlockOf(const void* p) const {
        const auto* first = &blocks[0][0];
        const auto* q = static_cast<const unsigned char*>(p);
        if (q < first || q >= first + sizeof(blocks)) return -1;
        // The division rounds down, so an address inside a block gives the same index as its
        // start.
        return static_cast<int>(static_cast<std::size_t>(q - first) / kBlockBytes);
    }
};
ObjectPool g_Pool;

}  // namespace

void* GameObject::operator new(std::size_t size) {
    g_Pool.Ready();
    // Taken before the pool is touched, so an oversized request uses up no block.
    if (size > kBlockBytes || g_Pool.freeCount == 0) return ::operator new(size);
    void* block = g_Pool.blocks[g_Pool.free[--g_Pool.freeCount]];
    // Must come before the block is returned, as the constructor writes to it next.
    MOXOLAR_UNPOISON(block, kBlockBytes);
    return block;
}

void GameObject::operator delete(void* block) noexcept {
    if (block == nullptr) return;
    const int index = g_Pool.BlockOf(block);
    if (index < 0) {
        ::operator delete(block);
        return;
    }
    MOXOLAR_POISON(block, kBlockBytes);
    g_Pool.free[g_Pool.freeCount++] = index;
}

// Objects that went to the heap are not counted. Before first use freeCount is still 0, which
// without the ready test would read as a full pool.
int GameObject::PoolBlocksInUse() { return g_Pool.ready ? kPoolBlocks - g_Pool.freeCount : 0; }

GameObject::GameObject(const char* name) {
    ModelDefinition* definition = nullptr;
    ModelDefinitionManager::Get().Find(name, definition);
    m_pModel = ModelFactory::_pSingleton->Create(definition);
}

GameObject::~GameObject() {
    if (m_pModel != nullptr) DestroyModel();
}

void GameObject::DestroyModel() {
    ModelFactory::_pSingleton->Destroy(m_pModel);
    // Cleared so that the destructor does not destroy the model twice and later position and
    // update calls skip it.
    m_pModel = nullptr;
}

void GameObject::SetPosition(const eng::Vec3f& p) {
    if (m_pModel != nullptr) m_pModel->SetPosition(&p);
}

void GameObject::UpdateModel(float dt) {
    if (m_pModel != nullptr) m_pModel->Update(dt);
}

void UpdateGameObjectLogic(GameObject& object, float dt) { object.UpdateLogic(dt); }

void UpdateGameObjectModel(GameObject& object, float dt) { object.UpdateModel(dt); }

void SetCubeObjectSpeed(CubeObject& object, CubeGame& game) { object.SetSpeed(game.GetObjectSpeed()); }
