#include "ui/DiscMessage.h"

#include <string>

#include "engine/visual_context.h"
#include "render/Camera.h"
#include "ui/Font.h"
#include "ui/Text.h"
#include "ui/TextMessage.h"

namespace {
TextMessage* g_pMessage = nullptr;
std::string g_Shown;
}  // namespace

namespace discmessage {

void Render(const char* text) {
    if (text == nullptr) text = "";
    if (g_pMessage == nullptr) {
        Text::ReservedBlocks reserved;
        g_pMessage = new TextMessage(text, FontManager::GetFont(FontManager::FONT_BUILT_IN));
        g_Shown = text;
    } else if (g_Shown != text) {
        g_pMessage->SetMessage(text);
        g_pMessage->SetPosition(320.0f, 160.0f);
        g_Shown = text;
    }
    // The frame bracket clears depth only; the message stands on a cleared screen, not over
    // the frozen last frame of the game.
    if (eng::VisualContext* vc = AlchemyCamera::GetVC()) {
        const eng::Vec4f clear = vc->GetClearColor();
        vc->SetClearColor({0, 0, 0, 1});
        vc->ClearRenderDestination(eng::kClearColour);
        vc->SetClearColor(clear);
    }
    g_pMessage->Render();
}

void Release() {
    delete g_pMessage;
    g_pMessage = nullptr;
    g_Shown.clear();
}

TextMessage* Current() { return g_pMessage; }

}  // namespace discmessage
