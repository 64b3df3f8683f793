#pragma once
// The stand-in's PNG and JPEG decoding, through libpng and libjpeg-turbo: maintained and
// continuously fuzzed, so that bytes from a file or the network cannot make the decoder
// write past its buffers. Each call fails rather than make up a cut-short picture.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

struct PictureSize {
    int width = 0;
    int height = 0;
    bool alpha = false;
};

// The header alone, read byte by byte from the file's own fields.
bool ReadPngSize(const uint8_t* data, std::size_t size, PictureSize& picture);
bool ReadJpegSize(const uint8_t* data, std::size_t size, PictureSize& picture);

// The whole picture as 8-bit RGBA rows, top row first.
bool DecodePng(const uint8_t* data, std::size_t size, PictureSize& picture,
               std::vector<uint8_t>& rgba);
bool DecodeJpeg(const uint8_t* data, std::size_t size, PictureSize& picture,
                std::vector<uint8_t>& rgba);

} // namespace standin
