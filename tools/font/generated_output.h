// Writes a generated source file whole: to a temporary file, then renamed, so
// a failed run of a build tool never leaves a half-written source behind.
#pragma once
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

inline void writeGeneratedFile(const std::string& path, const std::string& text) {
    const std::string tmpPath = path + ".tmp";
    {
        std::ofstream file(tmpPath, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) throw std::runtime_error("cannot write " + tmpPath);
    }
    if (std::rename(tmpPath.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + tmpPath + " to " + path);
}
