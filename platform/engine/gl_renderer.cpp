// The OpenGL 3.3 core renderer.
#include "engine/renderers.h"
#include "platform/log.h"

namespace eng {
std::unique_ptr<Renderer> CreateGlRenderer(bool) {
    plat::Error("engine: GL renderer not built yet");
    return nullptr;
}
}  // namespace eng
