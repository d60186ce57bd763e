// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <gtest/gtest.h>

#include "tests/support/childprocess.h"
#include "tests/support/textlines.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

struct Outcome {
    std::optional<int> code;
    std::string out;
};

// Reads all output before waiting, so that a long listing cannot block the child. Each step has
// its own limit of 120 seconds. A code without a value never equals 0, so it fails the callers'
// comparison.
Outcome Output(const std::string& program, const std::vector<std::string>& args) {
    ChildProcess child(program, args);
    std::string out = child.ReadToEnd(std::chrono::seconds(120));
    return {child.WaitForExit(std::chrono::seconds(120)), out};
}

// The package that the fixture built in ZIMO_PACKAGE_FOLDER.
class DebianPackage : public ::testing::Test {
protected:
    // Directory order is unspecified, so with several .deb files in the folder any of them could
    // be the one kept.
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(ZIMO_PACKAGE_FOLDER)) {
            if (entry.path().extension() == ".deb") {
                deb = entry.path().string();
            }
        }
        ASSERT_FALSE(deb.empty()) << "no package in " ZIMO_PACKAGE_FOLDER;
    }
    std::string Field(const std::string& name) const {
        const Outcome field = Output(ZIMO_DPKG_DEB, {"-f", deb, name});
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(field.code, 0);
        return field.out;
    }
    std::string deb;
};

TEST_F(DebianPackage, HoldsTheProgramItsHelpIconsEntryAndDocumentsWithItsLibraries) {
    const Outcome contents = Output(ZIMO_DPKG_DEB, {"-c", deb});
    ASSERT_EQ(contents.code, 0);
    // dpkg-deb ends each line with the path, so the newline pins the end of the name: without it
    // "./usr/bin/zimo" would also be found in "./usr/bin/zimo-send".
    for (const char* file :
         {"./usr/bin/zimo\n", "./usr/bin/zimo-traceviewer\n", "./usr/bin/zimo-send\n",
          "./usr/bin/zimo-service\n", "./usr/share/zimo/zimo.html\n",
          "./usr/share/icons/hicolor/16x16/apps/" ZIMO_APP_ID ".png\n",
          "./usr/share/icons/hicolor/256x256/apps/" ZIMO_APP_ID ".png\n",
          "./usr/share/icons/hicolor/scalable/apps/" ZIMO_APP_ID ".svg\n",
          "./usr/share/applications/" ZIMO_APP_ID ".desktop\n",
          "./usr/share/metainfo/" ZIMO_APP_ID ".metainfo.xml\n", "./usr/share/doc/zimo/copyright\n",
          "./usr/share/doc/zimo/changelog.gz\n", "./usr/share/man/man1/zimo.1.gz\n",
          "./usr/share/man/ja/man1/zimo.1.gz\n", "./usr/share/man/man5/zimo-profile.5.gz\n"}) {
        EXPECT_NE(contents.out.find(file), std::string::npos) << file << contents.out;
    }

    // The libraries the programs link, the window system's plugin Qt loads, Qt's Japanese
    // texts and a font that draws them.
    const std::string depends = Field("Depends");
    // The entry with the bar is searched as one text, so both fonts must stand in this order as
    // alternatives.
    for (const char* package :
         {"libc6", "libqt6widgets6", "libxcb1", "libasound2", "libsndfile1", "qt6-qpa-plugins",
          "qt6-translations-l10n", "fonts-ipafont-gothic | fonts-japanese-gothic"}) {
        EXPECT_NE(depends.find(package), std::string::npos) << package << ": " << depends;
    }
}

TEST_F(DebianPackage, TheDescriptionFitsEightyColumnsAndNamesTheThreeDialLayers) {
    const std::string description = Field("Description");
    for (const std::string& line : Lines(description)) {
        // size() counts bytes, so a character outside ASCII takes more than one of the 80.
        EXPECT_LE(line.size(), 80u) << line;
    }
    for (const char* layer : {"NetworkManager", "pppd", "simulated line"}) {
        EXPECT_NE(description.find(layer), std::string::npos) << layer << ": " << description;
    }
}

// What the distribution's hardening leaves in an executable, read back with readelf.
TEST_F(DebianPackage, TheProgramsAreHardenedAndStripped) {
    TempFolder root;
    ASSERT_EQ(Output(ZIMO_DPKG_DEB, {"-x", deb, root.path()}).code, 0);
    for (const char* name : {"zimo", "zimo-traceviewer", "zimo-send", "zimo-service"}) {
        const std::string program = root.path() + "usr/bin/" + name;
        const std::string dynamic = Output(ZIMO_READELF, {"-dW", program}).out;
        EXPECT_NE(dynamic.find("PIE"), std::string::npos) << name << " is no PIE\n" << dynamic;
        EXPECT_NE(dynamic.find("BIND_NOW"), std::string::npos) << name << ": no -z now";
        EXPECT_NE(Output(ZIMO_READELF, {"-lW", program}).out.find("GNU_RELRO"), std::string::npos)
            << name << ": no RELRO";
        // The dynamic symbols are read because they remain in a stripped program, while the
        // ordinary symbol table is gone.
        const std::string symbols = Output(ZIMO_READELF, {"--dyn-syms", "-W", program}).out;
        EXPECT_NE(symbols.find(" __stack_chk_fail"), std::string::npos)
            << name << ": no stack protector";
        const std::string sections = Output(ZIMO_READELF, {"-SW", program}).out;
        // The spaces around each name keep it from matching inside a longer section name.
        for (const char* section : {" .symtab ", " .debug_info ", " .comment "}) {
            EXPECT_EQ(sections.find(section), std::string::npos) << name << " has" << section;
        }
    }
#if ZIMO_FORTIFIED
    // The checked variants of the buffer functions, where the compiler knows a size.
    EXPECT_NE(
        Output(ZIMO_READELF, {"--dyn-syms", "-W", root.path() + "usr/bin/zimo"}).out.find("_chk@"),
        std::string::npos)
        << "not built with _FORTIFY_SOURCE";
#endif
}

TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning) {
    const Outcome lintian = Output(ZIMO_LINTIAN, {"-i", "-I", "--pedantic", deb});
    EXPECT_EQ(lintian.code, 0) << lintian.out;
    for (const std::string& line : Lines(lintian.out)) {
        // rfind with position 0 looks only at the beginning of the line and gives 0 if the tag
        // stands there. An "E: " further along, as in an explanation, does no harm.
        EXPECT_NE(line.rfind("E: ", 0), 0u) << lintian.out;
        EXPECT_NE(line.rfind("W: ", 0), 0u) << lintian.out;
    }
}

} // namespace
} // namespace zimo::test
