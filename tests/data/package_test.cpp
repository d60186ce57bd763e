#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/childprocess.h"
#include "tests/support/tempfolder.h"

namespace zimo::test {
namespace {

std::string Output(const std::string& program, const std::vector<std::string>& args,
                   std::optional<int>& code) {
    ChildProcess child(program, args);
    std::string out = child.ReadToEnd(std::chrono::seconds(120));
    code = child.WaitForExit(std::chrono::seconds(120));
    return out;
}

TEST(DebianPackage, HoldsTheProgramItsHelpIconsAndEntryWithItsLibraries) {
    TempFolder folder;
    std::optional<int> code;
    const std::string built = Output(
        ZIMO_CPACK,
        {"-G", "DEB", "--config", ZIMO_BUILD_FOLDER "/CPackConfig.cmake", "-B", folder.path()},
        code);
    ASSERT_EQ(code, 0) << built;
    std::string deb;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path().extension() == ".deb") {
            deb = entry.path().string();
        }
    }
    ASSERT_FALSE(deb.empty()) << built;

    const std::string contents = Output(ZIMO_DPKG_DEB, {"-c", deb}, code);
    ASSERT_EQ(code, 0);
    for (const char* file :
         {"./usr/bin/zimo\n", "./usr/bin/zimo-traceviewer\n", "./usr/bin/zimo-send\n",
          "./usr/bin/zimo-service\n", "./usr/share/zimo/zimo.html\n",
          "./usr/share/icons/hicolor/16x16/apps/zimo.png\n",
          "./usr/share/icons/hicolor/256x256/apps/zimo.png\n",
          "./usr/share/icons/hicolor/scalable/apps/zimo.svg\n",
          "./usr/share/applications/" ZIMO_APP_ID ".desktop\n",
          "./usr/share/metainfo/" ZIMO_APP_ID ".metainfo.xml\n"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file << contents;
    }

    // The libraries the programs link, the window system's plugin Qt loads, Qt's Japanese
    // texts and a font that draws them.
    const std::string depends = Output(ZIMO_DPKG_DEB, {"-f", deb, "Depends"}, code);
    ASSERT_EQ(code, 0);
    for (const char* package :
         {"libc6", "libqt6widgets6", "libxcb1", "libasound2", "libsndfile1", "qt6-qpa-plugins",
          "qt6-translations-l10n", "fonts-ipafont-gothic | fonts-japanese-gothic"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << ": " << depends;
    }
}

} // namespace
} // namespace zimo::test
