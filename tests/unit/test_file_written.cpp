// The host hears of a data file once it is written in full and in place (the
// browser host keeps it then), and never of a write that failed or was dropped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/platform.h"
#include "tests/support/scratch_dir.h"

namespace {

// Records each file it hears of, with the file's contents at that moment.
struct RecordingHost : Host {
    std::vector<std::string> names;
    std::vector<std::string> contents;
    void fileWritten(const std::string& name) override {
        names.push_back(name);
        std::ifstream in(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        contents.push_back(bytes.str());
    }
};

class FileWritten : public ::testing::Test {
protected:
    RecordingHost recorder;
    ScratchDirectory scratch{"nemotas-written"};
    void SetUp() override {
        resetMachine();
        setHost(&recorder);
        openGameScreen();
    }
    void TearDown() override {
        abandonOpenFile();
        injectFileFault(FileFaultStep::None);
        setHost(nullptr);
    }
};

TEST_F(FileWritten, TheHostHearsOfEachFileOnceItIsInPlace) {
    createFile("ZUBA.SCR");
    writeFile("12");
    writeFile("34");
    EXPECT_TRUE(recorder.names.empty()) << "nothing before the file is closed";
    closeFile();
    createFile("ZUBA01.TJN");
    writeFile("M");
    closeFile();
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"ZUBA.SCR", "ZUBA01.TJN"}));
    EXPECT_EQ(recorder.contents, (std::vector<std::string>{"1234", "M"}));
}

TEST_F(FileWritten, AFailedOrDroppedWriteIsNeverHeardOf) {
    for (const FileFaultStep step : {FileFaultStep::Create, FileFaultStep::Write, FileFaultStep::Flush,
                                     FileFaultStep::Rename, FileFaultStep::None}) {
        SCOPED_TRACE(static_cast<int>(step));
        injectFileFault(step);
        try {
            createFile("ZUBA.SCR");
            writeFile("new");
            if (step == FileFaultStep::None) abandonOpenFile();  // the STOP key's way out
            else closeFile();
        } catch (const ProgramEnd& e) {
            EXPECT_EQ(e.status, 2);
        }
        EXPECT_TRUE(recorder.names.empty());
        EXPECT_FALSE(std::filesystem::exists("ZUBA.SCR"));
    }
}

}  // namespace
