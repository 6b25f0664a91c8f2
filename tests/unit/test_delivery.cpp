// The one delivery of a key-table row, as every host hands its keys to it: a
// key of the old machine into the keyboard buffer or its trap, a host feature
// to the host, a held key repeating only where it types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/delivery.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace {

using keytable::Action;

class FeatureHost : public Host {
public:
    std::vector<Action> features;
    void hostFeature(Action a) override { features.push_back(a); }
};

struct Delivery : ::testing::Test {
    FeatureHost host;
    void SetUp() override {
        resetMachine();
        setHost(&host);
    }
    void TearDown() override {
        setHost(nullptr);
        resetMachine();
    }
    // What the keyboard buffer holds, read out.
    static std::vector<std::string> buffered() {
        std::vector<std::string> out;
        for (std::string k = readKey(); !k.empty(); k = readKey()) out.push_back(k);
        return out;
    }
};

TEST_F(Delivery, EveryRowGoesWhereItsActionSays) {
    for (const keytable::Key& k : keytable::keys()) {
        for (const bool repeat : {false, true}) {
            resetMachine();
            host.features.clear();
            const std::uint64_t before = keysPressed();
            deliverKey(k, repeat);
            if (k.action == Action::Text) {
                EXPECT_EQ(buffered(), std::vector<std::string>{std::string(k.text)}) << k.name;
                EXPECT_EQ(keysPressed(), before + 1) << k.name;
            } else {
                // (A read would act on a pending STOP: the buffer is only looked at.)
                EXPECT_FALSE(keyPending()) << k.name;
            }
            // A trapped key counts as a key of the game; a held one acts once.
            const bool trapped = k.action == Action::Help || k.action == Action::Stop;
            if (trapped) {
                EXPECT_EQ(keysPressed(), before + (repeat ? 0 : 1)) << k.name;
            }
            // A host feature goes to the host alone, once however long it is held.
            if (!k.reachesGame()) {
                EXPECT_EQ(keysPressed(), before) << k.name;
                EXPECT_EQ(host.features, repeat ? std::vector<Action>{} : std::vector<Action>{k.action}) << k.name;
            } else {
                EXPECT_TRUE(host.features.empty()) << k.name;
            }
        }
    }
}

TEST_F(Delivery, TypedCharactersArePrintableAsciiOnly) {
    for (const char c : std::string("aZ0#~!")) deliverTyped(c);
    for (const char c : std::string("\r\t \x7f\x80\xff", 6)) deliverTyped(c);
    EXPECT_EQ(buffered(), (std::vector<std::string>{"a", "Z", "0", "#", "~", "!"}));
}

}  // namespace
