// Images on the CPU side; renderers upload them when they first draw with them.
#include "engine/image.h"

#include <cstring>

#include "platform/log.h"

namespace eng {
namespace {
// Holds images in main memory and turns their texels into RGBA bytes. Create checks the size,
// fills the pixel store and, for indexed images, makes a starting colour table that SetColourTable
// can replace; TexelRgba and ExpandRgba read both. GPU names are freed through one process-wide
// hook, and while none is set ReleaseGpuSlot only clears the slot.
GpuReleaseFn g_gpuRelease = nullptr;
}

void SetGpuReleaseHook(GpuReleaseFn fn) { g_gpuRelease = fn; }

// The slot is cleared afterwards, so a second call finds zero names and skips the hook.
void ReleaseGpuSlot(GpuSlot& slot) {
    if ((slot.name != 0 || slot.name2 != 0 || slot.name3 != 0) && g_gpuRelease != nullptr) g_gpuRelease(slot);
    slot = GpuSlot{};
}

ENG_DEFINE_KIND(Image, Object, "Image")

Image::Image() : Object(StaticKind()) {}

// gpu is left out of this list: with shared names, both destructors would release them.
Image::Image(const Image& o)
    : Object(o),
      name_(o.name_),
      width_(o.width_),
      height_(o.height_),
      format_(o.format_),
      pixels_(o.pixels_),
      clut_(o.clut_) {}

Image::~Image() { ReleaseGpuSlot(gpu); }

Image* Image::Create(int width, int height, ImageFormat format, const void* pixels) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        plat::Error("engine: image size %dx%d refused\n", width, height);
        return nullptr;
    }
    Image* img = new Image();
    img->width_ = width;
    img->height_ = height;
    img->format_ = format;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(img->BytesPerTexel());
    img->pixels_.assign(bytes, 0);
    if (pixels != nullptr) std::memcpy(img->pixels_.data(), pixels, bytes);
    if (format == ImageFormat::Indexed8) {
        img->clut_.resize(256);
        // White with the index as alpha: entry 128 is 0xFFFFFF80, which TexelRgba reads as 255,
        // 255, 255, 128.
        for (int i = 0; i < 256; ++i) img->clut_[static_cast<size_t>(i)] = 0xFFFFFF00u | static_cast<uint32_t>(i);
    }
    return img;
}

void Image::SetColourTable(const uint32_t* words, int count) {
    // The table keeps 256 entries whatever the count, so a one-byte index cannot run past it;
    // entries not supplied stay 0.
    clut_.assign(256, 0);
    if (words != nullptr)
        for (int i = 0; i < count && i < 256; ++i) clut_[static_cast<size_t>(i)] = words[i];
    MarkChanged();
}

// Coordinates outside the image take the nearest edge texel: x = -3 reads column 0.
void Image::TexelRgba(int x, int y, uint8_t out[4]) const {
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x >= width_) x = width_ - 1;
    if (y >= height_) y = height_ - 1;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    switch (format_) {
        case ImageFormat::RGBA8888: std::memcpy(out, &pixels_[i * 4], 4); break;
        case ImageFormat::Indexed8: {
            uint32_t w = clut_.empty() ? 0 : clut_[pixels_[i]];
            out[0] = static_cast<uint8_t>(w >> 24);
            out[1] = static_cast<uint8_t>(w >> 16);
            out[2] = static_cast<uint8_t>(w >> 8);
            out[3] = static_cast<uint8_t>(w);
            break;
        }
        case ImageFormat::Intensity8: out[0] = out[1] = out[2] = out[3] = pixels_[i]; break;
    }
}

void Image::ExpandRgba(std::vector<uint8_t>& out) const {
    out.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (format_ == ImageFormat::RGBA8888) {
        std::memcpy(out.data(), pixels_.data(), out.size());
        return;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            TexelRgba(x, y, &out[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4]);
}

}  // namespace eng
