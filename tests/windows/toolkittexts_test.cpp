// SPDX-License-Identifier: GPL-3.0-or-later
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/qtwait.h"
#include "tests/support/x11desktop.h"

namespace zimo::test {
namespace {

// Whether the text holds anything beyond ASCII: the Japanese ones all do.
bool Japanese(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000) {
            return true;
        }
    }
    return false;
}

std::string Text(const QString& text) {
    return text.toStdString();
}

// With ZIMO_TEST_SCREENSHOTS naming a folder, the dialog is shown and saved there to be
// looked at.
void Screenshot(QWidget& dialog, const char* name) {
    const char* folder = std::getenv("ZIMO_TEST_SCREENSHOTS");
    if (folder == nullptr) {
        return;
    }
    dialog.show();
    WaitFor([&] { return dialog.isVisible(); });
    Drain();
    dialog.grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
    dialog.hide();
}

// The application object puts Qt's own dialogs and buttons into Japanese, as every other
// text of the program is, whatever the locale.
TEST(ToolkitTexts, TheColourFontAndFileDialogsAndTheButtonsAreJapanese) {
    ZIMO_REQUIRE_DISPLAY();
    QColorDialog colour;
    colour.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_TRUE(Japanese(colour.windowTitle())) << Text(colour.windowTitle());
    Screenshot(colour, "colordialog");

    QFontDialog font;
    font.setOption(QFontDialog::DontUseNativeDialog);
    EXPECT_TRUE(Japanese(font.windowTitle())) << Text(font.windowTitle());
    Screenshot(font, "fontdialog");

    QFileDialog file;
    file.setOption(QFileDialog::DontUseNativeDialog);
    for (const char* name : {"lookInLabel", "fileTypeLabel"}) {
        const auto* label = file.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_TRUE(Japanese(label->text())) << name << ": " << Text(label->text());
    }
    Screenshot(file, "filedialog");

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    EXPECT_TRUE(Japanese(cancel)) << Text(cancel);
}

} // namespace
} // namespace zimo::test
