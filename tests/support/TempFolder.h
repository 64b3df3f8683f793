#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it
// when the fixture goes. Paths come back with '/' separators.

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path; }
    // Path of a file or folder inside, given relative with '/'.
    std::string File(const std::string& relative) const;
    // Writes a file (creating the folders on the way) with exactly these bytes.
    void Write(const std::string& relative, const std::string& contents) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    void MakeFolder(const std::string& relative) const;
    void Remove(const std::string& relative) const;

private:
    std::string path;
};
