#include "app/GameWindow.h"

#include "app/ZuziDaz.h"
#include "platform/display.h"
#include "platform/platform.h"

void GameWindow::SetFullScreenState(bool on) {
    // --windowed is the player's choice and wins over the game's full-screen default.
    if (plat::IsInitialised() && plat::GetOptions().windowed) on = false;
    plat::SetFullScreen(on);
}

bool GameWindow::Open(const char* title, int /*width*/, int /*height*/) { return plat::DisplayOpen(title); }
bool GameWindow::IsOpen() const { return plat::DisplayIsOpen(); }
void GameWindow::Close() { plat::DisplayClose(); }

GameWindow* GetAudioWindow() { return ZuziDaz::_pSingleton ? ZuziDaz::_pSingleton->m_pWindow : nullptr; }
