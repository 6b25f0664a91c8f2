// The parts of the file calls that are the same on every system: the name of
// a temporary file and the making of one, and the record of the calls that
// the tests turn on.
#include <chrono>
#include <cstdint>
#include <random>

#include "platform/system/files.h"

namespace sys {

namespace {

std::vector<std::string>* callRecord = nullptr;

// A different row of names in every process, and no name twice in one.
std::uint64_t freshState() {
    auto state = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        state ^= static_cast<std::uint64_t>(device()) << 32 ^ device();
    } catch (...) {
        // No source of chance: the clock alone, and a name already taken is passed over.
    }
    return state ^ 0x9E3779B97F4A7C15ull;
}

}  // namespace

std::string temporaryName(const std::string& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t state = freshState();
    std::string out = name + ".";
    for (int i = 0; i < 6; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        out += letters[state % (sizeof letters - 1)];
    }
    return out;
}

bool createTemporary(const std::string& name, const std::string& replacing, File& file, std::string& temporary,
                     std::string& reason, BeforeMaking beforeMaking) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = temporaryName(name);
        if (isRegularFile(candidate)) continue;
        if (beforeMaking && !beforeMaking(candidate, reason)) return false;
        switch (makeNew(candidate, replacing, file, reason)) {
        case Made::Yes: temporary = candidate; return true;
        case Made::Exists: continue;
        case Made::Failed: return false;
        }
    }
    reason = reasonOf(Failure::Exists);
    return false;
}

void recordCalls(std::vector<std::string>* record) { callRecord = record; }

void recordCall(const std::string& line) {
    if (callRecord) callRecord->push_back(line);
}

}  // namespace sys
