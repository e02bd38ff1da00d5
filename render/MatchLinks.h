// What the layers below the match read from it, as the match is built on top of them: the
// current stack load, match flags and number of players (held by the game manager) and the beam-up cue that a flying
// head gives the HUD of the game owning its scene. The match installs its sources when it
// starts up; until then the stack load is SILVER (0), the flags are 0, there is one player and
// the cue goes nowhere. Tests install their own.
#pragma once

class Game;

namespace MatchLinks {

using StackLoadSource = int (*)();
using MatchFlagsSource = int (*)();
using PlayerCountSource = int (*)();
// Starts the HUD's beam-up animation on side slot (0 left, 1 right) of owner's HUD.
using HeadCueTarget = void (*)(Game* owner, int slot);

// Null puts the default back.
void SetStackLoadSource(StackLoadSource source);
void SetMatchFlagsSource(MatchFlagsSource source);
void SetPlayerCountSource(PlayerCountSource source);
void SetHeadCueTarget(HeadCueTarget target);

// GameManager's current stack load: 0 SILVER, 1 GOLD, 2 PLATINUM.
int CurrentStackLoad();
// GameManager's match flags (eMatchFlag bits).
int CurrentMatchFlags();
// GameManager's number of players, 1 to 4.
int CurrentPlayerCount();
// GameHud::PlayFade(slot, true) on owner's HUD.
void CueHeadBeamUp(Game* owner, int slot);

}  // namespace MatchLinks
