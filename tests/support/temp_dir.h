// A fresh folder for one test, made the working folder while the test runs. CTest runs the
// tests of a program side by side, and models rewrite their dumps in the working folder, so a
// test that writes or reads files by bare name works in one of these.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file in the folder (binary, exactly these bytes).
    void write(const std::string& name, const std::string& bytes) const;
    // The whole content of a file in the folder, or "" when it does not exist.
    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// The names of the entries of a folder, sorted.
std::vector<std::string> fileNamesIn(const std::filesystem::path& folder);

// A fixture file of the source tree, by its path below the repository's root.
std::filesystem::path sourcePath(const std::string& relative);
