/*
 * Turns elapsed time into movie frames. A load opens the stream, lays its buffers out in one
 * reused block and reads the first frames; Advance then decodes what is due and RenderFrame draws
 * it. Two clocks, time passed and time decoded, carry the pacing, and their gap also sets the
 * slides' blend. The stream itself is global to the THPSimple functions, so a second instance
 * would share the same movie.
 */
#include "movie/MoviePlayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AlignedMemoryBlock.h"
#include "match/GameParameters.h"
#include "movie/ThpPlayer.h"

MoviePlayer::MoviePlayer() {
    THPSimpleInit();
    m_pWorkBlock = new AlignedMemoryBlock(32, kWorkBlockBytes);
}

MoviePlayer::~MoviePlayer() {
    if (m_bLoaded) UnloadMovie();
    delete m_pWorkBlock;
}

void MoviePlayer::LoadMovie(const char* name) {
    const std::string path = std::string("movies/") + (name ? name : "") + ".thp";
    if (THPSimpleOpen(path.c_str())) {
        if (THPSimpleSetBuffer(m_pWorkBlock->Pointer(), static_cast<uint64_t>(m_pWorkBlock->Size()))) {
            std::snprintf(m_MovieName, sizeof m_MovieName, "%s", name ? name : "");
        } else {
            THPSimpleClose();  // too large for the block: the player stays closed
        }
    }
    THPSimplePreLoad(1);
    m_bLoaded = true;
    m_fDecodedClock = 0.0f;
    m_fElapsedClock = 0.0f;
}

void MoviePlayer::UnloadMovie() {
    // The stop comes first because THPSimpleClose refuses while the movie is preloaded or a read
    // is in flight.
    THPSimpleLoadStop();
    THPSimpleClose();
    m_bLoaded = false;
    m_MovieName[0] = '\0';
}

bool MoviePlayer::IsOpen() const { return THPSimpleIsOpen(); }

void MoviePlayer::SetLoopFrame(int frame) { THPSimpleSetLoopFrame(frame); }

void MoviePlayer::SetPlaybackMode(eMoviePlaybackMode mode) {
    m_eMode = mode;
    m_fFrameRate = mode == eMoviePlaybackMode_Slides ? 4.0f : 30.0f;
}

void MoviePlayer::PrepareBlend() {
    THPSimpleDecode();
    THPSimpleDecode();
}

void MoviePlayer::Advance(float dt) {
    if (!m_bLooping) THPSimpleStopLooping();
    m_fElapsedClock += dt;
    // Only whole frames count and the remainder stays in the gap: 0.6 seconds behind at 4 a second
    // gives 2.4, so 2 decodes, with 0.1 seconds carried over.
    const int n = static_cast<int>((m_fElapsedClock - m_fDecodedClock) * m_fFrameRate);
    // A decode that finds no frame still moves the clock: a starved stream drops that step
    // rather than fall behind.
    for (int i = 0; i < n; ++i) {
        THPSimpleDecode();
        m_fDecodedClock += 1.0f / m_fFrameRate;
    }
}

float MoviePlayer::BlendAlpha() const {
    if (m_eMode != eMoviePlaybackMode_Slides) return 0.0f;
    // A gap of 0.1 seconds at 4 a second gives t = 0.4 and an alpha of 0.595.
    const float t = std::clamp(m_fFrameRate * (m_fElapsedClock - m_fDecodedClock), 0.0f, 1.0f);
    return 0.325f + 0.675f * t;
}

bool MoviePlayer::RenderFrame() {
    const int w = GameParameters::GetScreenWidth(), h = GameParameters::GetScreenHeight();
    return THPSimpleDrawCurrentFrame(w, h, 0, 0, w, h, BlendAlpha()) >= 0;
}

bool MoviePlayer::IsPastLoopPoint() const { return m_bLooping && THPSimpleIsPastLoopFrame(); }
