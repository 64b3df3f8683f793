/*
 * Makes a uniquely named folder for one object's lifetime and does file work inside it. Relative
 * names are joined to the root by File, which neither checks nor creates what it names.
 */
#include "TempFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // Test processes start side by side: a name taken by another process is never shared,
    // since only the process whose create_directory made the folder keeps it.
    static std::atomic<unsigned> counter{0};
    static const auto processTag = std::random_device{}();
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        const fs::path folder = base / ("orvane-test-" + std::to_string(processTag) + "-" +
                                        std::to_string(stamp) + "-" +
                                        std::to_string(counter++));
        // False means the folder already exists, so the loop tries again with a new counter value;
        // other failures throw out of the constructor.
        if (fs::create_directory(folder)) {
            path = folder.generic_string();
            return;
        }
    }
}

TempFolder::~TempFolder() {
    // The error code keeps a failed removal from throwing out of the destructor, which would end
    // the process.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string TempFolder::File(const std::string& relative) const {
    return path + "/" + relative;
}

void TempFolder::Write(const std::string& relative, const std::string& contents) const {
    const fs::path file = File(relative);
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends as given; text mode on Windows would write "\n" as "\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string TempFolder::Read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string, so Exists is what tells a missing
    // file from an empty one.
    std::ifstream in(File(relative), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool TempFolder::Exists(const std::string& relative) const {
    return fs::exists(File(relative));
}

void TempFolder::MakeFolder(const std::string& relative) const {
    fs::create_directories(File(relative));
}

void TempFolder::Remove(const std::string& relative) const {
    std::error_code ignored;
    fs::remove_all(File(relative), ignored);
}
