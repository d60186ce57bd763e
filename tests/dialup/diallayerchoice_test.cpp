// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/diallayerchoice.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "dialup/networkmanagerline.h"
#include "dialup/pppdline.h"
#include "dialup/simulatedline.h"
#include "platform/files.h"
#include "tests/support/networkmanagermock.h"
#include "tests/support/scopedvariable.h"
#include "testsupport/manualclock.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::ScopedVariable;

// Checks which dial layer ChooseDialLayer makes, the sentence it gives as the reason, and how
// CurrentDialLayerPlace collects the facts behind the choice. The first test fills in a
// DialLayerPlace by hand, so every combination can be tried whatever the machine has installed.
// The later tests set the environment through ScopedVariable and let CurrentDialLayerPlace look
// for itself. A private system bus or the mock has to be up before a layer is made or the bus is
// asked.
TEST(ChooseDialLayer, FollowsTheVariableThenWhatIsInstalled) {
    enum Layer { Sim, Pppd, Nm };
    struct Case {
        const char* wanted;
        bool nmrunning;
        std::size_t nmconnections;
        bool installed;
        bool peers;
        Layer layer;
        const char* saying; // the description; one ending in a space goes on with the peers
    };
    // A named layer is taken even when it cannot work yet, such as pppd that is not installed,
    // while an unknown name gives the simulated line. With no name, NetworkManager needs to run
    // and hold at least one connection; next comes pppd, which needs both the program and a peer;
    // the simulated line is last and says why the other two were passed over.
    const Case cases[] = {
        {"sim", true, 2, true, true, Sim, "the simulated line"},
        {"pppd", true, 2, false, false, Pppd, "pppd (peers in "},
        {"nm", true, 0, true, true, Nm, "NetworkManager (ZIMO_DIAL_LAYER=nm)"},
        {"nm", false, 0, true, true, Nm,
         "NetworkManager (ZIMO_DIAL_LAYER=nm, but it is not running: dials fail until it runs)"},
        {"modem", true, 2, true, true, Sim,
         "the simulated line (ZIMO_DIAL_LAYER=modem is not available here)"},
        {"", true, 2, true, true, Nm, "NetworkManager (it runs and holds 2 dial-up connections)"},
        {"", true, 1, false, false, Nm, "NetworkManager (it runs and holds 1 dial-up connection)"},
        {"", true, 0, true, true, Pppd, "pppd (peers in "},
        {"", false, 0, true, true, Pppd, "pppd (peers in "},
        {"", true, 0, true, false, Sim,
         "the simulated line (NetworkManager holds no dial-up connection; pppd has no peers in "},
        {"", false, 0, false, true, Sim,
         "the simulated line (NetworkManager is not running; pppd is not installed)"},
    };
    // The NetworkManager layer it makes takes the system bus: the test program's own.
    ASSERT_TRUE(test::PrivateSystemBus::Ensure().started());
    const ManualClock clock;
    const test::TempFolder profile;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.wanted + "\" nm " + std::to_string(c.nmrunning) + "/" +
                     std::to_string(c.nmconnections) + " installed " + std::to_string(c.installed) +
                     " peers " + std::to_string(c.peers));
        const test::TempFolder peers;
        if (c.peers) {
            // One file in the folder is enough to count as a peer. WriteFileAtomically gives back
            // something false on success, hence ASSERT_FALSE.
            ASSERT_FALSE(WriteFileAtomically(peers.file("provider"), "/dev/ttyS0\n"));
        }
        // An empty program path stands for pppd not being installed.
        const DialLayerPlace place{c.wanted, c.installed ? STANDIN_FOLDER "/pppd" : "",
                                   peers.path(), c.nmrunning, c.nmconnections};
        std::string description;
        const auto layer = ChooseDialLayer(clock, profile.path(), description, place);
        ASSERT_TRUE(layer);
        // Each cast is compared with the expected layer both ways, so a layer of the wrong kind
        // fails two of the three checks.
        EXPECT_EQ(dynamic_cast<SimulatedLine*>(layer.get()) != nullptr, c.layer == Sim);
        EXPECT_EQ(dynamic_cast<PppdLine*>(layer.get()) != nullptr, c.layer == Pppd);
        EXPECT_EQ(dynamic_cast<NetworkManagerLine*>(layer.get()) != nullptr, c.layer == Nm);
        const std::string saying = c.saying;
        // The peers folder is a new temporary one for each case, so its path can only be added
        // here: "pppd (peers in " goes on with the path and ")".
        EXPECT_EQ(description, saying.back() == ' ' ? saying + peers.path() + ")" : saying);
    }
}

TEST(ChooseDialLayer, LooksAtTheVariableAndThePath) {
    ASSERT_TRUE(test::PrivateSystemBus::Ensure().started()); // never the machine's own bus
    {
        // A null value unsets the variable. The block ends its scope before the next one sets the
        // same variable.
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

// Unset or "nm", the variable lets the choice ask NetworkManager on the system bus; its
// other values leave it alone.
TEST(ChooseDialLayer, AsksNetworkManagerOnTheSystemBusForItsDialUpConnections) {
    test::NetworkManagerMock mock;
    ASSERT_TRUE(mock.ready());
    // Two connections are added but a count of 1 is expected, because the ethernet one is not a
    // dial-up connection.
    mock.AddConnection("Mobile", "gsm");
    mock.AddConnection("Office LAN", "802-3-ethernet");
    struct Case {
        const char* wanted;
        bool running;
        std::size_t connections;
    };
    // For "sim" the mock still runs and holds its connection, yet the place reports false and 0,
    // which shows that it was not asked.
    for (const Case& c : {Case{nullptr, true, 1}, Case{"nm", true, 1}, Case{"sim", false, 0}}) {
        SCOPED_TRACE(c.wanted != nullptr ? c.wanted : "unset");
        const ScopedVariable wanted("ZIMO_DIAL_LAYER", c.wanted);
        const DialLayerPlace place = CurrentDialLayerPlace();
        EXPECT_EQ(place.networkmanager, c.running);
        EXPECT_EQ(place.nmconnections, c.connections);
    }
}

TEST(ChooseDialLayer, WithoutNetworkManagerFallsBackAndSaysWhy) {
    // The bus runs, but this test puts no NetworkManager on it, so the lookup gets a clear answer
    // and does not touch the machine's own bus.
    ASSERT_TRUE(test::PrivateSystemBus::Ensure().started());
    const ScopedVariable unset("ZIMO_DIAL_LAYER", nullptr);
    const ScopedVariable path("PATH", "/nonexistent");
    DialLayerPlace place = CurrentDialLayerPlace();
    EXPECT_FALSE(place.networkmanager);
    place.pppdprogram.clear(); // whatever this machine has in its system folders
    const ManualClock clock;
    const test::TempFolder profile;
    std::string description;
    const auto layer = ChooseDialLayer(clock, profile.path(), description, place);
    EXPECT_NE(dynamic_cast<SimulatedLine*>(layer.get()), nullptr);
    // Both reasons appear, in the order in which the layers were tried.
    EXPECT_EQ(description,
              "the simulated line (NetworkManager is not running; pppd is not installed)");
}

} // namespace
} // namespace zimo
