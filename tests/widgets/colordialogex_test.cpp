// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "tests/support/brokenfiles.h"
#include "tests/support/filemode.h"
#include "testsupport/tempfolder.h"
#include "widgets/colordialogex.h"

namespace zimo {
namespace {

// Runs the colour dialog wrapper against a real QColorDialog and checks the chosen colour, the
// sixteen custom entries and the exact bytes of the profile file. A test calls Loaded first, then
// Run, then Save. Run blocks inside Execute, so a timer finds the open dialog from within its
// event loop, notes what it shows and performs the test's action. Entries hold blue, green and red
// from the high byte down, the reverse of Qt's order, so most colours used here have unequal
// parts.
constexpr std::uint32_t kMissing = tcolordialogex::kMissing;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The active modal dialog is preferred, then a visible top-level one. Hidden dialogs are passed
// over, and null means that none is open yet, so the caller has to try again.
QColorDialog* OpenColorDialog() {
    if (auto* modal = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        return modal;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QColorDialog*>(w); dialog != nullptr && w->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Qt's custom colours are static and shared by all colour dialogs in the process, so they can be
// read without a dialog at hand. The values are opaque, which makes them comparable with kWhite.
std::array<QRgb, 16> QtSlots() {
    std::array<QRgb, 16> wells{};
    for (int i = 0; i < 16; ++i) {
        wells[static_cast<std::size_t>(i)] = QColorDialog::customColor(i).rgba();
    }
    return wells;
}

// Builds the expected wells: {{0, qRgb(0, 255, 0)}} gives green in well 0 and white in the other
// fifteen. An index must lie in 0 to 15, as it is not checked.
std::array<QRgb, 16> AllWhiteBut(std::initializer_list<std::pair<int, QRgb>> others) {
    std::array<QRgb, 16> wells;
    wells.fill(kWhite);
    for (const auto& [index, rgb] : others) {
        wells[static_cast<std::size_t>(index)] = rgb;
    }
    return wells;
}

// Builds the expected text of a file with all sixteen entries in letter order, each ended by CR
// LF. Given {'C', "0000FF"}, the third line is "ColorC=0000FF" and the rest carry FFFFFFFF, the
// written form of a missing entry.
std::string Entries(std::initializer_list<std::pair<char, const char*>> others) {
    std::string text;
    for (const char letter : std::string("ABCDEFGHIJKLMNOP")) {
        std::string value = "FFFFFFFF";
        for (const auto& [which, given] : others) {
            value = which == letter ? given : value;
        }
        text += std::string("Color") + letter + "=" + value + "\r\n";
    }
    return text;
}

class ColorDialogTest : public testing::Test {
protected:
    // Qt keeps its custom colours in the user's settings; keep the tests out of them.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }

    // Runs the dialog, doing `action` to it once it is open; notes the colour and the Qt
    // wells it opened with.
    bool Run(tcolordialogex& dialog, const std::function<void(QColorDialog&)>& action) {
        bool seen = false;
        QElapsedTimer waited;
        waited.start();
        QTimer poll;
        poll.setInterval(10);
        // Runs inside Execute's event loop every 10 ms until the dialog is there. The action has
        // to accept or reject the dialog, or Execute would not return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QColorDialog* open = OpenColorDialog();
            if (open == nullptr) {
                return;
            }
            // Stopped before the action, so that the action is done once even if it lets further
            // events run.
            poll.stop();
            seen = true;
            // The colour and wells are noted before the action can change them.
            openedOn = open->currentColor().rgba();
            openedSlots = QtSlots();
            action(*open);
        });
        // The timer has to be running before Execute, which does not return until the dialog
        // closes.
        poll.start();
        const bool ok = dialog.Execute();
        EXPECT_TRUE(seen) << "the dialog did not open";
        return ok;
    }

    static std::function<void(QColorDialog&)> Accept(QColor color) {
        // The colour is captured by value because the returned function is used after this call
        // has ended.
        return [color](QColorDialog& open) {
            open.setCurrentColor(color);
            open.accept();
        };
    }

    // A write gives back an error that tests false on success. The tests that call this make the
    // folder beforehand.
    void WriteProfile(const std::string& text) { ASSERT_FALSE(WriteFileAtomically(path, text)); }

    // The order of these members matters: folder is built from temp, and path from folder.
    test::TempFolder temp;
    std::string folder = temp.path() + "profile/";
    std::string path = folder + "customcolors_colordialogex";
    QRgb openedOn = 0;
    std::array<QRgb, 16> openedSlots{};
};

TEST_F(ColorDialogTest, OkKeepsTheColourAndWritesAllSixteenEntries) {
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    // Loading is enough to create the folder, before anything is saved.
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_TRUE(Run(dialog, [](QColorDialog& open) {
        QColorDialog::setCustomColor(2, QColor(255, 0, 0));
        QColorDialog::setCustomColor(3, QColor(0x56, 0x34, 0x12));
        open.setCurrentColor(QColor(0x12, 0x34, 0x56));
        open.accept();
    }));
    EXPECT_EQ(openedOn, qRgb(0, 0, 0)) << "black the first time";
    EXPECT_EQ(openedSlots, AllWhiteBut({})) << "missing entries show as white";
    EXPECT_EQ(dialog.Color(), MakeColor(0x12, 0x34, 0x56));
    // Pure red is stored as 0x0000FF because red occupies the lowest byte.
    EXPECT_EQ(dialog.CustomColor(2), 0x0000FFu);
    // A well that was shown white and left alone stays missing; it does not turn into a stored
    // white of 0xFFFFFF.
    EXPECT_EQ(dialog.CustomColor(0), kMissing);

    ASSERT_FALSE(dialog.Save());
    // Well 3 was set to red 56, green 34, blue 12, and is written blue first as "123456". The
    // fourteen untouched entries are written out as well.
    EXPECT_EQ(ReadWholeFile(path), Entries({{'C', "0000FF"}, {'D', "123456"}}));
}

TEST_F(ColorDialogTest, CancelKeepsEverythingAndPutsQtsSlotsBack) {
    MakeFolders(folder);
    WriteProfile("ColorA=00FF00\r\nNote=kept\r\nColorC=12345678\r\n");
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    dialog.SetColor(MakeColor(0, 0, 255));
    for (int i = 0; i < 16; ++i) {
        QColorDialog::setCustomColor(i, Qt::black); // another dialog's colours
    }
    // "12345678" shows as red 78, green 56, blue 34; its top byte 12 plays no part in the well.
    const auto expected = AllWhiteBut({{0, qRgb(0, 255, 0)}, {2, qRgb(0x78, 0x56, 0x34)}});

    EXPECT_FALSE(Run(dialog, [](QColorDialog& open) {
        QColorDialog::setCustomColor(0, Qt::red);
        QColorDialog::setCustomColor(5, Qt::red);
        open.setCurrentColor(Qt::green);
        open.reject();
    }));
    EXPECT_EQ(openedOn, qRgb(0, 0, 255));
    EXPECT_EQ(openedSlots, expected);
    // The two wells changed in the dialog are back to what it opened with, and not to the black
    // set before it.
    EXPECT_EQ(QtSlots(), expected);
    EXPECT_EQ(dialog.Color(), MakeColor(0, 0, 255));
    // After a cancel the lines remain as read: the foreign line is kept, the eight-digit value is
    // whole, and no missing entries are filled in.
    EXPECT_EQ(dialog.CustomColors(), (Lines{"ColorA=00FF00", "Note=kept", "ColorC=12345678"}));
}

TEST_F(ColorDialogTest, OpensOnTheColourLastChosen) {
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    EXPECT_TRUE(Run(dialog, Accept(QColor(10, 20, 30))));
    EXPECT_EQ(openedOn, qRgb(0, 0, 0));
    // The second run is cancelled on another colour, so the third shows whether a cancelled choice
    // leaks into the starting colour.
    EXPECT_FALSE(Run(dialog, [](QColorDialog& open) {
        open.setCurrentColor(QColor(40, 50, 60));
        open.reject();
    }));
    EXPECT_EQ(openedOn, qRgb(10, 20, 30));
    EXPECT_TRUE(Run(dialog, Accept(QColor(70, 80, 90))));
    EXPECT_EQ(openedOn, qRgb(10, 20, 30)) << "not the cancelled colour";
    EXPECT_EQ(dialog.Color(), MakeColor(70, 80, 90));
}

TEST_F(ColorDialogTest, ReadsEntriesAndCountsAnythingButHexAsMissing) {
    MakeFolders(folder);
    // Each line tries one rule. The name may be in any case, and eight hex digits are accepted.
    // Letters beyond F, an empty value, a 0x prefix, nine digits, no equals sign and a leading
    // space all count as missing.
    WriteProfile("ColorB=zz\r\nNote=kept\r\ncolora=00ff00\r\nColorC=12345678\r\nColorD=\r\n"
                 "ColorE=0x12\r\nColorF=123456789\r\nColorG\r\nColorH= 12\r\n");
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    const std::uint32_t expected[] = {0x00FF00, kMissing, 0x12345678, kMissing,
                                      kMissing, kMissing, kMissing,   kMissing};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dialog.CustomColor(i), expected[i]) << "entry " << i;
    }

    // Left as they were, the entries go back as read; bad ones as missing, in place.
    EXPECT_TRUE(Run(dialog, [](QColorDialog& open) { open.accept(); }));
    EXPECT_EQ(openedSlots, AllWhiteBut({{0, qRgb(0, 255, 0)}, {2, qRgb(0x78, 0x56, 0x34)}}));
    Lines lines{"ColorB=FFFFFFFF", "Note=kept",       "ColorA=00FF00",
                "ColorC=12345678", "ColorD=FFFFFFFF", "ColorE=FFFFFFFF",
                "ColorF=FFFFFFFF", "ColorG",          "ColorH=FFFFFFFF"};
    for (const char letter : std::string("GIJKLMNOP")) {
        lines.push_back(std::string("Color") + letter + "=FFFFFFFF");
    }
    EXPECT_EQ(dialog.CustomColors(), lines);
}

TEST_F(ColorDialogTest, ChosenCustomColoursSurviveANewDialog) {
    tcolordialogex first("colordialogex", folder);
    first.Loaded();
    EXPECT_TRUE(Run(first, [](QColorDialog& open) {
        QColorDialog::setCustomColor(0, QColor(1, 2, 3));
        QColorDialog::setCustomColor(15, QColor(250, 128, 7));
        open.accept();
    }));
    ASSERT_FALSE(first.Save());

    tcolordialogex second("colordialogex", folder);
    second.Loaded();
    // The second dialog has only the saved file to go by, so equal lines mean that the accepted
    // entries, missing ones included, survive the round trip.
    EXPECT_EQ(second.CustomColors(), first.CustomColors());
    EXPECT_EQ(second.CustomColor(0), static_cast<std::uint32_t>(MakeColor(1, 2, 3)));
    EXPECT_EQ(second.CustomColor(15), static_cast<std::uint32_t>(MakeColor(250, 128, 7)));
    EXPECT_EQ(second.CustomColor(1), kMissing);
    EXPECT_FALSE(Run(second, [](QColorDialog& open) { open.reject(); }));
    EXPECT_EQ(openedSlots, AllWhiteBut({{0, qRgb(1, 2, 3)}, {15, qRgb(250, 128, 7)}}));
}

TEST_F(ColorDialogTest, SaveAfterCancelCreatesAnEmptyFile) {
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    EXPECT_FALSE(Run(dialog, [](QColorDialog& open) { open.reject(); }));
    ASSERT_FALSE(dialog.Save());
    // Only an accepted dialog fills in the sixteen entries. After a cancel with no earlier file
    // there are no lines, and the file has no content.
    EXPECT_EQ(ReadWholeFile(path), std::string());
}

// The property wizard loads the file when it opens and saves it when it closes: with no
// colour touched, every byte it held goes back, whatever it could not read.
TEST_F(ColorDialogTest, ASaveWithNothingChangedKeepsEveryByte) {
    using namespace std::string_literals;
    MakeFolders(folder);
    // The samples hold a NUL inside a name, a lone CR between two entries, and a line of 1,048,576
    // letters. The s suffix is needed for the first, as a plain literal would end at the NUL.
    const std::string files[] = {
        "ColorA=00FF00\r\nColor\0B=123456\r\nColorC=654321\r\n"s,
        "ColorA=00FF00\rColorB=123456\r\nColorC=654321\r\n"s,
        "ColorA=00FF00\r\n" + std::string(1 << 20, 'F') + "\r\nColorC=654321\r\n",
    };
    for (const std::string& file : files) {
        WriteProfile(file);
        tcolordialogex dialog("colordialogex", folder);
        dialog.Loaded();
        EXPECT_EQ(dialog.CustomColor(2), 0x654321u) << "read past the damaged line";
        // Saved once before any dialog is shown and again after a cancelled one; neither may alter
        // a byte.
        ASSERT_FALSE(dialog.Save());
        EXPECT_EQ(ReadWholeFile(path), file) << file.substr(0, 20);
        EXPECT_FALSE(Run(dialog, [](QColorDialog& open) { open.reject(); }));
        ASSERT_FALSE(dialog.Save());
        EXPECT_EQ(ReadWholeFile(path), file) << "after a cancel";
    }
}

using test::IsLink;
using test::ModeOf;

// The folder it makes and the file it writes are the user's alone; a file the user opened
// to others stays so. Kept in another folder through a link, the file stays a link.
TEST_F(ColorDialogTest, MakesItsFilesTheOwnersAloneAndWritesThroughALink) {
    // Under this mask a file created in the usual way would be readable by others, so 0600 below
    // must come from the code being tested. The old mask is put back before the first ASSERT,
    // since a failure there would leave it changed for later tests.
    const mode_t old = umask(022);
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    const WriteError saved = dialog.Save();
    umask(old);
    ASSERT_FALSE(saved);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(path), 0600u);
    chmod(path.c_str(), 0644);
    ASSERT_FALSE(dialog.Save());
    EXPECT_EQ(ModeOf(path), 0644u);

    test::TempFolder synced;
    ASSERT_TRUE(std::filesystem::remove(path));
    // The link points at a file that does not exist yet, so the save has to create the target and
    // leave the link in place.
    ASSERT_EQ(symlink(synced.file("colours").c_str(), path.c_str()), 0);
    dialog.SetCustomColor(0, 0x123456);
    ASSERT_FALSE(dialog.Save());
    EXPECT_TRUE(IsLink(path));
    // An entry set directly is written alone; the other fifteen are added only when a dialog is
    // accepted.
    EXPECT_EQ(ReadWholeFile(synced.file("colours")), "ColorA=123456\r\n");
}

TEST_F(ColorDialogTest, SaveReportsAFolderThatCannotBeMade) {
    ASSERT_FALSE(WriteFileAtomically(temp.file("plain"), ""));
    // The folder's path runs through a regular file, so it cannot be created. Loaded returns
    // normally, and the error comes out at Save.
    tcolordialogex dialog("colordialogex", temp.file("plain") + "/");
    dialog.Loaded();
    EXPECT_TRUE(dialog.Save());
}

TEST_F(ColorDialogTest, AFileThatCannotBeReadIsNeverOverwritten) {
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(test::MakeUnreadable(path));
    tcolordialogex dialog("colordialogex", folder);
    dialog.Loaded();
    EXPECT_EQ(dialog.CustomColor(0), kMissing);
    // A colour is accepted so that there is something to write. Even then Save must refuse,
    // because the contents it would replace were never read.
    ASSERT_TRUE(Run(dialog, Accept(QColor(1, 2, 3))));
    const WriteError refused = dialog.Save();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("cannot read"), std::string::npos) << *refused;
    EXPECT_TRUE(test::StillUnreadableLink(path));
}

} // namespace
} // namespace zimo
