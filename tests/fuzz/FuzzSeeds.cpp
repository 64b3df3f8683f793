/*
 * A target calls WriteSeedsWhenAsked first in its initialiser; the target's callback builds the
 * seeds and hands them to WriteSeedFiles.
 */
#include "FuzzSeeds.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

void WriteSeedFiles(const std::string& folder, const SeedFiles& seeds) {
    std::filesystem::create_directories(folder);
    for (const auto& seed : seeds) {
        // Binary mode keeps the bytes exact; a file already there is overwritten.
        std::ofstream out(folder + "/" + seed.first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.second.data()),
                  static_cast<std::streamsize>(seed.second.size()));
    }
}

void WriteSeedsWhenAsked(void (*writeSeeds)(const std::string& folder)) {
    if (const char* folder = std::getenv("ORVANE_FUZZ_WRITE_SEEDS")) {
        writeSeeds(folder);
        std::exit(0);
    }
}
