// What each recorded script plays: its object sequence, the moves of its own that the bot
// makes (a smart bomb, a juggle; the tutorial's piled face), and, for the tutorial, when each
// lesson's help texts show.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Game;
class ModeDemo;

namespace demorec {

// Placeholder start of a help entry not shown yet: after every match.
constexpr float kNotYet = 9999.0f;
// The bot leaves the cube as it is.
constexpr int kHold = -2;

struct Timing {
    float start = kNotYet;
    float duration = 1.0f;
};

class Scene {
public:
    virtual ~Scene() = default;
    virtual std::string Name() const = 0;
    // The object ids the script's sequence deals, in order.
    virtual std::vector<int> Sequence() const = 0;
    // Before each frame: starts help texts whose moment has come (clock: the frame's clock).
    virtual void Frame(ModeDemo&, Game&, float) {}
    // A move of the scene's own (a control function), kHold, or bot::kNoMove for the bot's.
    virtual int Choose(Game& game, float clock) = 0;
    virtual std::vector<Timing> Timings() const { return {}; }
};

// Script n: 0 the tutorial, 1-5 the attract demonstrations.
std::unique_ptr<Scene> MakeScene(int n);

}  // namespace demorec
