#include "app/SubsystemHooks.h"

#include "engine/visual_context.h"
#include "platform/display.h"

namespace hooks {

// ---- screens/
StateSequence* MakeGameModeSequence() { return nullptr; }

// ---- Engine stand-in
// The context draws into the display's one 640x480 frame (GL when the window has a GL context,
// else the recording renderer), so there is no separate render destination: its id stays -1.
eng::VisualContext* MakeVisualContext(int refreshHz) {
    plat::SetVideoMode(refreshHz == 60 ? 60 : 50);
    return eng::VisualContext::CreateForDisplay();
}
int CreateRenderDestination(eng::VisualContext* /*vc*/, int /*width*/, int /*height*/) { return -1; }
void DeleteRenderDestination(eng::VisualContext* /*vc*/, int /*id*/) {}
void SetClearColour(eng::VisualContext* vc, float r, float g, float b, float a) {
    if (vc) vc->SetClearColor(eng::Vec4f(r, g, b, a));
}
void AttachVisualContext(eng::VisualContext* /*vc*/) {}  // the context belongs to the display
void ReleaseVisualContext(eng::VisualContext*& vc) { eng::ReleaseRef(vc); }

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
