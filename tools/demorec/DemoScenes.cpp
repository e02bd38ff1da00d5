#include "tools/demorec/DemoScenes.h"

#include <algorithm>

#include "cube/CubeFace.h"
#include "cube/ObjectSequence.h"
#include "cube/RotaCube.h"
#include "cube/StackObject.h"
#include "input/Controller.h"
#include "match/Game.h"
#include "match/GameLevelManager.h"
#include "screens/ModeDemo.h"
#include "tools/demorec/DemoBot.h"

namespace demorec {
namespace {

// An attract demonstration: the first stage of its level as the game deals it, played by the
// bot, with one smart bomb and one juggle along the way.
class Attract : public Scene {
public:
    Attract(int n, int level) : m_n(n), m_level(level) {}
    std::string Name() const override { return "demo" + std::to_string(m_n); }
    std::vector<int> Sequence() const override {
        ObjectSequence sequence;
        sequence.Generate(GameLevelManager::SILVER, m_level, 0, 0);
        std::vector<int> ids;
        for (int i = 0; i < sequence.GetTotal(); ++i) {
            const int slot = sequence.GetSlot(i);
            if (!ObjectSequence::IsEmptySlot(slot)) ids.push_back(ObjectSequence::GetSlotObjectId(slot));
        }
        return ids;
    }
    int Choose(Game& game, float clock) override {
        if (!m_bombed && clock > 14.0f && game.HasSmartBomb() && game.GetState() == Game::STATE_PLAY) {
            m_bombed = true;
            return Controller::CF_SMART_BOMB;
        }
        if (!m_juggled && clock > 24.0f && game.GetState() == Game::STATE_PLAY) {
            m_juggled = true;
            return Controller::CF_JUGGLE_UP;
        }
        return bot::kNoMove;
    }

private:
    int m_n;
    int m_level;
    bool m_bombed = false;
    bool m_juggled = false;
};

// The tutorial's lessons, in the order of its help file: two lines each, shown first with the
// match held while they are read, then for a while longer as the move is made.
enum Lesson { TURNING, LANDING, MERGING, DROPPING, GREY, BOMBS, SMART_BOMB, JUGGLING, GOODIES, LESSONS };
constexpr int kLinesPerLesson = 2;
constexpr float kReadSeconds = 4.5f;
constexpr float kFollowSeconds = 4.0f;

// The tutorial on level 0 (everything falls from the top): pairs to land and merge, a pile
// that turns a face grey, a bomb onto it, a smart-bomb power-up, then pairs to juggle and
// drop.
const int kTutorialSequence[] = {0, 0, 1, 1, 2, 3, 4, 5, 6, 38, 54, 7, 7, 8, 9, 8, 9, 10, 10};
constexpr int kPileFirst = 4;  // the objects dealt 5th to 9th all land on one face
constexpr int kPileLast = 8;
constexpr int kBombObject = 9;

class Tutorial : public Scene {
public:
    Tutorial() { m_timings.resize(LESSONS * kLinesPerLesson * 2); }
    std::string Name() const override { return "tutorial"; }
    std::vector<int> Sequence() const override {
        return std::vector<int>(std::begin(kTutorialSequence), std::end(kTutorialSequence));
    }
    std::vector<Timing> Timings() const override { return m_timings; }

    void Frame(ModeDemo& demo, Game& game, float clock) override {
        Track(game);
        if (m_next >= LESSONS || clock < m_free) return;
        if (!Due(static_cast<Lesson>(m_next), game, clock)) return;
        const float start = clock + 0.05f;
        const int first = m_next * kLinesPerLesson * 2;
        for (int line = 0; line < kLinesPerLesson; ++line) {
            Set(demo, first + line, start, kReadSeconds, true);
            Set(demo, first + kLinesPerLesson + line, start + kReadSeconds, kFollowSeconds, false);
        }
        m_shown = clock;
        m_free = start + kReadSeconds + kFollowSeconds;
        ++m_next;
    }

    int Choose(Game& game, float clock) override {
        const int dealt = m_dealt - 1;  // the index of the object steered now
        // Nothing moves while a lesson is read out, nor before its move is due.
        if (m_next > 0 && clock < m_shown + kReadSeconds + 0.3f) return kHold;
        if (dealt >= kPileFirst && dealt <= kBombObject) return kHold;
        if (m_next > SMART_BOMB && !m_smartBombed && game.HasSmartBomb()) {
            m_smartBombed = true;
            return Controller::CF_SMART_BOMB;
        }
        if (m_next > JUGGLING && !m_juggled) {
            m_juggled = true;
            return Controller::CF_JUGGLE_UP;
        }
        if (m_next == TURNING + 1 && m_turns < 2) {
            ++m_turns;
            return Controller::CF_LEFT;
        }
        return bot::kNoMove;
    }

private:
    void Track(Game& game) {
        if (game.m_pCurrentObject != nullptr && game.m_pCurrentObject != m_current) ++m_dealt;
        m_current = game.m_pCurrentObject;
    }
    bool Due(Lesson lesson, Game& game, float clock) {
        RotaCube* cube = game.GetCube();
        StackObject* current = game.m_pCurrentObject;
        switch (lesson) {
            case TURNING: return clock > 0.3f;
            case LANDING: return current != nullptr;
            case MERGING:
                if (current == nullptr || cube == nullptr) return false;
                for (int p = 0; p < 6; ++p) {
                    if (bot::SameAnimal(current, cube->GetCubeFace(p)->GetTopOfStack())) return true;
                }
                return false;
            case DROPPING: return m_dealt >= 4 && bot::ChooseFunction(game) == Controller::CF_SELECT;
            case GREY:
                if (cube == nullptr) return false;
                for (int p = 0; p < 6; ++p) {
                    if (cube->GetCubeFace(p)->IsFrozen()) return true;
                }
                return false;
            case BOMBS: return current != nullptr && current->GetId() >= 36 && current->GetId() <= 49;
            case SMART_BOMB: return current != nullptr && current->GetId() == 54;
            case JUGGLING: return m_dealt >= 12;
            case GOODIES:
                if (cube != nullptr) {
                    for (int p = 0; p < 6; ++p) {
                        if (!cube->GetCubeFace(p)->GetGoodies().empty()) return true;
                    }
                }
                return clock > m_free + 15.0f;
            case LESSONS: break;
        }
        return false;
    }
    void Set(ModeDemo& demo, int entry, float start, float duration, bool) {
        m_timings[static_cast<size_t>(entry)] = {start, duration};
        demo.SetHelpTiming(entry, start, duration);
    }

    std::vector<Timing> m_timings;
    int m_next = 0;
    float m_free = 0.0f;
    float m_shown = 0.0f;
    int m_dealt = 0;
    const StackObject* m_current = nullptr;
    int m_turns = 0;
    bool m_smartBombed = false;
    bool m_juggled = false;
};

}  // namespace

std::unique_ptr<Scene> MakeScene(int n) {
    static const int kLevels[6] = {0, 1, 3, 4, 5, 6};
    if (n <= 0 || n >= 6) return std::make_unique<Tutorial>();
    return std::make_unique<Attract>(n, kLevels[n]);
}

}  // namespace demorec
