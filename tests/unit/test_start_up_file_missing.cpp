// The host hears which data file the game could not start without, before
// the message that ends it, and the message itself; never of a file that is
// there or that is there but cannot be read.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/formats/data_set.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "rules/game_state.h"
#include "tests/support/scratch_dir.h"

namespace {

struct RecordingHost : Host {
    std::vector<std::string> events;
    void startUpFileMissing(const std::string& name) override { events.push_back("missing " + name); }
    // The message up to its reason, which is the system's.
    void holdMessage(const std::string& message) override {
        events.push_back("message " + message.substr(0, message.find(" (")));
    }
};

struct Case {
    const char* what;
    const char* suffix;                  // the data set
    std::vector<const char*> files;      // made in the folder
    std::vector<const char*> folders;    // made in the folder
    std::vector<std::string> heard;      // what the host hears, in order
};

class StartUpFileMissing : public ::testing::TestWithParam<Case> {
protected:
    RecordingHost recorder;
    ScratchDirectory scratch{"nemotas-missing"};
    void SetUp() override {
        resetMachine();
        setHost(&recorder);
        openGameScreen();
    }
    void TearDown() override {
        setHost(nullptr);
    }
};

TEST_P(StartUpFileMissing, TheHostHearsTheMissingFileThenTheMessage) {
    const Case& c = GetParam();
    for (const char* f : c.files) {
        const std::string shipped = std::string(f) == "ZUBA.CHR" ? "ZUBA.CHR" : "ZUBA.STG";
        std::filesystem::copy_file(std::filesystem::path(NEMOTAS_DATA_DIR) / shipped, f);
    }
    for (const char* f : c.folders) std::filesystem::create_directory(f);
    game.dataSetSuffix = c.suffix;
    int status = 0;
    try {
        loadSprites();
        loadStageFile();
    } catch (const ProgramEnd& e) {
        status = e.status;
    }
    EXPECT_EQ(recorder.events, c.heard);
    EXPECT_EQ(status, c.heard.empty() ? 0 : 1);
}

const std::string NO_SPRITES = "message キャラクタデータがありません";
const std::string NO_STAGES = "message ステージデータがありません";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFileMissing,
    ::testing::Values(
        Case{"both there", "", {"ZUBA.CHR", "ZUBA.STG"}, {}, {}},
        Case{"no sprite file", "", {"ZUBA.STG"}, {}, {"missing ZUBA.CHR", NO_SPRITES}},
        Case{"no stage file", "", {"ZUBA.CHR"}, {}, {"missing ZUBA.STG", NO_STAGES}},
        Case{"no stage file of set B", "_B", {"ZUBA.CHR", "ZUBA.STG"}, {}, {"missing ZUBA_B.STG", NO_STAGES}},
        // There but unreadable: refused with the reason, never taken as missing.
        Case{"a folder named ZUBA.CHR", "", {"ZUBA.STG"}, {"ZUBA.CHR"}, {"message ファイルを読めません: ZUBA.CHR"}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace
