// The screens' one way to the movie player and the music: what each screen asks of them goes
// through here, so that a screen keeps working (drawing nothing behind itself, playing no
// music) when a service is absent or its movie is not on the disc. Safe to call from a
// screen's loader thread while the main thread waits.
#pragma once

namespace media {

// Playback modes of the movie player: plain frames at 30 a second, or cross-faded slides.
constexpr int kPlainMovie = 0;
constexpr int kSlideMovie = 1;

void LoadMovie(const char* name, bool looping, int playbackMode);
void UnloadMovie();
bool IsMovieLoaded();
void SetLoopFrame(int frame);
void SetFrameRate(int framesPerSecond);
void PrepareBlend();
void AdvanceMovie(float dt);
// Draws the movie behind the frame (a black frame when none is drawn).
void RenderMovie();
// A black frame behind what follows (a screen without a backdrop).
void ClearToBlack();
// True once the movie has played past its loop frame, and whenever no movie is open (so what
// waits for the loop point is not held back for ever by a movie that could not be opened).
bool IsPastLoopPoint();

// Plays a music track (an eMusicTrackID number); asking for the track already playing changes
// nothing.
void PlayMusic(int track, bool looping);

// The music the screens last asked for, whether or not the music generator is there to play
// it (the track, -1 before any, and its loop flag). The movie's own state is the player's.
struct Requests {
    int track = -1;
    bool trackLoops = false;
};
const Requests& Requested();
void ForgetRequests();

}  // namespace media
