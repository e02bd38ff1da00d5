// The service pointers and their start-up and shut-down. A service whose subsystem is not
// built yet stays null; that subsystem fills in its own block (include its header, make the
// object in StartUp..., delete it in ShutDown...).
#include "app/Services.h"

#include "app/DiscHandler.h"

namespace {
SoundEffectGenerator* s_pGameSoundEffectGenerator = nullptr;
MusicGenerator* s_pGameMusicGenerator = nullptr;
MoviePlayer* s_pMoviePlayer = nullptr;
SaveManager* s_pSaveManager = nullptr;
DiscHandler* s_pDiscHandler = nullptr;
AudioSystem* s_pAudioSystem = nullptr;
}  // namespace

// ---- Sound effects (audio/ fills in: s_pGameSoundEffectGenerator = new SoundEffectGenerator;
// and delete it in the shut-down). Loads every effect into audio memory, so it blocks its thread.
void StartUpSoundEffectGenerator() { s_pGameSoundEffectGenerator = nullptr; }
SoundEffectGenerator* GetSoundEffectGenerator() { return s_pGameSoundEffectGenerator; }
void ShutDownSoundEffectGenerator() { s_pGameSoundEffectGenerator = nullptr; }

// ---- Music (audio/ fills in: new MusicGenerator / delete).
void StartUpMusicGenerator() { s_pGameMusicGenerator = nullptr; }
MusicGenerator* GetMusicGenerator() { return s_pGameMusicGenerator; }
void ShutDownMusicGenerator() { s_pGameMusicGenerator = nullptr; }

// ---- Movies (movie/ fills in: new MoviePlayer / delete).
void StartUpMoviePlayer() { s_pMoviePlayer = nullptr; }
MoviePlayer* GetMoviePlayer() { return s_pMoviePlayer; }
void ShutDownMoviePlayer() { s_pMoviePlayer = nullptr; }

// ---- Save manager (memcard/ fills in: new GameCubeSaveManager / delete through the base).
void StartUpSaveManager() { s_pSaveManager = nullptr; }
SaveManager* GetSaveManager() { return s_pSaveManager; }
void ShutDownSaveManager() { s_pSaveManager = nullptr; }

// ---- Audio system (audio/ fills in: make and open the audio context for GetAudioWindow(),
// and close and release it in the shut-down).
void StartUpAudioSystem() { s_pAudioSystem = nullptr; }
AudioSystem* GetAudioSystem() { return s_pAudioSystem; }
void ShutDownAudioSystem() { s_pAudioSystem = nullptr; }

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
