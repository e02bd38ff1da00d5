// The application frame's calls into subsystems that are built after it. Each function is the
// one place its subsystem fills in (with the call named in its comment); until then it does
// the least that keeps the frame loop running: nothing, or null.
#pragma once

#include <string>

class StateSequence;

namespace hooks {

// ---- screens/: the mode sequence of the screens.
// new GameModeSequence, then its Start (which enters the data-loading screen). Null: the frame
// loop runs with no current state.
StateSequence* MakeGameModeSequence();

// ---- ui/: the text pool, the 2-D bracket, the HUD, the disc message.
void TextInitialiseTextPool();  // Text::InitialiseTextPool
void TextFreeTextPool();        // Text::FreeTextPool
void TextBeginRender();         // Text::BeginRender
void TextEndRender();           // Text::EndRender
void GameHudOpen();             // GameHud::Open
void GameHudClose();            // GameHud::Close
// The disc handler's message: a centred TextMessage in font 1 (the built-in font), made when
// the disc state changes and drawn between TextBeginRender and TextEndRender.
void RenderDiscMessage(const std::string& text);

// ---- audio/: the audio bracket around each frame.
void BeginAudioLoop();
void EndAudioLoop();

}  // namespace hooks
