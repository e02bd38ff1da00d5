// The screens' one way to the movie player and the music: what each screen asks of them goes
// through here, so that a screen keeps working (drawing nothing behind itself, playing no
// music) when a service is absent. Safe to call from a screen's loader thread while the main
// thread waits.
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

// What the screens last asked for, as the screens see it (the name of the movie loaded, or
// empty; its settings; the track last asked for, -1 before any).
struct Requests {
    char movie[32] = {};
    bool looping = false;
    int playbackMode = 0;
    int loopFrame = -1;
    int frameRate = 0;
    int track = -1;
    bool trackLoops = false;
    int moviesLoaded = 0;  // LoadMovie calls so far
};
const Requests& Requested();
void ForgetRequests();

}  // namespace media
