#include "app/SubsystemHooks.h"

namespace hooks {

// ---- screens/
StateSequence* MakeGameModeSequence() { return nullptr; }

// ---- ui/
void TextInitialiseTextPool() {}
void TextFreeTextPool() {}
void TextBeginRender() {}
void TextEndRender() {}
void GameHudOpen() {}
void GameHudClose() {}
void RenderDiscMessage(const std::string& /*text*/) {}

// ---- audio/
void BeginAudioLoop() {}
void EndAudioLoop() {}

}  // namespace hooks
