// nemotas-stagec: compiles the readable stage source into the stage file ZUBA.STG.
#include <iostream>
#include <string>

#include "platform/arguments.h"
#include "platform/whole_file.h"
#include "tools/stages/stage_source.h"

namespace {

int usage(std::ostream& out, int status) {
    out << "usage: nemotas-stagec SOURCE [-o STAGEFILE]\n"
           "Checks the stage source (data/stages.txt; its opening comment describes the\n"
           "notation) and, with -o, writes the stage file: CR LF lines, names in double quotes.\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string sourcePath;
    std::string outputPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") return usage(std::cout, 0);
        if (arg == "--version") {
            std::cout << versionText("nemotas-stagec", HoldsGlyphs::No);
            return 0;
        }
        if (arg == "-o" && i + 1 < argc) {
            outputPath = argv[++i];
        } else if (sourcePath.empty() && !arg.empty() && arg[0] != '-') {
            sourcePath = arg;
        } else {
            return usage(std::cerr, 2);
        }
    }
    if (sourcePath.empty()) return usage(std::cerr, 2);

    // A stage source is a few kilobytes; a megabyte is no source.
    std::string text, reason;
    switch (readWholeFile(sourcePath, text, std::size_t{1} << 20, reason)) {
    case WholeRead::Read: break;
    case WholeRead::TooLong: std::cerr << sourcePath << ": longer than a stage source can be\n"; return 1;
    default: std::cerr << sourcePath << ": cannot be read (" << reason << ")\n"; return 1;
    }
    std::string bytes;
    try {
        bytes = stagesource::stageFileBytes(stagesource::parseStageSource(text, sourcePath));
    } catch (const stagesource::SourceError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (outputPath.empty()) return 0;
    // Put in place whole, so a failed build never leaves half a stage file behind.
    if (!writeWholeFile(outputPath, bytes, reason)) {
        std::cerr << outputPath << ": cannot be written (" << reason << ")\n";
        return 1;
    }
    return 0;
}
