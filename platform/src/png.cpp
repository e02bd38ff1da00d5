// PNG writing for screenshots, tools and tests.
#include <png.h>

#include <cstring>

#include "platform/display.h"
#include "platform/log.h"

namespace plat {

bool WritePng(const std::string& path, const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    png_image image;
    // libpng's simplified interface needs the structure cleared and its version set before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The stride of width * 4 bytes means rows lie without gaps, top row first. The 0 asks for no
    // conversion to 8 bits, as the format already is 8 bits a channel.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, width * 4, nullptr)) {
        Error("moxolar: cannot write %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    return true;
}

}  // namespace plat
