/*
 * Roots file names under the Orvane subfolder of one temporary folder and leaves the file work to
 * TempFolder.
 */
#include "PluginFolder.h"

#include <filesystem>
#include <system_error>

PluginFolder::PluginFolder() {
    temp.MakeFolder("Orvane");
    hostPath = temp.File("CustomPluginVariables.JSON");
    // The record holds raw pointers into the strings of temp and hostPath, so those must stay
    // unchanged for as long as the environment is read.
    environment.mPath[0] = temp.Path().c_str();
    environment.mPath[1] = hostPath.c_str();
}

void PluginFolder::WriteFile(const std::string& name, const std::string& contents) const {
    temp.Write("Orvane/" + name, contents);
}

std::string PluginFolder::ReadFile(const std::string& name) const {
    return temp.Read("Orvane/" + name);
}

bool PluginFolder::HasFile(const std::string& name) const {
    return temp.Exists("Orvane/" + name);
}

std::string PluginFolder::FilePath(const std::string& name) const {
    return temp.File("Orvane/" + name);
}

bool PluginFolder::CopyLayout(const std::string& sourceFolder) const {
    namespace fs = std::filesystem;
    std::error_code failure;
    // Given an error code, copy reports failure instead of throwing; files copied before it stay.
    fs::copy(fs::path(sourceFolder), fs::path(temp.File("Orvane")),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, failure);
    return !failure;
}
