#pragma once
// Small picture files written by the tests, so loads go through the real decoding.

#include <cstdint>
#include <string>

// A 24-bit BMP of the given size, every pixel one colour (bottom-up rows, padded to 4).
std::string Bitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue);
