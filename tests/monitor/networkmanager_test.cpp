#include "dialup/networkmanagerline.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/networkmanagermock.h"

namespace zimo::test {
namespace {

using Strings = std::vector<std::string>;

// The monitor over the NetworkManager dial layer, with NetworkManager's API served on a
// private system bus.
class NetworkManagerMonitorTest : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        ASSERT_TRUE(mock.ready());
        mobile = mock.AddConnection("Mobile", "gsm");
        networkmanager = std::make_unique<NetworkManagerLine>();
        dial = networkmanager.get();
        AddService("Mobile,taro,pw,,10,180,10,180,10,240,0,0,0,10,180,0,0");
    }
    void TearDown() override {
        core.reset(); // before the layer it dials through
        networkmanager.reset();
    }
    std::size_t Dials() const {
        return TracesStartingWith("{Ras Controler} - Request Connection").size();
    }

    NetworkManagerMock mock;
    QString mobile;
    std::unique_ptr<NetworkManagerLine> networkmanager;
};

TEST_F(NetworkManagerMonitorTest, DialReachesConnectedAndHangsUp) {
    Boot();
    ConnectAndWait();
    EXPECT_TRUE(mock.WaitForEvent("secrets gsm password=pw"));
    core->DisconnectCommand();
    Second();
    EXPECT_TRUE(mock.WaitForEvent("deactivate"));
    EXPECT_EQ(core->linestate, LineClosed);
    // No speed from ModemManager here: the status says only that the line is open.
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Opening", "Opened", "Closed"}));
}

TEST_F(NetworkManagerMonitorTest, BusyLineIsDialledAgain) {
    mock.SetScript(mobile, "dev:40 dev:50 dev:120:23 ac:4:3");
    Boot();
    core->ConnectCommand();
    ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }));
    EXPECT_EQ(core->rascontroler().LastError(), 676) << networkmanager->LastErrorText();
    Second(); // the poll finds no line: closed, the wait, the next dial
    EXPECT_EQ(Dials(), 2u);
    EXPECT_TRUE(mock.WaitForEvent("activate " + mobile));
    ASSERT_TRUE(WaitFor([this] { return core->rascontroler().ConnectionHandle() == 0; }));
    EXPECT_EQ(mock.Events().filter("activate ").size(), 2);
    core->DisconnectCommand();
    Seconds(5);
    EXPECT_EQ(Dials(), 2u);
    EXPECT_EQ(view.statuses, (Strings{"Wait", "Dialing", "Closed", "Wait", "Dialing", "Closed"}));
}

} // namespace
} // namespace zimo::test
