// Everything of a match that has a model and moves about the cube. A GameObject owns its
// model and knows its owner player; a CubeObject adds a height above a cube face, a speed and
// the cube it belongs to.
#pragma once

#include <cstddef>

#include "engine/math.h"

class CubeGame;
class Model;
class StackCube;

class GameObject {
public:
    // Game objects of the kinds a match makes in play (the stack objects, goodies and juggle
    // balls) take their memory from one fixed pool of blocks in static storage, lowest block
    // first, so that making one allocates nothing; a larger object, or one made while every
    // block is in use, comes from the heap as before.
    static constexpr int kPoolBlocks = 1024;
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
    // Pool blocks in use now.
    static int PoolBlocksInUse();

    // The model of the cached definition of that name; a null or unknown name gives an empty
    // model.
    explicit GameObject(const char* name);
    virtual ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    virtual void UpdateLogic(float dt) = 0;
    // Places the model relative to the model it hangs under.
    virtual void SetPosition(const eng::Vec3f& p);

    Model* GetModel() const { return m_pModel; }
    void DestroyModel();
    void UpdateModel(float dt);

    // The owner, 1 to 4; 0 until set.
    int GetPlayer() const { return m_Player; }
    void SetPlayer(int player) { m_Player = player; }

protected:
    Model* m_pModel = nullptr;
    int m_Player = 0;
};

// Per-frame callbacks for Updater<GameObject>.
void UpdateGameObjectLogic(GameObject& object, float dt);
void UpdateGameObjectModel(GameObject& object, float dt);

class CubeObject : public GameObject {
public:
    explicit CubeObject(const char* name) : GameObject(name) {}

    // Height above the face surface, in object sizes (one stacked object is 1.0 high).
    float GetHeight() const { return m_fHeight; }
    void SetHeight(float height) { m_fHeight = height; }
    // Units per second.
    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float speed) { m_fSpeed = speed; }
    // The cube (not owned); null until the game or a face sets it.
    StackCube* GetCube() const { return m_pCube; }
    void SetCube(StackCube* cube) { m_pCube = cube; }

protected:
    float m_fHeight = 0.0f;
    float m_fSpeed = 1.0f;
    StackCube* m_pCube = nullptr;
};

// Calls function(object, game) on each object of a list.
struct CubeObjectFunction {
    CubeGame* game;
    void (*function)(CubeObject&, CubeGame&);

    CubeObjectFunction(CubeGame& g, void (*fn)(CubeObject&, CubeGame&)) : game(&g), function(fn) {}
    void operator()(CubeObject* object) const { function(*object, *game); }
};

// The object takes the game's object speed of this frame.
void SetCubeObjectSpeed(CubeObject& object, CubeGame& game);
