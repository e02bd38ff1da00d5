// Movie frames through TurboJPEG, the same for both backends.
#include "platform/jpeg.h"

#include <turbojpeg.h>

#include <climits>

#include "platform/log.h"

namespace plat {

// A failed tjInitDecompress leaves handle_ null. The object stays usable, and Decode then returns
// false for each frame.
YuvFrameDecoder::YuvFrameDecoder() : handle_(tjInitDecompress()) {
    if (!handle_) Error("moxolar: cannot start the movie frame decoder: %s\n", tjGetErrorStr());
}

YuvFrameDecoder::~YuvFrameDecoder() {
    if (handle_) tjDestroy(handle_);
}

bool YuvFrameDecoder::Decode(const void* data, size_t bytes, int width, int height, uint8_t* y, uint8_t* u,
                             uint8_t* v) {
    // quiet_ lets only the first failure of a run be reported. The next good frame clears it, so a
    // later failure is reported again.
    auto fail = [this](const char* why) {
        if (!quiet_) Error("moxolar: movie frame not decoded: %s\n", why);
        quiet_ = true;
        return false;
    };
    if (!handle_) return fail("no decoder");
    // TurboJPEG takes the size as unsigned long, which is 32 bits wide on some platforms, hence
    // the ULONG_MAX test before the casts.
    if (!data || !y || !u || !v || width < 2 || height < 2 || bytes == 0 || bytes > ULONG_MAX)
        return fail("no picture");
    auto* jpeg = static_cast<const unsigned char*>(data);
    int w = 0, h = 0, subsamp = -1, colourspace = -1;
    if (tjDecompressHeader3(handle_, jpeg, static_cast<unsigned long>(bytes), &w, &h, &subsamp, &colourspace) != 0)
        return fail(tjGetErrorStr2(handle_));
    if (w != width || h != height) return fail("picture size differs from the movie's");
    if (subsamp != TJSAMP_420 || colourspace != TJCS_YCbCr) return fail("picture is not three components at 4:2:0");
    // Rows bottom first: each plane starts at its last row and steps back.
    const int cw = width / 2, ch = height / 2;
    // For 640x480, y starts at 479 * 640 = 306560 and steps by -640; u and v start at 239 * 320 =
    // 76480 and step by -320.
    unsigned char* planes[3] = {y + static_cast<ptrdiff_t>(height - 1) * width, u + static_cast<ptrdiff_t>(ch - 1) * cw,
                                v + static_cast<ptrdiff_t>(ch - 1) * cw};
    int strides[3] = {-width, -cw, -cw};
    // A warning still leaves a decoded picture in the planes, so only other errors reject the
    // frame.
    if (tjDecompressToYUVPlanes(handle_, jpeg, static_cast<unsigned long>(bytes), planes, width, strides, height, 0) !=
            0 &&
        tjGetErrorCode(handle_) != TJERR_WARNING)
        return fail(tjGetErrorStr2(handle_));
    quiet_ = false;
    return true;
}

}  // namespace plat
