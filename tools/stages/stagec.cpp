// nemotas-stagec: compiles the readable stage source into the stage file ZUBA.STG.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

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
        if (arg == "-o" && i + 1 < argc) {
            outputPath = argv[++i];
        } else if (sourcePath.empty() && !arg.empty() && arg[0] != '-') {
            sourcePath = arg;
        } else {
            return usage(std::cerr, 2);
        }
    }
    if (sourcePath.empty()) return usage(std::cerr, 2);

    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::cerr << sourcePath << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string bytes;
    try {
        bytes = stagesource::stageFileBytes(stagesource::parseStageSource(text.str(), sourcePath));
    } catch (const stagesource::SourceError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    if (outputPath.empty()) return 0;

    // Written beside the target and renamed over it, so a failed build never
    // leaves half a stage file behind.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.flush();
        if (!out) {
            std::cerr << temporary << ": cannot be written\n";
            std::remove(temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        std::cerr << outputPath << ": cannot be replaced\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
