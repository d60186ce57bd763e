// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dialogs/_versionform.h"
#include "dialogs/programicon.h"
#include "dialogs/versiondialog.h"

namespace zimo {
namespace {

// Opens the modal version box, reads it from within its own event loop, closes it with a key, and
// compares what was read with fixed texts. RunAndClose copies texts and size into a Seen by value,
// since the tests expect no form to be left once Execute returns. The result field also tracks
// progress: -1 means not yet read, -2 read but not finished, and another value is the code the
// dialog ended with. The remaining tests build the form directly for its layout, or compare the
// program icon with the pictures drawn for it.
struct Seen {
    std::string name, project, build, platform, caption;
    QSize client;
    int result = -1;
};

// Runs the box, reads it while it is open and closes it with the key.
Seen RunAndClose(const tversiondialog& about, int key) {
    Seen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* form = dynamic_cast<Tversionform*>(QApplication::activeModalWidget());
        // A tick may come before the box is active, or again after the key was sent. The -1 test
        // makes the reading and the key press happen once per run.
        if (form == nullptr || seen.result != -1) {
            return;
        }
        // The values follow the order of the fields in Seen. The -2 at the end stops further ticks
        // from getting past the check above, until finished puts the real code there.
        seen = {form->applicationnameedit->text().toStdString(),
                form->projectnamelabel->text().toStdString(),
                form->builddatelabel->text().toStdString(),
                form->platformlabel->text().toStdString(),
                form->windowTitle().toStdString(),
                form->size(),
                -2};
        // Connected before the key is sent, because the key may finish the dialog while sendEvent
        // is still running.
        QObject::connect(form, &QDialog::finished, [&](int result) { seen.result = result; });
        // To the focused field: the window takes the key before it.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once and does not take the event over, so the event can live on
        // the stack.
        QApplication::sendEvent(form->applicationnameedit, &press);
    });
    // Must start before Execute, which holds this function until the box has closed; the ticks
    // then come from the box's own event loop.
    poll.start(10);
    about.Execute();
    return seen;
}

int FormsLeft() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The comparison adds 1 for a version form and 0 for another window.
        n += dynamic_cast<Tversionform*>(w) != nullptr;
    }
    return n;
}

TEST(VersionDialog, ShowsTheSameTextsEachRunAndLeavesNothingBehind) {
    tversiondialog about;
    AssignMainWindowValues(about);
    // The same object is run three times, so texts that grew or changed from run to run would show
    // up here.
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        const Seen seen = RunAndClose(about, key);
        EXPECT_EQ(seen.name, "Dravin Zimo v6.9.8m.95-98.");
        EXPECT_EQ(seen.project, "Code Name - Glim Arbor.");
        EXPECT_EQ(seen.build, "Build on May 24, 2000 (Wed) 16574 Lines. (Lattice)");
        EXPECT_EQ(seen.caption, "バージョン情報 - About");
        EXPECT_EQ(seen.client, QSize(379, 145));
        // Escape is expected to accept as well, although a plain QDialog rejects on it.
        EXPECT_EQ(seen.result, QDialog::Accepted) << "key " << key;
        EXPECT_EQ(FormsLeft(), 0);
    }
}

TEST(VersionDialog, EmptyVersionLeavesTitleSpaceAndStop) {
    tversiondialog about;
    about.ApplicationTitle = "Dravin Zimo";
    // With no version set, the title, the space and the closing stop remain: "Dravin Zimo" + " " +
    // "" + ".".
    EXPECT_EQ(RunAndClose(about, Qt::Key_Escape).name, "Dravin Zimo .");
}

TEST(VersionForm, LayoutFontsAndColours) {
    Tversionform form;
    EXPECT_EQ(form.IconImage->geometry(), QRect(17, 16, 32, 33));
    EXPECT_EQ(form.applicationnameedit->geometry(), QRect(64, 16, 289, 22));
    EXPECT_TRUE(form.applicationnameedit->isReadOnly());
    // The read-only field takes the button colour as its background, so that it blends into the
    // form like the labels below it.
    EXPECT_EQ(form.applicationnameedit->palette().color(QPalette::Base),
              form.palette().color(QPalette::Button));
    EXPECT_EQ(form.projectnamelabel->pos(), QPoint(64, 40));
    EXPECT_EQ(form.builddatelabel->pos(), QPoint(64, 56));
    EXPECT_EQ(form.platformlabel->pos(), QPoint(64, 72));
    EXPECT_EQ(form.builddatelabel->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(form.projectnamelabel->palette().color(QPalette::WindowText), QColor(Qt::black));
    for (QWidget* w : std::vector<QWidget*>{form.applicationnameedit, form.projectnamelabel,
                                            form.builddatelabel, form.platformlabel}) {
        EXPECT_EQ(w->font().family().toStdString(), "Arial");
        EXPECT_EQ(w->font().pointSize(), 8);
    }
    // The form's own font differs from the Arial 8 of the four widgets, so theirs cannot simply be
    // inherited from it.
    EXPECT_EQ(form.font().family().toStdString(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(form.font().pointSize(), 9);
}

TEST(ProgramIcon, HasTheSmallAndTheDesktopSizes) {
    const auto small = ProgramSmallIcon().availableSizes();
    EXPECT_EQ(small, (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    EXPECT_TRUE(ProgramIcon().availableSizes().contains(QSize(128, 128)));
    // Drawn, not empty: the corners are clear and the middle is not.
    const QImage image = ProgramIconImage(32).toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255);
}

// Drawn when first asked for, the icon still answers as an icon of its drawn pictures.
TEST(ProgramIcon, AnswersAsTheIconOfItsDrawnPictures) {
    const QIcon icon = ProgramIcon();
    QIcon drawn;
    QList<QSize> sizes;
    for (const int size : {16, 32, 48, 64, 128}) {
        drawn.addPixmap(ProgramIconImage(size));
        sizes.append(QSize(size, size));
    }
    EXPECT_EQ(icon.availableSizes(), sizes);
    // 40 and 200 are not among the drawn sizes, so they check that the icon picks and scales its
    // pictures just as a plain QIcon does.
    for (const int size : {16, 32, 40, 64, 128, 200}) {
        EXPECT_EQ(icon.actualSize(QSize(size, size)), drawn.actualSize(QSize(size, size)));
        EXPECT_EQ(icon.pixmap(size).toImage(), drawn.pixmap(size).toImage()) << size;
    }
    EXPECT_EQ(icon.pixmap(32, QIcon::Disabled).toImage(),
              drawn.pixmap(32, QIcon::Disabled).toImage());
}

} // namespace
} // namespace zimo
