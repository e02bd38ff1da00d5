// The THP streaming player (see ThpPlayer.h). Movie files are outside input: every size and
// offset the file gives is checked before it is used, and a bad one closes the movie (at open)
// or stops the stream (later), with a message.
#include "movie/ThpPlayer.h"

#include <cstring>
#include <memory>

#include "engine/core.h"
#include "engine/image.h"
#include "movie/ThpFormat.h"
#include "platform/disc.h"
#include "platform/jpeg.h"
#include "platform/log.h"

namespace {

// All state of the one stream. The read fields describe the next frame to fetch and decodeIndex
// the next one to decode; both indices go round the same ring. A buffer's valid flag hands it
// over: reading sets it, decoding clears it.
struct SimpleControl {
    uint8_t header[thp::kHeaderBytes] = {};
    uint8_t components[thp::kComponentRecordBytes] = {};
    THPVideoInfo video;
    uint8_t* decoderWork = nullptr;
    bool open = false;
    // Set while the stream runs. Clearing it keeps StartNextRead from issuing anything more.
    bool preLoaded = false;
    bool loop = false;
    int64_t readOffset = 0;
    bool discError = false;
    bool readInFlight = false;
    int decodeIndex = 0;
    int readIndex = 0;
    // Known only from the frame before, whose first word gives it, so frames have to be read in
    // order.
    uint32_t readSize = 0;
    int readFrame = 0;
    THPReadBuffer readBuffers[kTHPReadBuffers];
    THPTextureSet textureSets[2];
    // The set that received the latest picture; the next one goes to the other set.
    int lastDecoded = 0;
    int loopFrame = 0;
    int64_t loopOffset = 0;
    uint32_t loopSize = 0;
    bool bufferSet = false;  // the block was laid out for this movie

    // The header's words, checked at open.
    int frameCount = 0;
    uint32_t largestFrame = 0;
    uint32_t firstSize = 0;
    int64_t firstOffset = 0;
    int componentCount = 0;
};

SimpleControl g_control;
plat::DiscFile* g_file = nullptr;            // the open movie's file (made once)
plat::YuvFrameDecoder* g_decoder = nullptr;  // the decoder (made once, by THPSimpleInit)
bool g_initialized = false;
alignas(32) uint8_t g_workBuffer[thp::kHeaderReadBytes];

SimpleControl& C() { return g_control; }

uint32_t HeaderWord(int at) { return thp::ReadBig32(C().header + at); }

// Frame sizes the ring can hold: the frame's own words up to a read buffer.
uint32_t SmallestFrame() { return 8u + 4u * static_cast<uint32_t>(C().componentCount); }
// Widened to 64 bits before rounding, so a largest frame near the 32-bit limit cannot wrap to a
// tiny buffer. A largest frame of 1000 gives 1024.
uint64_t ReadBufferBytes() { return thp::RoundUp32(uint64_t{C().largestFrame}); }
bool FrameSizeFits(uint32_t size) { return size >= SmallestFrame() && size <= ReadBufferBytes(); }

void ReleaseTextureSets() {
    for (auto& set : C().textureSets) {
        eng::ReleaseRef(set.y);
        eng::ReleaseRef(set.u);
        eng::ReleaseRef(set.v);
        // A frame number of -1 marks a set without a picture, which THPSimpleDrawCurrentFrame
        // declines to draw.
        set.frameNumber = -1;
    }
}

// The U and V planes are half size each way, 320 by 240 for a 640 by 480 picture. On failure the
// images already made stay in the sets, and the caller has to release them.
bool MakeTextureSets() {
    const int w = static_cast<int>(C().video.width), h = static_cast<int>(C().video.height);
    for (auto& set : C().textureSets) {
        set.y = eng::Image::Create(w, h, eng::ImageFormat::Intensity8, nullptr);
        set.u = eng::Image::Create(w / 2, h / 2, eng::ImageFormat::Intensity8, nullptr);
        set.v = eng::Image::Create(w / 2, h / 2, eng::ImageFormat::Intensity8, nullptr);
        set.frameNumber = -1;
        if (!set.y || !set.u || !set.v) return false;
    }
    return true;
}

// Steps 2 to 5 of reading a frame into the ring, for the buffer at the read index. False when
// the frame announces a next size the ring cannot hold (the stream must stop).
bool FrameRead() {
    SimpleControl& c = C();
    THPReadBuffer& b = c.readBuffers[c.readIndex];
    b.frameNumber = c.readFrame;
    b.size = c.readSize;
    b.valid = true;
    ++c.readFrame;
    // This uses the size of the frame just read, so it must precede the next assignment. A
    // 3200-byte frame at offset 64 whose first word is 2880 leaves offset 3264 and size 2880.
    c.readOffset += c.readSize;
    c.readSize = thp::ReadBig32(b.data);
    c.readIndex = (c.readIndex + 1) % kTHPReadBuffers;
    // The counter already names the next frame here, and offset and size now belong to that frame,
    // so they can be kept as the place to wrap to.
    if (c.readFrame == c.loopFrame) {
        c.loopOffset = c.readOffset;
        c.loopSize = c.readSize;
    }
    // The next read trusts this size for its length, so one larger than a read buffer would
    // overrun the ring. The last frame's word is held to the same limits.
    if (!FrameSizeFits(c.readSize)) {
        plat::Error("moxolar: movie frame %d announces a next frame of %u bytes (%u to %u fit): streaming stops\n",
                    b.frameNumber, c.readSize, SmallestFrame(), static_cast<unsigned>(ReadBufferBytes()));
        return false;
    }
    return true;
}

void ReadDone(int64_t result, void* context);

// Starts the next read of the chain when its buffer is free (wrapping to the loop frame after
// the last frame when looping, ending the chain otherwise).
void StartNextRead() {
    SimpleControl& c = C();
    // A buffer still valid means the ring is full. The chain then simply ends, and THPSimpleDecode
    // starts it again once it has freed a buffer.
    if (c.readBuffers[c.readIndex].valid || c.discError || !c.preLoaded) return;
    if (c.readFrame > c.frameCount - 1) {
        if (!c.loop) return;
        c.readFrame = c.loopFrame;
        c.readOffset = c.loopOffset;
        c.readSize = c.loopSize;
    }
    // Raised before the call: a completion arriving early clears the flag, and setting it
    // afterwards would leave it wrongly raised.
    c.readInFlight = true;
    if (!g_file->ReadAsync(c.readBuffers[c.readIndex].data, c.readSize, c.readOffset, ReadDone, nullptr)) {
        c.readInFlight = false;
        c.discError = true;
    }
}

void ReadDone(int64_t result, void*) {
    SimpleControl& c = C();
    if (result == -1) {
        // The in-flight flag stays raised on this path, so decoding starts no further read;
        // THPSimpleLoadStop lowers it.
        c.discError = true;
        return;
    }
    if (result == -3) return;
    // Lowered before the chain goes on, because StartNextRead raises it again for the following
    // read.
    c.readInFlight = false;
    if (!FrameRead()) {
        c.discError = true;
        return;
    }
    StartNextRead();
}

// Reads the header words and the component records; false (after a message) when the file is
// not a movie this player can play.
bool ReadHeaders(const char* path) {
    SimpleControl& c = C();
    auto refuse = [path](const char* why) {
        plat::Error("moxolar: movie \"%s\" refused: %s\n", path, why);
        return false;
    };
    const int64_t fileSize = g_file->Size();
    if (g_file->ReadAt(g_workBuffer, thp::kHeaderReadBytes, 0) != thp::kHeaderReadBytes) return refuse("short header");
    std::memcpy(c.header, g_workBuffer, thp::kHeaderBytes);
    if (std::memcmp(c.header, "THP\0", 4) != 0) return refuse("not a THP file");
    if (HeaderWord(thp::kVersionAt) != thp::kVersion) return refuse("unknown version");

    const int64_t componentsAt = HeaderWord(thp::kComponentsAt);
    // 32 bytes are read although the record uses 20, so the file must hold at least 32 bytes from
    // this offset. The information records below follow the same rule.
    if (g_file->ReadAt(g_workBuffer, 32, componentsAt) != 32) return refuse("short component record");
    std::memcpy(c.components, g_workBuffer, thp::kComponentRecordBytes);
    const uint32_t count = thp::ReadBig32(c.components);
    // The record holds 16 types; a larger count would read past them.
    if (count < 1 || count > thp::kComponentSlots) return refuse("component count outside 1 to 16");
    int videos = 0;
    // Information records are packed one after another, and each type's length gives the next
    // position. With the component record at 64, a video record lies at 84 and an audio record
    // after it at 92.
    int64_t infoAt = componentsAt + thp::kComponentRecordBytes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t type = c.components[4 + i];
        if (g_file->ReadAt(g_workBuffer, 32, infoAt) != 32) return refuse("short component information");
        if (type == thp::kVideoComponent) {
            c.video.width = thp::ReadBig32(g_workBuffer);
            c.video.height = thp::ReadBig32(g_workBuffer + 4);
            infoAt += thp::kVideoInfoBytes;
            ++videos;
        } else if (type == thp::kAudioComponent) {
            infoAt += thp::kAudioInfoBytes;
        } else {
            return refuse("unknown component type");
        }
    }
    // There is one picture size and one pair of texture sets, so a second video component would
    // have nowhere to go.
    if (videos != 1) return refuse("not exactly one video component");
    const uint32_t w = c.video.width, h = c.video.height;
    // An odd width or height leaves the low bit set in the combined value. Even sides are needed
    // because the colour planes take exactly half of each.
    if (w < thp::kMinSide || h < thp::kMinSide || w > thp::kMaxSide || h > thp::kMaxSide || (w | h) & 1u)
        return refuse("picture size not even and 16 to 1024");

    // The component count and the largest frame must be stored before FrameSizeFits runs, as both
    // of its limits come from them. Two components make the smallest frame 16 bytes.
    c.componentCount = static_cast<int>(count);
    const uint32_t frames = HeaderWord(thp::kFrameCountAt);
    // The upper bound keeps the count positive when it becomes an int.
    if (frames < 1 || frames > 0x7fffffffu) return refuse("no frames");
    c.frameCount = static_cast<int>(frames);
    c.largestFrame = HeaderWord(thp::kLargestFrameAt);
    c.firstSize = HeaderWord(thp::kFirstFrameSizeAt);
    c.firstOffset = HeaderWord(thp::kFirstFrameAt);
    if (!FrameSizeFits(c.firstSize)) return refuse("first frame size outside the largest frame");
    if (c.firstOffset + c.firstSize > fileSize) return refuse("first frame outside the file");
    return true;
}

// The first frame's place, with the ring, the texture sets and the error cleared.
void Rewind() {
    SimpleControl& c = C();
    // Only the flags are cleared. The buffers keep their memory, so the same movie can be
    // preloaded again without another THPSimpleSetBuffer.
    for (auto& b : c.readBuffers) b.valid = false;
    for (auto& s : c.textureSets) s.frameNumber = -1;
    c.readOffset = c.firstOffset;
    c.readSize = c.firstSize;
    c.readIndex = c.readFrame = c.decodeIndex = 0;
    c.discError = false;
}

// Decodes straight into the set's own images. The frame number is written only on success, so
// after a failure the set still carries its earlier number.
bool VideoDecode(const uint8_t* data, uint32_t size, THPTextureSet& set, int frameNumber) {
    const SimpleControl& c = C();
    if (!g_decoder->Decode(data, size, static_cast<int>(c.video.width), static_cast<int>(c.video.height),
                           set.y->MutablePixels(), set.u->MutablePixels(), set.v->MutablePixels()))
        return false;
    set.y->MarkChanged();
    set.u->MarkChanged();
    set.v->MarkChanged();
    set.frameNumber = frameNumber;
    return true;
}

}  // namespace

bool THPSimpleInit() {
    if (g_file) {
        g_file->Close();  // drops any read still under way
    } else {
        g_file = new plat::DiscFile;  // lives for the run, like the player's state
    }
    // The images have to be released before the state is overwritten, since the assignment below
    // would lose the only pointers to them here.
    ReleaseTextureSets();
    C() = SimpleControl{};
    if (!g_decoder) g_decoder = new plat::YuvFrameDecoder;
    g_initialized = g_decoder->Ready();
    return g_initialized;
}

// Takes one movie at a time and refuses while another is open. A failure after the file opened
// releases the images and closes the file, so a later open starts afresh. Buffers are not laid out
// yet: THPSimpleSetBuffer and then THPSimplePreLoad must follow.
bool THPSimpleOpen(const char* path) {
    if (!g_initialized || C().open || !path) return false;
    SimpleControl& c = C();
    c.video = THPVideoInfo{};
    if (!g_file->Open(path, "rb")) return false;
    if (!ReadHeaders(path) || !MakeTextureSets()) {
        ReleaseTextureSets();
        g_file->Close();
        c.video = THPVideoInfo{};
        return false;
    }
    Rewind();
    c.preLoaded = c.loop = false;
    c.readInFlight = false;
    c.bufferSet = false;
    c.loopFrame = 0;
    // FrameRead compares its counter only after raising it, so it never records frame 0. Loop
    // frame 0 therefore needs its place set here.
    c.loopOffset = c.firstOffset;
    c.loopSize = c.firstSize;
    c.open = true;
    return true;
}

bool THPSimpleClose() {
    SimpleControl& c = C();
    // THPSimpleLoadStop must run first; otherwise the file would close and the images go while the
    // stream still uses them.
    if (!c.open || c.preLoaded || c.readInFlight) return false;
    c.open = false;
    c.bufferSet = false;
    g_file->Close();
    ReleaseTextureSets();
    return true;
}

uint64_t THPSimpleCalcNeedMemory() {
    const SimpleControl& c = C();
    if (!c.open) return 0;
    // A 640 by 480 movie with a largest frame of 32768 bytes needs 327680 for the ring, 921600 for
    // the planes and 4096 for the decoder, 1253376 in all.
    return thp::NeedMemory(c.video.width, c.video.height, c.largestFrame);
}

bool THPSimpleSetBuffer(void* block, uint64_t blockBytes) {
    SimpleControl& c = C();
    // True here means only that nothing was found too large. No layout is made, and an open movie
    // that has none is turned away by THPSimplePreLoad.
    if (!c.open || c.preLoaded || !block) return true;
    const uint64_t need = THPSimpleCalcNeedMemory();
    if (need > blockBytes) {
        plat::Error("moxolar: movie needs %llu bytes of the player's %llu: not played\n",
                    static_cast<unsigned long long>(need), static_cast<unsigned long long>(blockBytes));
        c.bufferSet = false;
        return false;
    }
    // Set A's and set B's planes come first (the decoder writes the sets' own images), then the
    // ring, then the decoder's work area.
    const uint64_t plane = thp::RoundUp32(uint64_t{c.video.width} * c.video.height);
    const uint64_t quarter = thp::RoundUp32(uint64_t{c.video.width} * c.video.height / 4);
    // For 640 by 480 the planes take 2 * (307200 + 2 * 76800) = 921600 bytes, so the ring starts
    // there. With 32768-byte buffers the work area follows at 1249280.
    uint8_t* p = static_cast<uint8_t*>(block) + 2 * (plane + 2 * quarter);
    for (auto& b : c.readBuffers) {
        b.data = p;
        b.valid = false;
        p += ReadBufferBytes();
    }
    c.decoderWork = p;
    c.bufferSet = true;
    return true;
}

// Fills the ring with blocking reads, or reads the whole movie when it is shorter than the ring.
// No asynchronous read starts here; the first successful THPSimpleDecode begins the chain. On
// failure preLoaded stays false, so the chain cannot start.
bool THPSimplePreLoad(int loop) {
    SimpleControl& c = C();
    if (!c.open || c.preLoaded || !c.bufferSet) return false;
    const int frames = c.frameCount < kTHPReadBuffers ? c.frameCount : kTHPReadBuffers;
    for (int i = 0; i < frames; ++i) {
        // Each pass reads the next frame, because FrameRead moves the buffer index, offset and
        // size on. A short read counts as a failure.
        if (g_file->ReadAt(c.readBuffers[c.readIndex].data, c.readSize, c.readOffset) != int64_t{c.readSize} ||
            !FrameRead()) {
            c.discError = true;
            return false;
        }
    }
    c.loop = loop != 0;
    c.preLoaded = true;
    return true;
}

// Takes effect when reading reaches the last frame. Frames already read beyond a wrap are still
// decoded.
void THPSimpleStopLooping() { C().loop = false; }

bool THPSimpleLoadStop() {
    SimpleControl& c = C();
    if (!c.open) return false;
    // Cleared before the cancel, so a completion that slips in between finds the stream stopped
    // and issues no new read.
    c.preLoaded = false;
    if (c.readInFlight) {
        g_file->CancelReads();
        c.readInFlight = false;
    }
    Rewind();
    return true;
}

// Returns 0 for a decoded frame, 1 for a frame that failed and 2 when no movie is open or no frame
// is ready.
int THPSimpleDecode() {
    SimpleControl& c = C();
    if (!c.open) return 2;
    THPReadBuffer& b = c.readBuffers[c.decodeIndex];
    if (!b.valid) return 2;
    // The frame's component sizes must fit the frame read.
    const uint32_t count = static_cast<uint32_t>(c.componentCount);
    // Summed in 64 bits so that huge sizes cannot wrap and pass the check. Two components of 3000
    // and 180 bytes end at 16 + 3180 = 3196, which fits a 3200-byte frame.
    uint64_t end = 8 + 4 * uint64_t{count};
    for (uint32_t i = 0; i < count; ++i) end += thp::ReadBig32(b.data + 8 + 4 * i);
    if (end > b.size) {
        plat::Error("moxolar: movie frame %d holds components larger than the frame: streaming stops\n", b.frameNumber);
        // The error flag stops further reads, while frames already in the ring can still be
        // decoded.
        c.discError = true;
        b.valid = false;
        c.decodeIndex = (c.decodeIndex + 1) % kTHPReadBuffers;
        return 1;
    }
    const uint8_t* data = b.data + 8 + 4 * count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size = thp::ReadBig32(b.data + 8 + 4 * i);
        if (c.components[4 + i] == thp::kVideoComponent) {
            THPTextureSet* target;
            // The picture goes to the set not written last, so the previous picture survives as
            // the older one for drawing.
            if (c.lastDecoded == 1) {
                target = &c.textureSets[0];
                c.lastDecoded = 0;
            } else {
                target = &c.textureSets[1];
                c.lastDecoded = 1;
            }
            if (!VideoDecode(data, size, *target, b.frameNumber)) return 1;
        }
        // Audio data is stepped over too, so a video component behind it is still found.
        data += size;
    }
    // Freed before the read is started: with a full ring, this is the very buffer the next read
    // needs.
    b.valid = false;
    c.decodeIndex = (c.decodeIndex + 1) % kTHPReadBuffers;
    {
        plat::ReadDeliveryMask masked;  // no completion may start a second read meanwhile
        // A read already in flight continues the chain from ReadDone. A second one would aim at
        // the same buffer, because the read index moves only on completion.
        if (!c.readInFlight) StartNextRead();
    }
    return 0;
}

bool THPSimpleGetVideoInfo(THPVideoInfo* out) {
    if (!C().open || !out) return false;
    *out = C().video;
    return true;
}

bool THPSimpleSetLoopFrame(int frame) {
    SimpleControl& c = C();
    if (!c.open) return false;
    // A frame outside the movie is ignored and the earlier loop frame stays; the result still says
    // true, as it reports only that a movie is open.
    if (frame >= 0 && frame < c.frameCount) c.loopFrame = frame;
    return true;
}

bool THPSimpleIsPastLoopFrame() {
    const SimpleControl& c = C();
    // Only set 0 is consulted, and it receives every other picture. If it holds the odd frames,
    // loop frame 10 counts as passed once frame 11 is decoded. An empty set's -1 never passes.
    return c.open && c.loopFrame <= c.textureSets[0].frameNumber;
}

const THPTextureSet& THPSimpleTextureSet(int index) { return C().textureSets[index == 0 ? 0 : 1]; }
int THPSimpleLastDecoded() { return C().lastDecoded; }
bool THPSimpleIsOpen() { return C().open; }
int THPSimpleLoopFrame() { return C().open ? C().loopFrame : -1; }
bool THPSimpleHasDiscError() { return C().discError; }
int THPSimpleFrameCount() { return C().open ? C().frameCount : 0; }
