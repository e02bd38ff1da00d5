#include "render/MatchLinks.h"

namespace MatchLinks {

namespace {
StackLoadSource s_StackLoad = nullptr;
MatchFlagsSource s_MatchFlags = nullptr;
HeadCueTarget s_HeadCue = nullptr;
}  // namespace

void SetStackLoadSource(StackLoadSource source) { s_StackLoad = source; }
void SetMatchFlagsSource(MatchFlagsSource source) { s_MatchFlags = source; }
void SetHeadCueTarget(HeadCueTarget target) { s_HeadCue = target; }

int CurrentStackLoad() { return s_StackLoad != nullptr ? s_StackLoad() : 0; }
int CurrentMatchFlags() { return s_MatchFlags != nullptr ? s_MatchFlags() : 0; }
void CueHeadBeamUp(Game* owner, int slot) {
    if (s_HeadCue != nullptr) s_HeadCue(owner, slot);
}

}  // namespace MatchLinks
