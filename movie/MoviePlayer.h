// The full-screen movie behind the screens: opens a THP movie by name, keeps a clock of its
// own, decodes as many frames as the clock calls for, and draws the two most recent frames,
// plainly (30 frames a second) or as cross-fading slides (4 a second). One instance, reached
// through GetMoviePlayer.
#pragma once

class AlignedMemoryBlock;

enum eMoviePlaybackMode {
    eMoviePlaybackMode_Plain = 0,
    eMoviePlaybackMode_Slides = 1,
};

class MoviePlayer {
public:
    // The player's buffers: every movie must fit this block, made once and reused.
    static constexpr int kWorkBlockBytes = 1985536;

    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // "movies/" + name + ".thp". Reports nothing: a movie that does not open leaves the player
    // closed (nothing is drawn) while IsLoaded becomes true. A load over a movie still playing
    // keeps that movie and restarts only the clocks.
    void LoadMovie(const char* name);
    void UnloadMovie();
    bool IsLoaded() const { return m_bLoaded; }
    // A movie is open and playing (false after a load that did not open one).
    bool IsOpen() const;
    // The name the open movie was loaded by (cut to 31 characters), or empty when none is open.
    const char* GetMovieName() const { return m_MovieName; }
    bool IsLooping() const { return m_bLooping; }
    // Read by Advance; the stream's own loop flag is set only by the load, so turning looping
    // on again waits for the next load.
    void SetLoopingMode(bool looping) { m_bLooping = looping; }
    void SetLoopFrame(int frame);
    // Mode 1 sets the frame rate to 4, any other to 30.
    void SetPlaybackMode(eMoviePlaybackMode mode);
    void SetFrameRate(int rate) { m_fFrameRate = static_cast<float>(rate); }
    // Two decodes, so that both texture sets hold a frame before the first RenderFrame.
    void PrepareBlend();
    void Advance(float dt);
    // True when a frame was drawn: the older set, opaque over the whole screen.
    bool RenderFrame();
    bool IsPastLoopPoint() const;

    eMoviePlaybackMode GetPlaybackMode() const { return m_eMode; }
    float GetFrameRate() const { return m_fFrameRate; }
    float GetDecodedClock() const { return m_fDecodedClock; }
    float GetElapsedClock() const { return m_fElapsedClock; }
    // The blend alpha RenderFrame draws the newer frame with.
    float BlendAlpha() const;

    // The name kept for GetMovieName: 31 characters and the terminator.
    static constexpr int kMovieNameBytes = 32;

private:
    bool m_bLoaded = false;
    bool m_bLooping = false;
    AlignedMemoryBlock* m_pWorkBlock = nullptr;
    eMoviePlaybackMode m_eMode = eMoviePlaybackMode_Plain;
    float m_fFrameRate = 30.0f;
    float m_fDecodedClock = 0.0f;
    float m_fElapsedClock = 0.0f;
    char m_MovieName[kMovieNameBytes] = {};
};
