// The data set of the command line and the names of every data file.
#include "files/formats/data_set.h"

#include "rules/stage_layout.h"

// Turns a command line into a data-set suffix and builds the data file names from it. The suffix
// is empty or "_" with one capital letter or digit, so " b" leads to "_B" and ZUBA_B.STG, while a
// blank line leads to plain ZUBA.STG.
std::optional<std::string> dataSetSuffixOf(std::string_view commandLine) {
    std::string_view text = commandLine;
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    // Cut only after the blanks are skipped: a line of blanks and a CR then counts as empty
    // instead of being refused for its CR.
    const std::size_t cr = text.find('\r');
    if (cr != std::string_view::npos) text = text.substr(0, cr);
    if (text.empty()) return std::string();
    char c = text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return std::string("_") + c;
}

namespace {

// "ZUBA" + suffix + middle + extension.
std::string dataFileName(const std::string& suffix, const std::string& middle, const std::string& extension) {
    return "ZUBA" + suffix + middle + extension;
}

}  // namespace

std::string stageFileName(const std::string& suffix) { return dataFileName(suffix, "", ".STG"); }

std::string scoreFileName(const std::string& suffix) { return dataFileName(suffix, "", ".SCR"); }

std::string procedureFileName(const std::string& suffix, int stage) {
    // Pads to two digits: stage 3 gives "03", stage 10 stays "10".
    std::string number = stage < 10 ? "0" : "";
    number += std::to_string(stage);
    return dataFileName(suffix, number, ".TJN");
}

std::string lockFileName(const std::string& suffix) { return dataFileName(suffix, "", ".LCK"); }

std::vector<std::string> writtenDataFileNames(const std::string& suffix) {
    std::vector<std::string> names{scoreFileName(suffix)};
    for (int n = 1; n <= STAGE_COUNT; ++n) names.push_back(procedureFileName(suffix, n));
    return names;
}
