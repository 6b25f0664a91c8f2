// spritec: the sprite compiler, text art <-> ZUBA.CHR.
//
//   spritec compile ART.txt OUT.CHR     text art to the 5,600-byte sprite file
//   spritec decompile IN.CHR ART.txt    and back; compiling that gives IN.CHR again
//
// The art syntax is described in spriteart.cpp and at the top of data/sprites.txt.
// Outputs are written to a temporary file beside them and renamed into place, so a
// failed run never leaves a half-written file where a good one was.
#include "tools/sprites/spriteart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

bool readFile(const std::string& path, std::string& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeFileReplacing(const std::string& path, const void* data, std::size_t size,
                        std::string& error) {
    const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    const int saved = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "cannot write " + temp + ": " + std::strerror(saved ? saved : errno);
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temp + " to " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

int usage() {
    std::cerr << "usage: spritec compile ART.txt OUT.CHR\n"
                 "       spritec decompile IN.CHR ART.txt\n";
    return 2;
}

int compile(const std::string& artPath, const std::string& outPath) {
    std::string text, error;
    if (!readFile(artPath, text, error)) {
        std::cerr << "spritec: " << error << "\n";
        return 1;
    }
    spriteart::Sheet sheet{};
    if (!spriteart::parseArt(text, sheet, &error)) {
        std::cerr << artPath << ": " << error << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes = spriteart::encode(sheet);
    if (!writeFileReplacing(outPath, bytes.data(), bytes.size(), error)) {
        std::cerr << "spritec: " << error << "\n";
        return 1;
    }
    return 0;
}

int decompile(const std::string& chrPath, const std::string& artPath) {
    std::string data, error;
    if (!readFile(chrPath, data, error)) {
        std::cerr << "spritec: " << error << "\n";
        return 1;
    }
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    spriteart::Sheet sheet{};
    if (!spriteart::decode(bytes, sheet, &error)) {
        std::cerr << chrPath << ": " << error << "\n";
        return 1;
    }
    const std::string text = spriteart::formatArt(sheet);
    if (!writeFileReplacing(artPath, text.data(), text.size(), error)) {
        std::cerr << "spritec: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string command = argv[1];
    if (command == "compile") return compile(argv[2], argv[3]);
    if (command == "decompile") return decompile(argv[2], argv[3]);
    return usage();
}
