// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/sysfscounters.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/files.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

constexpr auto Send = TrafficDirection::Send;
constexpr auto Receive = TrafficDirection::Receive;

// A counter folder laid out as the kernel lays out /sys/class/net.
class FakeNet {
public:
    void Set(long ifindex, long tx, long rx) {
        MakeFolders(root.path() + "ppp0/statistics");
        ASSERT_FALSE(
            WriteFileAtomically(root.file("ppp0/ifindex"), std::to_string(ifindex) + "\n"));
        ASSERT_FALSE(
            WriteFileAtomically(root.file("ppp0/statistics/tx_bytes"), std::to_string(tx) + "\n"));
        ASSERT_FALSE(
            WriteFileAtomically(root.file("ppp0/statistics/rx_bytes"), std::to_string(rx) + "\n"));
    }
    test::TempFolder root;
};

TEST(SysfsTrafficCounters, CountFromStartAndKeepGrowingOverResets) {
    FakeNet net;
    net.Set(7, 5000, 9000);
    SysfsTrafficCounters c(net.root.path());
    EXPECT_EQ(c.Read(Send), -1); // not started
    c.Start();
    EXPECT_EQ(c.Read(Send), -1); // no interface yet
    c.SetInterface("ppp0");
    EXPECT_EQ(c.Read(Send), 0);
    EXPECT_EQ(c.Read(Receive), 0);
    net.Set(7, 5100, 12000000000); // past 32 bits
    EXPECT_EQ(c.Read(Send), 100);
    EXPECT_EQ(c.Read(Receive), 12000000000 - 9000);
    net.Set(7, 40, 12000000000); // the counter shrank: a new baseline from 0
    EXPECT_EQ(c.Read(Send), 140);
    net.Set(8, 60, 5); // the interface was replaced: its own count adds on
    EXPECT_EQ(c.Read(Send), 200);
    EXPECT_EQ(c.Read(Receive), 12000000000 - 9000 + 5);
    c.Stop();
    EXPECT_EQ(c.Read(Send), -1);
}

TEST(SysfsTrafficCounters, NamesThatLeaveTheFolderAreRefused) {
    FakeNet net;
    net.Set(1, 1, 1);
    SysfsTrafficCounters c(net.root.path() + "ppp0/");
    c.Start();
    c.SetInterface("../ppp0");
    EXPECT_EQ(c.Read(Send), -1);
}

// A TUN interface in a network namespace of this test's own process.
class TunInterface {
public:
    explicit TunInterface(const char* name) : name_(name) {
        fd_ = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            return;
        }
        ifreq ifr{};
        ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
        std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
        if (ioctl(fd_, TUNSETIFF, &ifr) != 0) {
            close(fd_);
            fd_ = -1;
            return;
        }
        // No IPv6 chatter of its own: only the test's packets cross the link.
        std::ofstream(std::string("/proc/sys/net/ipv6/conf/") + name + "/disable_ipv6") << "1";
        const std::string up =
            std::string("ip addr add 10.77.0.1/24 dev ") + name + " && ip link set " + name + " up";
        ok_ = std::system(up.c_str()) == 0;
    }
    ~TunInterface() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool ok() const { return ok_; }
    // A packet the kernel sends out through the interface: 28 header bytes and the payload.
    static void SendUdp(std::size_t payload) {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);
        inet_pton(AF_INET, "10.77.0.2", &to.sin_addr);
        const std::string data(payload, 'z');
        sendto(s, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        close(s);
    }
    // The far end of the link takes what was sent; the kernel counts it then.
    std::size_t TakeSent() {
        pollfd p{fd_, POLLIN, 0};
        char buffer[2048];
        if (poll(&p, 1, 5000) != 1) {
            return 0;
        }
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // A packet arriving from the far end of the link.
    void Receive(std::size_t length) {
        std::string packet(length, '\0');
        auto* ip = reinterpret_cast<iphdr*>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->tot_len = htons(static_cast<std::uint16_t>(length));
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        inet_pton(AF_INET, "10.77.0.2", &ip->saddr);
        inet_pton(AF_INET, "10.77.0.1", &ip->daddr);
        ASSERT_EQ(write(fd_, packet.data(), packet.size()), static_cast<ssize_t>(length));
    }

private:
    std::string name_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(SysfsTrafficCounters, CountRealTrafficOfARealInterface) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "creating a network interface needs root";
    }
    // sysfs shows the interfaces of the namespace it was mounted in, so this process
    // mounts its own.
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0) {
        GTEST_SKIP() << "no network namespace of our own: " << std::strerror(errno);
    }
    SysfsTrafficCounters c;
    c.Start();
    c.SetInterface("zimotun0");
    {
        TunInterface tun("zimotun0");
        if (!tun.ok()) {
            GTEST_SKIP() << "no TUN device here to make a network interface with";
        }
        const std::int64_t sent = c.Read(Send);
        const std::int64_t received = c.Read(Receive);
        ASSERT_GE(sent, 0);
        TunInterface::SendUdp(100);
        ASSERT_EQ(tun.TakeSent(), 128u);
        EXPECT_EQ(c.Read(Send) - sent, 128);
        tun.Receive(60);
        EXPECT_EQ(c.Read(Receive) - received, 60);
    }
    const std::int64_t before = c.Read(Send);
    EXPECT_EQ(before, -1); // the interface is gone with its descriptor
    TunInterface again("zimotun0");
    ASSERT_TRUE(again.ok());
    TunInterface::SendUdp(100);
    ASSERT_EQ(again.TakeSent(), 128u);
    EXPECT_EQ(c.Read(Send), 256); // the new interface adds to what was counted
}

} // namespace
} // namespace zimo
