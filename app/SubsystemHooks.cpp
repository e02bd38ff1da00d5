#include "app/SubsystemHooks.h"

#include "platform/display.h"

namespace hooks {

// ---- screens/
StateSequence* MakeGameModeSequence() { return nullptr; }

// ---- Engine stand-in
eng::VisualContext* MakeVisualContext(int /*refreshHz*/) { return nullptr; }
int CreateRenderDestination(eng::VisualContext* /*vc*/, int /*width*/, int /*height*/) { return -1; }
void DeleteRenderDestination(eng::VisualContext* /*vc*/, int /*id*/) {}
void SetClearColour(eng::VisualContext* /*vc*/, float /*r*/, float /*g*/, float /*b*/, float /*a*/) {}
void AttachVisualContext(eng::VisualContext* /*vc*/) {}
void ReleaseVisualContext(eng::VisualContext*& vc) { vc = nullptr; }

// ---- render/
void CameraSetVisualContext(eng::VisualContext* /*vc*/) {}
void CameraReleaseVisualContext() {}
void CameraBeginRender() {}
void CameraClearScreen() {}
// The end of a drawn frame copies it out and waits for the retrace.
void CameraEndRender() { plat::PresentFrame(); }
void ShaderManagerOpen() {}
void ShaderManagerClose() {}
void ParticleSystemOpen() {}
void ParticleSystemClose() {}
void LoadModelDefinitions(const char* /*modelList*/) {}
void ClearModelDefinitions() {}

// ---- ui/
void TextInitialiseTextPool() {}
void TextFreeTextPool() {}
void TextBeginRender() {}
void TextEndRender() {}
void FontManagerInit() {}
void FontManagerOpen() {}
void FontManagerClose() {}
void GameHudOpen() {}
void GameHudClose() {}
void RenderDiscMessage(const std::string& /*text*/) {}

// ---- audio/
void BeginAudioLoop() {}
void EndAudioLoop() {}

}  // namespace hooks
