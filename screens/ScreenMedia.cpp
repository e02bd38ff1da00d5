#include "screens/ScreenMedia.h"

#include "app/Services.h"
#include "audio/MusicGenerator.h"
#include "engine/visual_context.h"
#include "movie/MoviePlayer.h"
#include "render/Camera.h"

// The movie player (movie/) and the music generator (audio/) are reached through their
// services; a service that is absent leaves the screens without a backdrop or music.

static_assert(media::kPlainMovie == eMoviePlaybackMode_Plain && media::kSlideMovie == eMoviePlaybackMode_Slides);

namespace media {
namespace {
Requests s_requests;
}  // namespace

void LoadMovie(const char* name, bool looping, int playbackMode) {
    MoviePlayer* player = GetMoviePlayer();
    if (!player) return;
    player->LoadMovie(name);
    player->SetLoopingMode(looping);
    player->SetPlaybackMode(static_cast<eMoviePlaybackMode>(playbackMode));
}

void UnloadMovie() {
    if (MoviePlayer* player = GetMoviePlayer()) player->UnloadMovie();
}

bool IsMovieLoaded() {
    const MoviePlayer* player = GetMoviePlayer();
    return player && player->IsLoaded();
}

void SetLoopFrame(int frame) {
    if (MoviePlayer* player = GetMoviePlayer()) player->SetLoopFrame(frame);
}

void SetFrameRate(int framesPerSecond) {
    if (MoviePlayer* player = GetMoviePlayer()) player->SetFrameRate(framesPerSecond);
}

void PrepareBlend() {
    if (MoviePlayer* player = GetMoviePlayer()) player->PrepareBlend();
}

void AdvanceMovie(float dt) {
    if (MoviePlayer* player = GetMoviePlayer()) player->Advance(dt);
}

void ClearToBlack() {
    if (eng::VisualContext* vc = AlchemyCamera::GetVC()) vc->ClearRenderDestination(eng::kClearColour);
}

void RenderMovie() {
    // The backdrop covers the whole frame: a movie frame is opaque, and black stands where none
    // is drawn (no movie open, or fewer than two frames decoded yet).
    MoviePlayer* player = GetMoviePlayer();
    if (!player || !player->RenderFrame()) ClearToBlack();
}

bool IsPastLoopPoint() {
    const MoviePlayer* player = GetMoviePlayer();
    if (!player || !player->IsOpen()) return true;
    return player->IsPastLoopPoint();
}

void PlayMusic(int track, bool looping) {
    s_requests.track = track;
    s_requests.trackLoops = looping;
    if (MusicGenerator* music = GetMusicGenerator()) music->Play(static_cast<eMusicTrackID>(track), looping);
}

const Requests& Requested() { return s_requests; }
void ForgetRequests() { s_requests = Requests{}; }

}  // namespace media
