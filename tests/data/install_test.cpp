// SPDX-License-Identifier: GPL-3.0-or-later
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "core/peerprotocol.h"
#include "core/profiler.h"
#include "core/publishedwindow.h"
#include "platform/files.h"
#include "platform/sharedsection.h"
#include "tests/support/childprocess.h"
#include "tests/support/waituntil.h"
#include "tests/support/x11desktop.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// An install into a prefix of the test's own; it takes a fraction of a second.
class InstallTest : public ::testing::Test {
protected:
    // Runs for each test, so every one has a fresh prefix. The output is read to its end before
    // the wait, since a child can block on a full pipe that nobody reads. A failed install ends
    // the test before its body.
    void SetUp() override {
        ChildProcess install(ZIMO_CMAKE, {"--install", ZIMO_BUILD_FOLDER, "--prefix", Prefix()});
        install.ReadToEnd(std::chrono::seconds(60));
        ASSERT_EQ(install.WaitForExit(std::chrono::seconds(60)), 0) << "cmake --install failed";
    }

    // Ends in a slash, so callers append relative paths without one.
    std::string Prefix() const { return root.path() + "prefix/"; }
    bool Exists(const std::string& relative) const {
        return std::filesystem::exists(Prefix() + relative);
    }

    TempFolder root;
};

TEST_F(InstallTest, EveryFileLandsInItsStandardPlace) {
    for (const char* file :
         {"bin/zimo", "bin/zimo-traceviewer", "bin/zimo-send", "bin/zimo-service",
          "share/zimo/zimo.html", "share/applications/" ZIMO_APP_ID ".desktop",
          "share/metainfo/" ZIMO_APP_ID ".metainfo.xml",
          "share/icons/hicolor/scalable/apps/" ZIMO_APP_ID ".svg"}) {
        EXPECT_TRUE(Exists(file)) << file;
    }
    EXPECT_EQ(access((Prefix() + "bin/zimo").c_str(), X_OK), 0);
    // The macro expands to a comma-separated list of sizes, which the braces turn into a range.
    for (const int size : {ZIMO_ICON_SIZES}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const QImage icon(QString::fromStdString(Prefix() + "share/icons/hicolor/" + name +
                                                 "/apps/" ZIMO_APP_ID ".png"));
        // A missing or unreadable file gives a null image of size 0 x 0, so it fails here too.
        EXPECT_EQ(icon.size(), QSize(size, size)) << name;
        // Drawn, not empty: the middle of the icon is its opaque body.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
    }
    EXPECT_FALSE(Exists("bin/zimo-iconrender")) << "a build tool only";
}

// Whatever Qt says while the scalable icon is read and drawn: a warning there is one every
// desktop that draws the icon prints too.
std::vector<std::string> saidByQt;
// Qt takes a plain function pointer as handler, which cannot capture anything; that is why the
// messages go to a list outside the test.
void KeepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    saidByQt.push_back(message.toStdString());
}

TEST_F(InstallTest, TheScalableIconDrawsWithoutAWord) {
    const QString path =
        QString::fromStdString(Prefix() + "share/icons/hicolor/scalable/apps/" ZIMO_APP_ID ".svg");
    saidByQt.clear();
    // Installed before the renderer is made, because the file is parsed in its constructor and
    // warnings can come from there as well as from drawing.
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    QSvgRenderer svg(path);
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image it draws on is read.
        QPainter p(&image);
        svg.render(&p);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(svg.isValid());
    // The text after << is evaluated only when the check fails, so saidByQt[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(saidByQt.empty()) << saidByQt.size() << " messages, the first: " << saidByQt[0];
    EXPECT_EQ(qAlpha(image.pixel(32, 32)), 255) << "drawn";
}

// The smallest icons are drawn for their size: every pixel wholly there or wholly not, in
// an outline the same on every side, with the needle and the bar gauge in it.
TEST_F(InstallTest, TheSmallestIconsAreCrispAndEven) {
    for (const int size : {16, 22}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const QImage icon(QString::fromStdString(Prefix() + "share/icons/hicolor/" + name +
                                                 "/apps/" ZIMO_APP_ID ".png"));
        // A wrong size stops the test, as the loops below would read pixels outside the image.
        ASSERT_EQ(icon.size(), QSize(size, size)) << name;
        int needle = 0;
        int bar = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                EXPECT_TRUE(qAlpha(pixel) == 0 || qAlpha(pixel) == 255)
                    << name << " half-transparent at " << x << "," << y;
                // Each pixel is compared with its mirror images, left to right and top to bottom.
                // At size 16, column 0 is held against column 15. Only the alpha is compared, so
                // the drawing inside may be uneven.
                EXPECT_EQ(qAlpha(pixel), qAlpha(icon.pixel(size - 1 - x, y))) << name << x << y;
                EXPECT_EQ(qAlpha(pixel), qAlpha(icon.pixel(x, size - 1 - y))) << name << x << y;
                // Each comparison adds 0 or 1, so these count the yellowish pixels of the needle
                // and the green ones of the bar. A 16-pixel icon needs at least 8 of the first and
                // 16 of the second.
                needle += qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 100;
                bar += qGreen(pixel) > 200 && qRed(pixel) < 150;
            }
        }
        EXPECT_GE(needle, size / 2) << name;
        EXPECT_GE(bar, size) << name;
    }
}

TEST_F(InstallTest, TheInstalledProgramNamesItsInstalledManual) {
    ChildProcess zimo(Prefix() + "bin/zimo", {"--help"}, {"DISPLAY="});
    const std::string usage = zimo.ReadToEnd();
    EXPECT_EQ(zimo.WaitForExit(), 0);
    // The space after the file name belongs to the search: it shows that the path ends there.
    EXPECT_NE(usage.find("The manual: " + Prefix() + "share/zimo/zimo.html "), std::string::npos)
        << usage;
}

// Started from the prefix, it keeps its files under XDG_CONFIG_HOME, never beside itself,
// and F1 opens its help from the prefix's data folder.
TEST_F(InstallTest, TheInstalledProgramKeepsItsProfileInTheConfigFolderAndFindsItsHelp) {
    ZIMO_REQUIRE_DISPLAY();
    auto windows = XcbWindowSystem::Connect();
    ASSERT_TRUE(windows);
    TempFolder home;
    const std::string profile = home.path() + "config/zimo/profile/";
    {
        tprofiler seed("profile_mainform", profile); // no first start: no service wizard
        seed.writebool("firstboot", false);
        // A false result is the good one here. The file has to be written before the program
        // starts, as the program reads it then.
        ASSERT_FALSE(seed.save());
    }
    ChildProcess zimo(Prefix() + "bin/zimo", {},
                      {"XDG_CONFIG_HOME=" + home.path() + "config",
                       "XDG_RUNTIME_DIR=" + home.path(), "ZIMO_DIAL_LAYER=sim"});
    // Reads the section anew on each call, since the program publishes its window only some time
    // after its start.
    const auto published = [&] { return PublishedWindow(MonitorWindowSection(), *windows); };
    ASSERT_TRUE(WaitUntil([&] { return windows->WindowText(published()) == "Dravin Zimo"; }));

    const WindowId window = published();
    ChildProcess press("/usr/bin/xdotool",
                       {"windowactivate", "--sync", std::to_string(window), "key", "F1"});
    EXPECT_EQ(press.WaitForExit(), 0);
    const auto helpShown = [&] {
        const auto all = windows->TopLevelWindows();
        return std::any_of(all.begin(), all.end(), [&](const TopLevelWindow& w) {
            // Visibility is checked along with the title, so a help window that exists but stays
            // hidden does not count.
            return w.visible && windows->WindowText(w.id) == "Zimo ヘルプ";
        });
    };
    EXPECT_TRUE(WaitUntil(helpShown)) << "no help window";

    // The program ends on this message. Its exit is awaited before the profile is read, so the
    // file is complete by then.
    ASSERT_TRUE(windows->PostMessage(window, 1692, 0, 0));
    EXPECT_EQ(zimo.WaitForExit(), 0);
    SharedSection::Remove(MonitorWindowSection());
    const tprofiler saved("profile_mainform", profile);
    // The fallback of -1 differs from the expected 373, so a key that was never saved fails as
    // well.
    EXPECT_EQ(saved.readinteger("clientwidth", -1), 373) << "saved where it read";
    EXPECT_FALSE(Exists("bin/profile"));
}

} // namespace
} // namespace zimo::test
