#include "PluginFolder.h"

PluginFolder::PluginFolder() {
    temp.MakeFolder("Orvane");
    hostPath = temp.File("CustomPluginVariables.JSON");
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
