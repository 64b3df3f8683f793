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
