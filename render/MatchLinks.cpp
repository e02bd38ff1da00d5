/*
 * Forwards each query or cue through a replaceable function pointer, which is tested on every
 * call, so a source can be installed or cleared at any time between calls.
 */
#include "render/MatchLinks.h"

namespace MatchLinks {

namespace {
StackLoadSource s_StackLoad = nullptr;
MatchFlagsSource s_MatchFlags = nullptr;
PlayerCountSource s_PlayerCount = nullptr;
HeadCueTarget s_HeadCue = nullptr;
}  // namespace

void SetStackLoadSource(StackLoadSource source) { s_StackLoad = source; }
void SetMatchFlagsSource(MatchFlagsSource source) { s_MatchFlags = source; }
void SetPlayerCountSource(PlayerCountSource source) { s_PlayerCount = source; }
void SetHeadCueTarget(HeadCueTarget target) { s_HeadCue = target; }

int CurrentStackLoad() { return s_StackLoad != nullptr ? s_StackLoad() : 0; }
int CurrentMatchFlags() { return s_MatchFlags != nullptr ? s_MatchFlags() : 0; }
// The fallback is 1 where the others use 0, keeping the count within its range of 1 to 4.
int CurrentPlayerCount() { return s_PlayerCount != nullptr ? s_PlayerCount() : 1; }
void CueHeadBeamUp(Game* owner, int slot) {
    if (s_HeadCue != nullptr) s_HeadCue(owner, slot);
}

}  // namespace MatchLinks
