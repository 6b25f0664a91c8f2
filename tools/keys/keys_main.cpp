// nemotas-keys: writes the key lists of the documents anew from the key
// table, checks that they agree with it, or prints one list.
//
//   nemotas-keys --check SOURCE_DIR    status 1, naming the files, when a list differs
//   nemotas-keys --update SOURCE_DIR   writes the lists that differ
//   nemotas-keys FORM AUDIENCE PART    prints one list (see platform/key_lists.h)
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/key_lists.h"
#include "platform/whole_file.h"

namespace {

// Every document that holds a key list between marker lines.
constexpr const char* DOCUMENTS[] = {
    "README.md",
    "web/index.html",
    "tools/windows/README.txt",
    "data/man/nemotas.6.in",
    "data/man/nemotas-headless.6.in",
    "platform/hosts/host_browser_keys.js",
};
constexpr std::size_t MOST = 1 << 20;

int usage() {
    std::cerr << "usage: nemotas-keys --check SOURCE_DIR | --update SOURCE_DIR | FORM AUDIENCE PART\n";
    return 2;
}

// Checks or updates every document; the status of the whole.
int documents(const std::string& root, bool update) {
    int status = 0;
    for (const char* name : DOCUMENTS) {
        const std::string path = root + "/" + name;
        std::string text, reason;
        if (readWholeFile(path, text, MOST, reason) != WholeRead::Read) {
            std::cerr << "nemotas-keys: cannot read " << path << (reason.empty() ? "" : ": " + reason) << "\n";
            status = 1;
            continue;
        }
        std::string error;
        const std::string fresh = keylists::refreshKeyLists(text, error);
        if (!error.empty()) {
            std::cerr << "nemotas-keys: " << path << ": " << error << "\n";
            status = 1;
            continue;
        }
        if (fresh == text) continue;
        if (!update) {
            std::cerr << "nemotas-keys: the key lists of " << path
                      << " differ from the key table (nemotas-keys --update " << root << " writes them)\n";
            status = 1;
        } else if (!writeWholeFile(path, fresh, error)) {
            std::cerr << "nemotas-keys: cannot write " << path << ": " << error << "\n";
            status = 1;
        } else {
            std::cout << "nemotas-keys: wrote " << path << "\n";
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && (std::string(argv[1]) == "--check" || std::string(argv[1]) == "--update"))
        return documents(argv[2], std::string(argv[1]) == "--update");
    if (argc != 4) return usage();
    std::string error;
    const std::string marker = std::string(keylists::BLOCK_BEGIN) + " " + argv[1] + " " + argv[2] + " " + argv[3] + "\n";
    const std::string out = keylists::refreshKeyLists(marker + std::string(keylists::BLOCK_END) + "\n", error);
    if (!error.empty()) {
        std::cerr << "nemotas-keys: " << error << "\n";
        return usage();
    }
    std::fputs(out.substr(marker.size(), out.size() - marker.size() - keylists::BLOCK_END.size() - 1).c_str(), stdout);
    return 0;
}
