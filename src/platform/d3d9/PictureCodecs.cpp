#include "d3d9/PictureCodecs.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace standin {

namespace {

// libjpeg reports a fault by calling error_exit, which must not return: it jumps back to
// the call that started the work. Nothing with a destructor lives between the two.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->back, 1);
}

void JpegQuiet(j_common_ptr) {}

// A warning (data missing or past what the header says) fails the load at once, rather
// than after the decoder has made up the rest of a picture that may claim any size.
void JpegWarning(j_common_ptr info, int level) {
    if (level < 0) {
        JpegFail(info);
    }
}

uint32_t ReadBig32(const uint8_t* bytes) {
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// A warning (a file cut short, data past what its header says) fails the load, as the real
// loader does.
bool ReadJpeg(const uint8_t* data, std::size_t size, PictureSize& picture,
              std::vector<uint8_t>& rgba) {
    if (data == nullptr || size == 0 || size > ULONG_MAX) {
        return false;
    }
    jpeg_decompress_struct info = {};
    JpegErrors errors = {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFail;
    errors.manager.output_message = JpegQuiet;
    errors.manager.emit_message = JpegWarning;
    if (setjmp(errors.back) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
        info.image_height == 0 || info.image_width > INT_MAX || info.image_height > INT_MAX) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.width = static_cast<int>(info.image_width);
    picture.height = static_cast<int>(info.image_height);
    picture.alpha = false;
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    rgba.assign(stride * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgba.data() + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            break;
        }
    }
    const bool whole = info.output_scanline == info.output_height &&
                       static_cast<int>(info.output_width) == picture.width &&
                       static_cast<int>(info.output_height) == picture.height;
    if (whole) {
        jpeg_finish_decompress(&info);
    }
    const bool clean = whole && errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return clean;
}

bool BeginPng(const uint8_t* data, std::size_t size, png_image& image, PictureSize& picture) {
    image = {};
    image.version = PNG_IMAGE_VERSION;
    if (data == nullptr || size == 0 || png_image_begin_read_from_memory(&image, data, size) == 0) {
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > INT_MAX || image.height > INT_MAX) {
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    return true;
}

} // namespace

bool ReadPngSize(const uint8_t* data, std::size_t size, PictureSize& picture) {
    // The IHDR chunk, as the header says it: the size is the picture's own even when the
    // rest of the file cannot hold it (the load then fails).
    constexpr std::size_t kHeaderEnd = 26;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data == nullptr || size < kHeaderEnd || std::memcmp(data, kSignature, 8) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        return false;
    }
    const uint32_t width = ReadBig32(data + 16);
    const uint32_t height = ReadBig32(data + 20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) {
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    const uint8_t colorType = data[25];
    picture.alpha = colorType == 4 || colorType == 6;
    return true;
}

bool DecodePng(const uint8_t* data, std::size_t size, PictureSize& picture,
               std::vector<uint8_t>& rgba) {
    png_image image;
    if (!BeginPng(data, size, image, picture)) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    try {
        rgba.assign(PNG_IMAGE_SIZE(image), 0);
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    // Frees the image's state whatever the outcome.
    return png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
}

bool ReadJpegSize(const uint8_t* data, std::size_t size, PictureSize& picture) {
    // The markers up to the first frame header, each segment inside the bytes.
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return false;
    }
    std::size_t position = 2;
    while (position + 4 <= size) {
        if (data[position] != 0xFF) {
            return false;
        }
        const uint8_t marker = data[position + 1];
        if (marker == 0xFF) {
            ++position; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            position += 2; // no length
            continue;
        }
        const std::size_t length =
            (static_cast<std::size_t>(data[position + 2]) << 8) | data[position + 3];
        if (length < 2) {
            return false;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || position + 9 > size) {
                return false;
            }
            picture.height = (data[position + 5] << 8) | data[position + 6];
            picture.width = (data[position + 7] << 8) | data[position + 8];
            picture.alpha = false;
            return picture.width > 0 && picture.height > 0;
        }
        position += 2 + length;
    }
    return false;
}

bool DecodeJpeg(const uint8_t* data, std::size_t size, PictureSize& picture,
                std::vector<uint8_t>& rgba) {
    return ReadJpeg(data, size, picture, rgba);
}

} // namespace standin
