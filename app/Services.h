// The game's services: objects that exist once and are reached from anywhere through free
// functions in threes (StartUp..., Get..., ShutDown...). Get returns null before the start-up
// and after the shut-down; a second start-up makes a new object and loses the first.
//
// When each starts and stops:
//   movie player          ZuziDaz::create (main thread)            ZuziDaz::ShutDownAllVisualSystems
//   audio system          ZuziDaz::create (main thread)            the shut-down after the reset
//   sound effects, music, level catalogue, save manager
//                         ZuziDaz::LoadNonVisualSystems, on the data-loading screen's loader
//                         thread (the main thread reads them only after that load is seen done)
//                                                                  the shut-down after the reset
//   disc handler          ZuziDaz::run, before the first frame     the shut-down, first of all
#pragma once

class SoundEffectGenerator;  // audio/
class MusicGenerator;        // audio/
class MoviePlayer;           // movie/
class GameLevelManager;      // match/
class SaveManager;           // memcard/ (abstract; the start-up makes a GameCubeSaveManager)
class DiscHandler;           // app/ (abstract; the start-up makes a GameCubeDiscHandler)
class AudioSystem;           // audio/ (the audio context the sound players play through)

void StartUpSoundEffectGenerator();
SoundEffectGenerator* GetSoundEffectGenerator();
void ShutDownSoundEffectGenerator();

void StartUpMusicGenerator();
MusicGenerator* GetMusicGenerator();
void ShutDownMusicGenerator();

void StartUpMoviePlayer();
MoviePlayer* GetMoviePlayer();
void ShutDownMoviePlayer();

// Defined with the level catalogue in match/GameLevelManager.cpp.
void StartUpGameLevelManager();
GameLevelManager* GetGameLevelManager();
void ShutDownGameLevelManager();

void StartUpSaveManager();
// Makes manager the save manager (owned from now on) in place of the current one: tests script
// the card screens with a manager of their own.
void StartUpSaveManager(SaveManager* manager);
SaveManager* GetSaveManager();
void ShutDownSaveManager();

void StartUpDiscHandler();
DiscHandler* GetDiscHandler();
void ShutDownDiscHandler();

void StartUpAudioSystem();
AudioSystem* GetAudioSystem();
void ShutDownAudioSystem();
