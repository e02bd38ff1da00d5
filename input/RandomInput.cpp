#include "input/RandomInput.h"

#include <cassert>
#include <cstdlib>

namespace {
RandomInput s_RandomInputs[RandomInput::kPlayers];
// Shared by the four players on purpose: whichever was updated last chose it.
Controller::CONTROL_FUNCTION s_LastFunction = Controller::CF_UP;
}  // namespace

RandomInput* RandomInput::Get(int player) {
    assert(player >= 0 && player < kPlayers);
    if (player < 0 || player >= kPlayers) return nullptr;
    return &s_RandomInputs[player];
}

const char* RandomInput::Description() const { return "Random"; }

void RandomInput::Update(float) {
    DeActivateFunction(s_LastFunction);
    s_LastFunction = CONTROL_FUNCTION(std::rand() % 10);
    ActivateFunction(s_LastFunction);
}
