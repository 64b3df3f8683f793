#pragma once
// A picture of 8-bit red, green and blue pixels, row by row from the top, read from and
// written to PNG files: what the Linux programs that compare and show saved frames work on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RgbPicture {
public:
    RgbPicture() = default;
    // width x height pixels, all of one colour.
    RgbPicture(int width, int height, const uint8_t rgb[3]);

    // Any picture file stb_image reads (alpha dropped); false with Error() otherwise.
    bool Load(const std::string& path);
    bool SavePng(const std::string& path);
    const std::string& Error() const { return error; }

    int Width() const { return width; }
    int Height() const { return height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // The pixel's three channels; x and y must be inside.
    const uint8_t* At(int x, int y) const { return &pixels[Offset(x, y)]; }
    uint8_t* At(int x, int y) { return &pixels[Offset(x, y)]; }

private:
    std::size_t Offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               3;
    }

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string error;
};
