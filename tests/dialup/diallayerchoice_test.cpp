#include "dialup/diallayerchoice.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "dialup/pppdline.h"
#include "dialup/simulatedline.h"
#include "platform/files.h"
#include "platform/manualclock.h"
#include "tests/support/tempfolder.h"

namespace zimo {
namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ChooseDialLayer, FollowsTheVariableThenWhatIsInstalled) {
    struct Case {
        const char* wanted;
        bool installed;
        bool peers;
        bool choosespppd;
        const char* saying; // after "the simulated line", or the peers folder for pppd
    };
    const Case cases[] = {
        {"sim", true, true, false, ""},
        {"pppd", false, false, true, ""},
        {"modem", true, true, false, " (ZIMO_DIAL_LAYER=modem is not available here)"},
        {"", true, true, true, ""},
        {"", true, false, false, ""},
        {"", false, true, false, ""},
    };
    const ManualClock clock;
    const test::TempFolder profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.wanted + "\" installed " + std::to_string(c.installed) +
                     " peers " + std::to_string(c.peers));
        const test::TempFolder peers;
        if (c.peers) {
            ASSERT_FALSE(WriteFileAtomically(peers.file("provider"), "/dev/ttyS0\n"));
        }
        const DialLayerPlace place{c.wanted, c.installed ? STANDIN_FOLDER "/pppd" : "",
                                   peers.path()};
        std::string description;
        const auto layer = ChooseDialLayer(clock, profile.path(), description, place);
        ASSERT_TRUE(layer);
        if (c.choosespppd) {
            EXPECT_NE(dynamic_cast<PppdLine*>(layer.get()), nullptr);
            EXPECT_EQ(description, "pppd (peers in " + peers.path() + ")");
        } else {
            EXPECT_NE(dynamic_cast<SimulatedLine*>(layer.get()), nullptr);
            EXPECT_EQ(description, std::string("the simulated line") + c.saying);
        }
    }
}

TEST(ChooseDialLayer, LooksAtTheVariableAndThePath) {
    {
        const ScopedVariable unset("ZIMO_DIAL_LAYER", nullptr);
        EXPECT_EQ(CurrentDialLayerPlace().wanted, "");
    }
    const ScopedVariable wanted("ZIMO_DIAL_LAYER", "sim");
    const ScopedVariable path("PATH", STANDIN_FOLDER);
    const DialLayerPlace place = CurrentDialLayerPlace();
    EXPECT_EQ(place.wanted, "sim");
    EXPECT_EQ(place.pppdprogram, STANDIN_FOLDER "/pppd");
    EXPECT_EQ(place.peersfolder, "/etc/ppp/peers/");
}

} // namespace
} // namespace zimo
