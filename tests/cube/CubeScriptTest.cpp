// A scripted cube at 60 frames a second on a recorded collaborative game, with a small flight
// loop standing in for the game's: objects launched along axes (some dropped, locking to the
// face under them), turns, juggles, a smart bomb, the balance affector, a bomb, the clearing of
// the whole cube and a partner's object sent back. What the cube does (sounds, points and
// multipliers, skips, sends, the statistics and every stack at checkpoints) is written as a log
// and compared with CubeScript.log beside this file. MOXOLAR_WRITE_LOGS=1 in the environment
// writes the log there instead.
#include <gtest/gtest.h>

#include "tests/support/CheckedInLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CubeHost.h"
#include "cube/ObjectGenerator.h"
#include "cube/StackObject.h"
#include "match/MatchFlags.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 16 * 60;

// As the game holds its falling objects: on the nearest one before it along the same axis,
// else where the cube says; objects not in flight (those of the faces' stacks) are not held.
class ScriptGame : public ctest::HostGame {
public:
    float GetMinHeight(const StackObject* object) override {
        if (cube == nullptr || object == nullptr || !object->IsFalling()) return 0.0f;
        const StackObject* before = nullptr;
        for (const StackObject* o : *flying) {
            if (o == object) {
                if (before != nullptr) return before->GetHeight() + StackObject::GetSize();
                return cube->GetMinHeight(object);
            }
            if (o->GetAxis() == object->GetAxis()) before = o;
        }
        return 0.0f;
    }
    RotaCube* cube = nullptr;
    const std::vector<StackObject*>* flying = nullptr;
};

class CubeScript : public CubeObjectTest {
protected:
    void SetUp() override {
        CubeObjectTest::SetUp();
        // Two collaborating players: this is player 1's cube, and a partner's object that
        // reaches the bottom of a stack goes back.
        SetMatchFlags(MATCH_COLLABORATIVE);
        SetPlayerCount(2);
        m_pScriptGame = std::make_unique<ScriptGame>();
        m_pScriptCube = std::make_unique<RotaCube>(*m_pScriptGame);
        Game().stackLimit = 5;
        Game().objectSpeed = 2.0f;
        Game().cube = &Cube();
        Game().flying = &m_Flying;
        Game().scene.AddModelToCubeFrame(Cube().GetOwnModel(), false);
        Game().shaders.SetCubeRoot(&Cube().GetOwnModel());
        Game().shaders.SetWorldRoot(*Game().scene.GetCubeFrame());
    }
    void TearDown() override {
        for (StackObject* o : m_Flying) delete o;
        m_Flying.clear();
        m_pScriptCube.reset();
        m_pScriptGame.reset();
        CubeObjectTest::TearDown();
    }

    ScriptGame& Game() { return *m_pScriptGame; }
    RotaCube& Cube() { return *m_pScriptCube; }

    void Log(const char* format, ...) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        m_Log << "frame " << m_Frame << ": " << line << "\n";
    }

    void Launch(int id, int axis, float height, bool drop = false, int owner = 1) {
        StackObject* o = StackObject::Create(ObjectGenerator::GetObjectName(id), id, owner);
        o->SetAxis(axis);
        o->SetFaceIndex(axis);
        o->SetHeight(height);
        o->SetCube(&Cube());
        o->SetFalling();
        RotaCube::SetOrientationZY(axis, o->GetModel());
        Game().scene.AddModelToCubeFrame(*o->GetModel(), false);
        if (drop) o->Drop(2.0f);
        m_Flying.push_back(o);
        Log("launch %d along %d%s", id, axis, drop ? ", dropped" : "");
    }

    // The game's flight: a dropped object locks to the face under it once that is aligned;
    // an object that reaches its face's stack is handed over, else it may collect what floats
    // over the face.
    void Fly() {
        for (StackObject* o : m_Flying) o->SetSpeed(Game().objectSpeed);
        Cube().UpdateLogic(kStep);
        for (StackObject* o : m_Flying) o->UpdateLogic(kStep);
        for (auto it = m_Flying.begin(); it != m_Flying.end();) {
            StackObject* o = *it;
            if (o->IsExploding() && o->IsExpired()) {
                Log("%d gone in the air", o->GetId());
                delete o;
                it = m_Flying.erase(it);
                continue;
            }
            if (!o->IsFalling()) {
                ++it;
                continue;
            }
            bool locked = o->GetState() == StackObject::LOCKED;
            const bool aligned = Cube().IsAligned(o->GetAxis());
            CubeFace* face = locked ? Cube().GetLockedCubeFace(o->GetFaceIndex()) : Cube().GetCubeFace(o->GetAxis());
            if (!locked && o->HasBeenDropped() && aligned) {
                o->SetLocked(*face);
                locked = true;
                Log("%d locks to face %d", o->GetId(), face->GetIndex());
            }
            if (face->GetStackHeight() >= o->GetHeight() && face->IsOkayToStack() && (locked || aligned)) {
                if (!locked) o->SetFaceIndex(face->GetIndex());
                it = m_Flying.erase(it);
                Log("%d lands on face %d at position %d", o->GetId(), face->GetIndex(), o->GetAxis());
                face->StackFallingObject(o);
                continue;
            }
            if (locked || aligned) {
                face->CheckForGoodieCollision(Game(), *o);
                face->CheckForJuggleBallCollision(Game(), *o);
            }
            ++it;
        }
        Cube().CheckForClearBonuses(Game());
        Cube().UpdateAllModels(kStep);
        Game().scene.Update(kStep);
    }

    void LogWhatHappened() {
        const std::vector<ctest::SoundLog::Play>& plays = Game().sounds.plays;
        for (size_t i = m_SoundsSeen; i < plays.size(); ++i)
            Log("%s %d", plays[i].spot ? "spot" : "stereo", plays[i].id);
        m_SoundsSeen = plays.size();
        for (size_t i = m_PointsSeen; i < Game().fadingPoints.size(); ++i) {
            const auto& p = Game().fadingPoints[i];
            Log("points %d x%g at (%.2f, %.2f, %.2f)", p.points, p.multiplier, p.at.x, p.at.y, p.at.z);
        }
        m_PointsSeen = Game().fadingPoints.size();
        for (size_t i = m_SkipsSeen; i < Game().skippedIds.size(); ++i) Log("skip %d", Game().skippedIds[i]);
        m_SkipsSeen = Game().skippedIds.size();
        for (size_t i = m_SentSeen; i < Game().sent.size(); ++i)
            Log("send %d of %d", Game().sent[i].id, Game().sent[i].player);
        m_SentSeen = Game().sent.size();
        for (size_t i = m_QueuedSeen; i < Game().queued.size(); ++i) Log("queue %d", Game().queued[i].id);
        m_QueuedSeen = Game().queued.size();
        for (size_t i = m_BallsSeen; i < Game().juggleBalls.size(); ++i)
            Log("ball of face %d collected", Game().juggleBalls[i]);
        m_BallsSeen = Game().juggleBalls.size();
        for (size_t i = m_HeadsSeen; i < Game().heads.size(); ++i) Log("head %d", Game().heads[i].animal);
        m_HeadsSeen = Game().heads.size();
    }

    void Checkpoint() {
        const Statistics& s = Game().record.m_Statistics;
        Log("score %d, cleared %d, matched %d (%d dropped), lives saved %d, faces cleared %d, cube cleared %d, combos "
            "%d, goodies %d, power-ups %d, balanced %d",
            Game().record.m_Score.GetPoints(), s.m_ObjectsCleared, s.m_AnimalsMatched,
            s.m_AnimalsMatchedWithAcceleration, s.m_LivesSaved, s.m_FacesCleared, s.m_CubeCleared, s.m_Combos,
            s.m_GoodiesCollected, s.m_PowerUps, Cube().GetBalanceState());
        for (int p = 0; p < 6; ++p) {
            const CubeFace& face = *Cube().GetCubeFace(p);
            std::string stack;
            for (const StackObject* o : face.GetStack()) {
                char item[48];
                std::snprintf(item, sizeof item, " %d:%d@%.2f", o->GetId(), o->GetState(), o->GetHeight());
                stack += item;
            }
            Log("position %d face %d%s%s%s:%s", p, face.GetIndex(), face.IsFrozen() ? " grey" : "",
                face.GetJuggleBall() != nullptr ? " ball" : "", face.GetGoodies().empty() ? "" : " goodies",
                stack.c_str());
        }
    }

    std::unique_ptr<ScriptGame> m_pScriptGame;
    std::unique_ptr<RotaCube> m_pScriptCube;
    std::vector<StackObject*> m_Flying;
    std::ostringstream m_Log;
    int m_Frame = 0;
    size_t m_SoundsSeen = 0, m_PointsSeen = 0, m_SkipsSeen = 0, m_SentSeen = 0, m_QueuedSeen = 0, m_BallsSeen = 0,
           m_HeadsSeen = 0;
};

TEST_F(CubeScript, LandingsTurnsJugglesBombsAndABalanceLogAsCheckedIn) {
    for (m_Frame = 0; m_Frame < kFrames; ++m_Frame) {
        switch (m_Frame) {
            case 0:
                Launch(7, 0, 3.0f);
                Launch(12, 1, 3.0f);
                Launch(20, 2, 3.0f);
                Launch(12, 1, 5.0f);
                break;
            case 60: Launch(21, 0, 6.0f, true); break;
            case 70:
                Cube().RotateUp();
                Log("turn up");
                break;
            case 150:
                Launch(7, 3, 4.0f);
                Launch(30, 2, 4.0f);
                Launch(31, 2, 6.0f);
                break;
            case 260:
                Cube().JuggleUp();
                Log("juggle up");
                break;
            case 300:
                Cube().RotateLeft();
                Log("turn left");
                break;
            case 330:
                Cube().RotateRight();
                Log("turn right, back");
                break;
            case 380: Launch(9, 1, 2.0f); break;
            case 400: Launch(55, 4, 3.0f); break;
            case 520:
                Cube().SmartBomb();
                Log("smart bomb");
                break;
            case 600: Launch(38, 2, 5.0f, true); break;
            case 700:
                Cube().JuggleDown();
                Log("juggle down");
                break;
            case 760:
                for (int i = 0; i < 4; ++i) Cube().SmartBomb();
                Log("four smart bombs");
                break;
            case 800: Launch(3, 1, 1.0f); break;
            case 880: Launch(16, 2, 2.0f, false, 2); break;
            default: break;
        }
        Fly();
        LogWhatHappened();
        // Every second, and just after the balance.
        if (m_Frame % 60 == 59 || m_Frame == 495) Checkpoint();
    }

    moxtest::ExpectCheckedInLog(m_Log.str(), "tests/cube/CubeScript.log");
}

}  // namespace
