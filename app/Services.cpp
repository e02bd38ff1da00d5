// The service pointers and their start-up and shut-down. A service whose subsystem is not
// built yet stays null; that subsystem fills in its own block (include its header, make the
// object in StartUp..., delete it in ShutDown...).
#include "app/Services.h"

#include "app/DiscHandler.h"
#include "app/GameWindow.h"
#include "audio/AudioSystem.h"
#include "audio/MusicGenerator.h"
#include "audio/SoundEffectGenerator.h"
#include "memcard/SaveManager.h"
#include "movie/MoviePlayer.h"

namespace {
SoundEffectGenerator* s_pGameSoundEffectGenerator = nullptr;
MusicGenerator* s_pGameMusicGenerator = nullptr;
MoviePlayer* s_pMoviePlayer = nullptr;
SaveManager* s_pSaveManager = nullptr;
DiscHandler* s_pDiscHandler = nullptr;
AudioSystem* s_pAudioSystem = nullptr;
}  // namespace

// ---- Sound effects. Loads every effect into audio memory, so it blocks its thread.
void StartUpSoundEffectGenerator() {
    delete s_pGameSoundEffectGenerator;  // a second start-up replaces the player, sources and all
    s_pGameSoundEffectGenerator = new SoundEffectGenerator(s_pAudioSystem);
}
SoundEffectGenerator* GetSoundEffectGenerator() { return s_pGameSoundEffectGenerator; }
void ShutDownSoundEffectGenerator() {
    delete s_pGameSoundEffectGenerator;
    s_pGameSoundEffectGenerator = nullptr;
}

// ---- Music.
void StartUpMusicGenerator() {
    delete s_pGameMusicGenerator;
    s_pGameMusicGenerator = new MusicGenerator(s_pAudioSystem);
}
MusicGenerator* GetMusicGenerator() { return s_pGameMusicGenerator; }
void ShutDownMusicGenerator() {
    delete s_pGameMusicGenerator;
    s_pGameMusicGenerator = nullptr;
}

// ---- Movies. The player keeps its work block for the whole run.
void StartUpMoviePlayer() {
    delete s_pMoviePlayer;  // a second start-up replaces the player and its block rather than leaking them
    s_pMoviePlayer = new MoviePlayer();
}
MoviePlayer* GetMoviePlayer() { return s_pMoviePlayer; }
void ShutDownMoviePlayer() {
    delete s_pMoviePlayer;
    s_pMoviePlayer = nullptr;
}

// ---- Save manager: the card in slot A. No card is touched until the first detection.
void StartUpSaveManager() {
    delete s_pSaveManager;
    s_pSaveManager = new GameCubeSaveManager();
}
void StartUpSaveManager(SaveManager* manager) {
    if (manager == s_pSaveManager) return;
    delete s_pSaveManager;
    s_pSaveManager = manager;
}
SaveManager* GetSaveManager() { return s_pSaveManager; }
void ShutDownSaveManager() {
    delete s_pSaveManager;
    s_pSaveManager = nullptr;
}

// ---- Audio system: the sound output for the application's window, and the staging buffer.
void StartUpAudioSystem() {
    delete s_pAudioSystem;
    s_pAudioSystem = new AudioSystem(GetAudioWindow());
}
AudioSystem* GetAudioSystem() { return s_pAudioSystem; }
void ShutDownAudioSystem() {
    delete s_pAudioSystem;
    s_pAudioSystem = nullptr;
}

// ---- Disc errors.
void StartUpDiscHandler() {
    delete s_pDiscHandler;  // a second start-up replaces the handler rather than leaking it
    s_pDiscHandler = new GameCubeDiscHandler();
}
DiscHandler* GetDiscHandler() { return s_pDiscHandler; }
void ShutDownDiscHandler() {
    delete s_pDiscHandler;
    s_pDiscHandler = nullptr;
}
