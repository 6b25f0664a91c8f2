// Fuzz target: any bytes as a key script of nemotas-headless, read by the
// runner's script reader and, when it reads, played as a whole game in this
// process (the runner's main under another name) with a small step limit.
// The run ends with one of the runner's statuses, never an unexpected
// exception, leaves no temporary file of a write, and nothing is written
// outside the scratch directory.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "platform/key_script.h"
#include "rules/game_state.h"
#include "tests/fuzz/fuzz_support.h"

int nemotasMain(int argc, char** argv);  // flow/main.cpp, renamed for this target

namespace {

// The small stage file: every stage as fuzz::useSmallStageTable's.
std::string stageFile() {
    std::string out;
    for (int s = 1; s <= 10; ++s)
        out += "\"s" + std::to_string(s) +
               "\",44,54,0,0,0,0,0,0,0,0,0,0,34,64,18,28,38,48,58,68,78,88,17,27,22,77,0,0,0,0,0,0,0,0,0,0\r\n";
    return out;
}

bool staysHere(const std::string& file) {
    return file.find('/') == std::string::npos && file != "." && file != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    std::vector<keyscript::Token> tokens;
    try {
        std::istringstream in(script);
        tokens = keyscript::parseScript(in);
    } catch (const keyscript::ScriptError& e) {
        FUZZ_CHECK(e.message.rfind("line ", 0) == 0, "a script error names its line");
        return 0;
    }
    std::set<std::string> outputs;
    for (const keyscript::Token& t : tokens) {
        FUZZ_CHECK(t.line >= 1, "tokens know their line");
        if (t.kind != keyscript::Kind::Output) continue;
        if (!staysHere(t.file)) return 0;
        outputs.insert(t.file);
    }
    fuzz::enterScratchDirectory();
    game = GameState{};
    std::string sprites(5600, '\0');
    for (std::size_t i = 0; i < sprites.size(); ++i) sprites[i] = static_cast<char>(i * 37 % 251);
    fuzz::writeFile("ZUBA.CHR", sprites);
    fuzz::writeFile("ZUBA.STG", stageFile());
    fuzz::writeFile("keys.txt", script);
    // A first line "#N" (a comment to the script) sets a smaller step limit,
    // so that runs also give up in the middle of things.
    long long maxSteps = 200000;
    std::size_t digits = 1;
    while (digits < script.size() && digits < 7 && script[digits] >= '0' && script[digits] <= '9') ++digits;
    if (script.size() > 1 && script[0] == '#' && digits > 1) maxSteps = std::min(maxSteps, std::stoll(script.substr(1, digits - 1)));
    std::string limit = std::to_string(std::max(maxSteps, 1LL));
    char arg0[] = "nemotas-headless", keys[] = "--keys", file[] = "keys.txt", steps[] = "--max-steps";
    char* argv[] = {arg0, keys, file, steps, limit.data(), nullptr};
    const int status = nemotasMain(5, argv);
    FUZZ_CHECK(status >= 0 && status <= 3, "the runner ends with 0, 1, 2 or 3");
    // However the run ended, no write was left halfway.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (outputs.count(name)) continue;  // the script's own output files
        FUZZ_CHECK(name.find(".SCR.") == std::string::npos && name.find(".TJN.") == std::string::npos,
                   "no temporary file of a write is left");
    }
    return 0;
}
