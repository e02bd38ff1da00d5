// The application frame's calls into subsystems that are built after it. Each function is the
// one place its subsystem fills in (with the call named in its comment); until then it does
// the least that keeps the frame loop running: nothing, null, or a plain presented frame.
#pragma once

#include <string>

class StateSequence;
namespace eng {
class VisualContext;
}

namespace hooks {

// ---- screens/: the mode sequence of the screens.
// new GameModeSequence, then its Start (which enters the data-loading screen). Null: the frame
// loop runs with no current state.
StateSequence* MakeGameModeSequence();

// ---- Engine stand-in (platform/engine): the visual context and its render destination.
// Makes the visual context and sets its video mode (50.0 or 59.94 Hz from refreshHz).
eng::VisualContext* MakeVisualContext(int refreshHz);
// Creates the width x height render destination (24-bit colour, 8-bit alpha, 32-bit depth);
// its id, or -1.
int CreateRenderDestination(eng::VisualContext* vc, int width, int height);
void DeleteRenderDestination(eng::VisualContext* vc, int id);
void SetClearColour(eng::VisualContext* vc, float r, float g, float b, float a);
// Attaches the context to the window (null detaches it).
void AttachVisualContext(eng::VisualContext* vc);
// Drops the reference and clears the pointer.
void ReleaseVisualContext(eng::VisualContext*& vc);

// ---- render/: the camera layer, chrome shaders, particles, model definitions.
void CameraSetVisualContext(eng::VisualContext* vc);  // AlchemyCamera::SetVisualContext
void CameraReleaseVisualContext();                    // AlchemyCamera::ReleaseVisualContext
void CameraBeginRender();                             // Camera::BeginRender
void CameraClearScreen();                             // Camera::ClearScreen
void CameraEndRender();                               // Camera::EndRender (now: presents the frame)
void ShaderManagerOpen();                             // ShaderManager::Open
void ShaderManagerClose();                            // ShaderManager::Close
void ParticleSystemOpen();                            // ParticleSystem::Open
void ParticleSystemClose();                           // ParticleSystem::Close
void LoadModelDefinitions(const char* modelList);     // ModelDefinitionManager::LoadFromFile
void ClearModelDefinitions();                         // ModelDefinitionManager::Clear

// ---- ui/: texts, fonts, the HUD, the disc message.
void TextInitialiseTextPool();  // Text::InitialiseTextPool
void TextFreeTextPool();        // Text::FreeTextPool
void TextBeginRender();         // Text::BeginRender
void TextEndRender();           // Text::EndRender
void FontManagerInit();         // FontManager::Init (the built-in font)
void FontManagerOpen();         // FontManager::Open (the disc font)
void FontManagerClose();        // FontManager::Close
void GameHudOpen();             // GameHud::Open
void GameHudClose();            // GameHud::Close
// The disc handler's message: a centred TextMessage in font 1 (the built-in font).
void RenderDiscMessage(const std::string& text);

// ---- audio/: the audio bracket around each frame.
void BeginAudioLoop();
void EndAudioLoop();

}  // namespace hooks
