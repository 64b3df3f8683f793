/*
 * Builds an uncompressed BMP in memory: 54 header bytes, then the pixel rows.
 */
#include "TestPictures.h"

std::string Bitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    // Rounds the row up to a multiple of 4 bytes: width 3 needs 9 bytes and takes 12, while width
    // 4 needs exactly 12.
    const int rowSize = (width * 3 + 3) / 4 * 4;
    const int dataSize = rowSize * height;
    std::string file(54 + dataSize, '\0');
    auto put32 = [&](int offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            file[offset + i] = static_cast<char>(value >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, static_cast<uint32_t>(dataSize));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int at = 54 + y * rowSize + x * 3;
            // BMP stores a pixel as blue, green, red; the row padding keeps its initial zeros.
            file[at] = static_cast<char>(blue);
            file[at + 1] = static_cast<char>(green);
            file[at + 2] = static_cast<char>(red);
        }
    }
    return file;
}
