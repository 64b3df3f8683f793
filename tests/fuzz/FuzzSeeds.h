#pragma once
// The seeds a fuzz target writes to start its corpus, when ORVANE_FUZZ_WRITE_SEEDS names a
// folder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using SeedFiles = std::vector<std::pair<const char*, std::vector<uint8_t>>>;

// Each seed as a file of its name in the folder, made when missing.
void WriteSeedFiles(const std::string& folder, const SeedFiles& seeds);

// When ORVANE_FUZZ_WRITE_SEEDS names a folder, writeSeeds(folder) and the process ends;
// otherwise nothing.
void WriteSeedsWhenAsked(void (*writeSeeds)(const std::string& folder));
