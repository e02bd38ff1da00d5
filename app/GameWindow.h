// The game's full-screen window over the platform's display. One exists, made by
// ZuziDaz::create; the audio system is handed it through GetAudioWindow.
#pragma once

class GameWindow {
public:
    // Full screen unless the player asked for a window on the command line.
    void SetFullScreenState(bool on);
    // Opens the window with its title; the frame is always 640 by 480.
    bool Open(const char* title, int width, int height);
    bool IsOpen() const;
    void Close();
};

GameWindow* GetAudioWindow();
