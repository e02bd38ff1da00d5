// The THP streaming player: one static player that opens a movie on the disc, lays its buffers
// out in a block the caller provides, reads frames ahead into a ring of ten buffers with chained
// asynchronous reads, decodes one frame at a time into one of two sets of Y, U, V textures,
// loops from a chosen frame, and draws the two sets (ThpDraw.cpp). Audio in the file is skipped.
// Functions that need an open movie do nothing and return false when none is open.
#pragma once

#include <cstdint>

namespace eng {
class Image;
}

// Read-ahead ring slot.
struct THPReadBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;  // bytes read into it (its frame's size)
    int frameNumber = 0;
    bool valid = false;  // holds a frame not yet decoded
};

// One decoded frame: three Intensity8 images (Y full size, U and V half), bottom row first.
struct THPTextureSet {
    eng::Image* y = nullptr;
    eng::Image* u = nullptr;
    eng::Image* v = nullptr;
    int frameNumber = -1;  // -1: none
};

struct THPVideoInfo {
    uint32_t width = 0;
    uint32_t height = 0;
};

constexpr int kTHPReadBuffers = 10;

bool THPSimpleInit();
bool THPSimpleOpen(const char* path);
// Needs an open movie that is neither pre-loaded nor reading.
bool THPSimpleClose();
uint64_t THPSimpleCalcNeedMemory();
// Lays the block (aligned to 32, blockBytes long) out for the open movie when it is not
// pre-loaded; otherwise does nothing. False, with a message, for a movie that needs more than
// the block: the movie is then not playable (the pre-load refuses).
bool THPSimpleSetBuffer(void* block, uint64_t blockBytes);
// Reads the first frames synchronously; loop is the loop flag from then on.
bool THPSimplePreLoad(int loop);
void THPSimpleStopLooping();
// Stops streaming: cancels the read in flight, empties the ring and the texture sets, and goes
// back to the first frame. The loop frame and flag stay.
bool THPSimpleLoadStop();
// 0 a frame decoded, 1 the decoder failed (or the frame was damaged), 2 no frame read yet.
int THPSimpleDecode();
// Draws the older set opaque and the newer over it at alpha (opacity alpha squared). Returns the
// older set's frame number, or -1 when nothing was drawn (fewer than two frames decoded).
int THPSimpleDrawCurrentFrame(int screenWidth, int screenHeight, int x, int y, int quadWidth, int quadHeight,
                              float alpha);
bool THPSimpleGetVideoInfo(THPVideoInfo* out);
bool THPSimpleSetLoopFrame(int frame);
bool THPSimpleIsPastLoopFrame();

// What the player holds, for its drawing and for tests.
const THPTextureSet& THPSimpleTextureSet(int index);  // 0 set A, 1 set B
int THPSimpleLastDecoded();                           // 1: set B received the last decode
bool THPSimpleIsOpen();
int THPSimpleLoopFrame();  // -1 when closed
bool THPSimpleHasDiscError();
int THPSimpleFrameCount();  // 0 when closed
