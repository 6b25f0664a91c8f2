// A fresh, empty directory for one test: the current directory while it
// lives, removed with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

// Makes a uniquely named directory, enters it, and on destruction goes back to where it started
// and deletes it. The current directory belongs to the whole process, so nested objects must end
// in reverse order. putFile and fileContents take relative names, which therefore land in it.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix) : home_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch directory");
        // mkdtemp has replaced the X's in `pattern` itself, so it now holds the real name.
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        // Error codes keep the destructor from throwing.
        std::error_code ec;
        std::filesystem::current_path(home_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The names of the files in it.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.insert(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};

inline void putFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
inline std::string fileContents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
