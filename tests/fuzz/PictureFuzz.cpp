// Fuzz target: every input is a picture file's bytes, loaded as the plugin loads its
// layout's pictures (from a file) and the console's radar (from memory, after its header
// check), on the stand-in's device, then drawn once.
//
// ORVANE_FUZZ_WRITE_SEEDS=<folder> writes seeds (one small picture of each kind the loader
// reads) into the folder and ends; the corpus in tests/fuzz/corpus/picture was started so,
// beside the hostile pictures the decoders once failed on.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FuzzSeeds.h"
#include "TestPictures.h"
#include "core/ui/Sprite.h"
#include "d3d9/StandInDevice.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <jpeglib.h>

namespace {

IDirect3DDevice9* device = nullptr;
std::string picturePath;

void Append(void* context, void* data, int size) {
    auto& bytes = *static_cast<std::string*>(context);
    bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A 6 x 4 picture with a colour per pixel and some see-through pixels.
std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6 * 4; ++i) {
        rgba.push_back(static_cast<uint8_t>(i * 37));
        rgba.push_back(static_cast<uint8_t>(255 - i * 11));
        rgba.push_back(static_cast<uint8_t>(i * 5));
        rgba.push_back(i % 5 == 0 ? 0 : 255);
    }
    return rgba;
}

// Through libjpeg itself: stb_image_write's JPEG encoder shifts negative values.
std::string Jpeg(const std::vector<uint8_t>& rgba, int width, int height) {
    jpeg_compress_struct info = {};
    jpeg_error_mgr errors = {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgba.data()) + info.next_scanline * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

void WriteSeeds(const std::string& folder) {
    const std::vector<uint8_t> rgba = Pixels();
    std::string png;
    const std::string jpeg = Jpeg(rgba, 6, 4);
    std::string tga;
    stbi_write_png_to_func(Append, &png, 6, 4, 4, rgba.data(), 6 * 4);
    stbi_write_tga_to_func(Append, &tga, 6, 4, 4, rgba.data());
    const auto bytes = [](const std::string& file) {
        return std::vector<uint8_t>(file.begin(), file.end());
    };
    WriteSeedFiles(folder, {
                               {"picture.png", bytes(png)},
                               {"picture.jpg", bytes(jpeg)},
                               {"picture.tga", bytes(tga)},
                               {"picture.bmp", bytes(Bitmap(6, 4, 200, 40, 60))},
                           });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(WriteSeeds);
    device = standin::CreateDevice(64, 48);
    picturePath = (std::filesystem::temp_directory_path() /
                   ("orvane-fuzz-picture-" + std::to_string(getpid()) + ".png"))
                      .string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto count = static_cast<uint32_t>(size);
    // A header may claim any size, and a run-length file fills it from a few bytes: the
    // decoders are held to pictures of a layout's sizes, so each input takes milliseconds.
    constexpr uint64_t kMostPixels = 1u << 20;
    D3DXIMAGE_INFO info = {};
    if (FAILED(D3DXGetImageInfoFromFileInMemory(data, count, &info)) ||
        static_cast<uint64_t>(info.Width) * info.Height > kMostPixels) {
        return 0;
    }
    {
        orvane::Sprite radar;
        if (orvane::Sprite::AcceptsMemoryPicture(data, count)) {
            radar.LoadFromMemory(device, data, count);
        }
        if (radar.loaded) {
            radar.Draw(0xFFFFFFFF);
        }
    }
    {
        std::ofstream(picturePath, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        orvane::Sprite picture;
        if (picture.LoadFromFile(device, picturePath.c_str())) {
            picture.Draw(0xFFFFFFFF);
        }
    }
    return 0;
}
