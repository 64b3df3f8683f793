#pragma once
// A simulation folder for tests: <temp>/Orvane/ with the settings and layout files a
// case writes, and the environment record that points the plugin at it.

#include <string>

#include "HostRecords.h"
#include "TempFolder.h"

class PluginFolder {
public:
    PluginFolder();

    // Writes <temp>/Orvane/<name>.
    void WriteFile(const std::string& name, const std::string& contents) const;
    std::string ReadFile(const std::string& name) const;
    bool HasFile(const std::string& name) const;
    // The path of <temp>/Orvane/<name>.
    std::string FilePath(const std::string& name) const;
    // Copies a layout folder (a sample's, given by the target that knows where the samples
    // are) into <temp>/Orvane/ with its subfolders, over files of the same name; false when
    // any of it could not be copied.
    bool CopyLayout(const std::string& sourceFolder) const;

    // An environment whose path 1 is a file in the simulation folder (the host's own
    // options file), as the host gives it.
    const EnvironmentInfoV01& Environment() const { return environment; }
    const std::string& HostPath() const { return hostPath; }
    const std::string& Root() const { return temp.Path(); }

private:
    TempFolder temp;
    std::string hostPath;
    EnvironmentInfoV01 environment = {};
};
