/*
 * Fills, loads and saves pictures while keeping one rule: pixels holds exactly width x height x 3
 * bytes. Load changes the picture only once decoding has succeeded, so a failed one leaves the old
 * picture and just sets the error; success clears it. The two stb macros put that library's code
 * here, and a program may define them in one source file only.
 */
#include "RgbPicture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// Negative sides become 0. The pixel count reads the stored sides, which must therefore stay
// declared before pixels.
RgbPicture::RgbPicture(int pictureWidth, int pictureHeight, const uint8_t rgb[3])
    : width(pictureWidth > 0 ? pictureWidth : 0), height(pictureHeight > 0 ? pictureHeight : 0),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = rgb[0];
        pixels[i + 1] = rgb[1];
        pixels[i + 2] = rgb[2];
    }
}

bool RgbPicture::Load(const std::string& path) {
    int loadedWidth = 0;
    int loadedHeight = 0;
    int channels = 0;
    stbi_uc* loaded = stbi_load(path.c_str(), &loadedWidth, &loadedHeight, &channels, 3);
    if (loaded == nullptr) {
        error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    width = loadedWidth;
    height = loadedHeight;
    pixels.assign(loaded,
                  loaded + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(loaded);
    error.clear();
    return true;
}

bool RgbPicture::SavePng(const std::string& path) {
    if (width == 0 || height == 0 ||
        stbi_write_png(path.c_str(), width, height, 3, pixels.data(), width * 3) == 0) {
        error = "cannot write " + path;
        return false;
    }
    error.clear();
    return true;
}
