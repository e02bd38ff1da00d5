// What the cube's objects, faces and generator ask of the game that owns them. Game derives
// from it; tests implement it as a recorder.
#pragma once

#include "engine/math.h"

class GameData;
class Scene;
class ShaderManager;
class SoundEffectPlayer;
class StackObject;

class CubeGame {
public:
    virtual ~CubeGame() = default;

    // The player number, 1 to 4.
    virtual int GetPlayer() const = 0;
    // A blind game: every object stacked in it keeps the grey look.
    virtual bool IsBlind() const = 0;
    // The step of the balance-bonus caption, which picks the colour of highlighted objects.
    virtual int GetBalanceCaptionStep() const = 0;
    // The speed every object in play gets this frame, units per second.
    virtual float GetObjectSpeed() const = 0;
    // The lowest height a falling object may reach (on top of what is below it).
    virtual float GetMinHeight(const StackObject* object) = 0;
    // The progress record in use: score and statistics.
    virtual GameData& GetRecord() = 0;
    virtual Scene& GetScene() = 0;
    // The game's nine chrome shader slots.
    virtual ShaderManager& GetShaderManager() = 0;
    virtual int GetSmartBombCount() const = 0;
    virtual void AddSmartBomb() = 0;
    // A flying head of that animal kind from a point of the cube frame.
    virtual void CreateFloatyHead(int animal, const eng::Vec3f& cubePoint) = 0;
    // The sound effects; null plays nothing.
    virtual SoundEffectPlayer* GetSoundPlayer() = 0;

    // The level's stack limit: a face of that many non-bomb objects turns grey, one holding
    // more animals, blockers and expanders is dead.
    virtual int GetStackLimit() const = 0;
    // Adds points above 0 to the score and shows them, with the multiplier (above 0) beside
    // them, at a point of the cube frame. The caller has already multiplied the points.
    virtual void AddFadingPoints(const eng::Vec3f& cubePoint, int points, float multiplier, float scale) = 0;
    // Puts the object of that id, owned by player, at the front of the game's queue.
    virtual void AddObjectToQueue(int id, int player) = 0;
    // The juggle ball of that face (own index) was collected: shown on the HUD.
    virtual void JuggleBallCollected(int face) = 0;
    // To the other players' games: an animal kind sent back to its owner in collaborative
    // play, or an attack code in competitive play.
    virtual void SendObject(int kind, int owner) = 0;
    // The object was destroyed: a queued twin of an animal is dropped (in either game of a
    // collaborative match).
    virtual void Skip(StackObject* object) = 0;
};
