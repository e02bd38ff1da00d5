// Images: RGBA, 8-bit indexed with a colour table, and 8-bit intensity (movie planes).
// Pixels are stored bottom row first, so texture coordinate v = 0 samples the bottom row and
// v = 1 the top. Images live on the CPU; a renderer uploads one on the main thread the first
// time it draws with it (and again after MarkChanged), so images made on a loader thread are
// never touched by GL there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core.h"

namespace eng {

// Renderer bookkeeping kept inside resources (GL names and the uploaded version); zero until
// a renderer uploads the resource. Only renderers touch it.
struct GpuSlot {
    uint32_t name = 0;   // texture or buffer
    uint32_t name2 = 0;  // second buffer or vertex array
    uint32_t name3 = 0;  // a vertex array's bound index buffer; a texture's upload serial
    uint64_t version = ~0ull;  // the resource version last uploaded
    uint64_t context = 0;      // the GL context the names belong to (plat::GlContextGeneration)
};
// Installed by the GL renderer: frees a slot's GL names (deferred to the main thread when
// called elsewhere). Resources call it from their destructors.
using GpuReleaseFn = void (*)(GpuSlot& slot);
void SetGpuReleaseHook(GpuReleaseFn fn);
void ReleaseGpuSlot(GpuSlot& slot);

enum class ImageFormat {
    RGBA8888,    // 4 bytes a texel: red, green, blue, alpha
    Indexed8,    // 1 byte a texel, an index into the 256-entry colour table
    Intensity8,  // 1 byte a texel, sampled as (i, i, i, i) - the movie's Y, U and V planes
};

class Image : public Object {
    ENG_OBJECT(Image)
public:
    // A new image of the size and format; pixels (bottom row first, width*height texels, may be
    // null for black) are copied. Null with a message for a size outside 1..4096.
    static Image* Create(int width, int height, ImageFormat format, const void* pixels);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    ImageFormat Format() const { return format_; }
    int BytesPerTexel() const { return format_ == ImageFormat::RGBA8888 ? 4 : 1; }

    const uint8_t* Pixels() const { return pixels_.data(); }
    uint8_t* MutablePixels() { return pixels_.data(); }  // call MarkChanged after writing
    size_t PixelBytes() const { return pixels_.size(); }

    // The colour table of an indexed image: 256 words 0xRRGGBBAA (red in the top byte).
    void SetColourTable(const uint32_t* words, int count = 256);
    const uint32_t* ColourTable() const { return clut_.data(); }

    // The texel at (x, y), counted from the bottom-left, as RGBA (the table applied).
    void TexelRgba(int x, int y, uint8_t out[4]) const;
    // The whole image as RGBA, bottom row first (the colour table applied).
    void ExpandRgba(std::vector<uint8_t>& out) const;

    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }
    mutable GpuSlot gpu;

protected:
    Image();
    Image(const Image& o);
    ~Image() override;

private:
    std::string name_;
    int width_ = 0, height_ = 0;
    ImageFormat format_ = ImageFormat::RGBA8888;
    std::vector<uint8_t> pixels_;
    std::vector<uint32_t> clut_;
    uint64_t version_ = 1;
};

}  // namespace eng
