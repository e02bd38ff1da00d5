#include "screens/ScreenMedia.h"

#include <cstdio>

#include "app/Services.h"
#include "audio/MusicGenerator.h"
#include "engine/visual_context.h"
#include "render/Camera.h"

// The movie player (movie/) and the music generator (audio/) are reached through their
// services; until those subsystems are in the build, the calls below each name the one call
// they will make, and the screens run without a backdrop or music.

namespace media {
namespace {
Requests s_requests;
}  // namespace

void LoadMovie(const char* name, bool looping, int playbackMode) {
    std::snprintf(s_requests.movie, sizeof s_requests.movie, "%s", name ? name : "");
    s_requests.looping = looping;
    s_requests.playbackMode = playbackMode;
    s_requests.loopFrame = -1;
    s_requests.frameRate = 0;
    ++s_requests.moviesLoaded;
    // movie/: GetMoviePlayer()->LoadMovie(name), SetLoopingMode(looping), SetPlaybackMode(mode).
}

void UnloadMovie() {
    s_requests.movie[0] = '\0';
    // movie/: GetMoviePlayer()->UnloadMovie().
}

bool IsMovieLoaded() {
    // movie/: GetMoviePlayer()->IsLoaded().
    return s_requests.movie[0] != '\0';
}

void SetLoopFrame(int frame) {
    s_requests.loopFrame = frame;
    // movie/: GetMoviePlayer()->SetLoopFrame(frame).
}

void SetFrameRate(int framesPerSecond) {
    s_requests.frameRate = framesPerSecond;
    // movie/: GetMoviePlayer()->SetFrameRate(framesPerSecond).
}

void PrepareBlend() {
    // movie/: GetMoviePlayer()->PrepareBlend().
}

void AdvanceMovie(float) {
    // movie/: GetMoviePlayer()->Advance(dt).
}

void ClearToBlack() {
    if (eng::VisualContext* vc = AlchemyCamera::GetVC()) vc->ClearRenderDestination(eng::kClearColour);
}

void RenderMovie() {
    // The backdrop covers the whole frame: black where no movie frame is drawn.
    ClearToBlack();
    // movie/: GetMoviePlayer()->RenderFrame().
}

bool IsPastLoopPoint() {
    // movie/: a player with a movie open answers IsPastLoopPoint(); no movie open is past it.
    return true;
}

void PlayMusic(int track, bool looping) {
    s_requests.track = track;
    s_requests.trackLoops = looping;
    if (MusicGenerator* music = GetMusicGenerator()) music->Play(static_cast<eMusicTrackID>(track), looping);
}

const Requests& Requested() { return s_requests; }
void ForgetRequests() { s_requests = Requests{}; }

}  // namespace media
