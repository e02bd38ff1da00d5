/*
 * Forwards the frame loop's calls to the screens, text, HUD, disc message and audio code.
 */
#include "app/SubsystemHooks.h"

#include "audio/AudioSystem.h"
#include "screens/GameModeSequence.h"
#include "ui/DiscMessage.h"
#include "ui/GameHud.h"
#include "ui/Text.h"

namespace hooks {

// ---- screens/
StateSequence* MakeGameModeSequence() {
    auto* sequence = new GameModeSequence();
    sequence->Start();
    return sequence;
}

// ---- ui/
void TextInitialiseTextPool() { Text::InitialiseTextPool(); }
void TextFreeTextPool() {
    // The disc message is a text object, so it is released while the pool still exists.
    discmessage::Release();
    Text::FreeTextPool();
}
void TextBeginRender() { Text::BeginRender(); }
void TextEndRender() { Text::EndRender(); }
void GameHudOpen() { GameHud::Open(); }
void GameHudClose() { GameHud::Close(); }
void RenderDiscMessage(const std::string& text) { discmessage::Render(text.c_str()); }

// ---- audio/
void BeginAudioLoop() { ::BeginAudioLoop(); }
// Without the leading :: the name would find this hook itself and recurse without end.
void EndAudioLoop() { ::EndAudioLoop(); }

}  // namespace hooks
