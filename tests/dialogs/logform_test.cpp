// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "dialogs/_logform.h"
#include "platform/files.h"
#include "tests/support/qtwait.h"
#include "tests/support/screenshot.h"
#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

using test::Drain;
using test::TempFolder;
using test::WaitFor;
using Texts = std::vector<std::string>;

// The columns in the order of a log line's fields. The enum is unscoped so that a value serves
// directly as a column number or as an index into Row().
enum Column { Date = 0, Kind = 1, Time = 2, Amount = 3 };

// The status texts as the status bar paints them, one entry per change.
class StatusPaints : public QObject {
public:
    // Watches the form's status bar and must not outlive the form, because the destructor reaches
    // through form_ to remove the filter.
    explicit StatusPaints(Tlogform& form) : form_(form) {
        form.statusbar->installEventFilter(this);
    }
    ~StatusPaints() override { form_.statusbar->removeEventFilter(this); }
    Texts seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Records at the paint and not when the text is set, so a text replaced before it was
        // painted does not appear. Repeated paints of one text make one entry, but a text that
        // returns after another is entered again.
        if (watched == form_.statusbar && event->type() == QEvent::Paint) {
            const std::string text = form_.statustext().toStdString();
            if (seen.empty() || seen.back() != text) {
                seen.push_back(text);
            }
        }
        // False lets the paint go on to the status bar.
        return false;
    }

private:
    Tlogform& form_;
};

// Opens no form in SetUp, since the log usually has to be written before a viewer is made.
class LogForm : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            // As a fatal failure in SetUp this keeps gtest from running the test body.
            GTEST_FAIL() << "needs an X display (run the tests with scripts/test.sh)";
        }
    }

    std::string LogPath() const { return folder.file("log_bill"); }

    // The log as the monthly reset writes it: each line ended by CR LF.
    void WriteLog(const Texts& lines) const {
        // Binary mode keeps the line ends as the two bytes written, and truncation lets a later
        // call replace the log within one test. The stream closes on return, so the file is then
        // whole.
        std::ofstream out(LogPath(), std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << "\r\n";
        }
    }

    // Shows a viewer without loading it: a test either calls LoadLog() itself or waits for the
    // timer. Given a state, the viewer works on that object, which must outlive it; without one it
    // has its own.
    std::unique_ptr<Tlogform> Open(tlogsortstate* state = nullptr) {
        auto form = state != nullptr ? std::make_unique<Tlogform>(LogPath(), *state)
                                     : std::make_unique<Tlogform>(LogPath());
        form->show();
        // EXPECT and not ASSERT, because an ASSERT cannot return from a function that gives back a
        // value.
        EXPECT_TRUE(WaitFor([&] { return form->windowHandle()->isExposed(); }));
        return form;
    }

    // The column's texts from top to bottom as the rows stand now, so after a header click they
    // show the sorted order.
    static Texts ColumnTexts(const Tlogform& form, int column) {
        Texts texts;
        for (int i = 0; i < form.listview->topLevelItemCount(); ++i) {
            texts.push_back(form.listview->topLevelItem(i)->text(column).toStdString());
        }
        return texts;
    }

    static Texts Row(const Tlogform& form, int row) {
        Texts texts;
        for (int c = 0; c < 4; ++c) {
            texts.push_back(form.listview->topLevelItem(row)->text(c).toStdString());
        }
        return texts;
    }

    // A click on the column's header, where the user would click.
    static void ClickHeader(Tlogform& form, int column) {
        QHeaderView* header = form.listview->header();
        // The middle of the section, away from its edges, where a press would start resizing the
        // column instead of sorting.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        Drain();
    }

    TempFolder folder;
};

// The 40 lines of the status test: the row number in the amount.
Texts FortyLines() {
    Texts lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("2000/05/" + std::to_string(10 + i % 20) +
                        (i % 2 ? ",teltime," : ",providertime,") + "1:00:00," + std::to_string(i));
    }
    return lines;
}

TEST_F(LogForm, TheDesignBeforeTheLoading) {
    // The log has lines from the start, so the empty list checked below means not yet loaded, not
    // nothing to load.
    WriteLog(FortyLines());
    auto form = Open();
    EXPECT_EQ(form->windowTitle().toStdString(), "転送量／課金ログ - Transrated Octects/Bill Log");
    EXPECT_EQ(form->clientarea->size(), QSize(433, 255));
    // QRect::bottom() is the last row inside the rectangle, hence the 1: the area starts directly
    // under the menu bar. Its 433 by 255 pixels do not include the menu.
    EXPECT_EQ(form->clientarea->y(), form->MainMenu1->geometry().bottom() + 1);
    EXPECT_EQ(form->layout()->menuBar(), form->MainMenu1);
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form->font().family().toStdString(), "ＭＳ Ｐゴシック");
    EXPECT_EQ(form->font().pixelSize(), 12);
    EXPECT_EQ(form->listview->font().pixelSize(), 12);

    EXPECT_EQ(form->KF1->title().toStdString(), "ファイル(&F)");
    ASSERT_EQ(form->MainMenu1->actions().size(), 1);
    EXPECT_EQ(form->MainMenu1->actions().front(), form->KF1->menuAction());
    ASSERT_EQ(form->KF1->actions().size(), 1);
    EXPECT_EQ(form->KF1->actions().front(), form->Exit1);
    EXPECT_EQ(form->Exit1->text().toStdString(), "閉じる(&Q)");

    EXPECT_EQ(form->topbevel->geometry(), QRect(0, 0, 433, 2));
    ASSERT_EQ(form->pagecontrol->count(), 1);
    EXPECT_EQ(form->pagecontrol->tabText(0).toStdString(), "課金ログ");
    EXPECT_EQ(form->pagecontrol->widget(0), form->TabSheet1);
    ASSERT_EQ(form->listview->columnCount(), 4);
    const Texts captions = {"日時", "種別", "時間", "金額"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(form->listview->headerItem()->text(c).toStdString(), captions[c]);
        EXPECT_EQ(form->listview->columnWidth(c), Tlogform::InitialColumnWidth);
    }

    // Shown, not loaded: the loading waits for the timer's one tick.
    EXPECT_EQ(form->statustext().toStdString(), "Wait.");
    EXPECT_EQ(form->listview->topLevelItemCount(), 0);
    EXPECT_EQ(form->delaytimer.interval(), 1000);
    EXPECT_TRUE(form->delaytimer.isSingleShot());
    EXPECT_TRUE(form->delaytimer.isActive());

    // Esc is not a close: the window has no button for it.
    QTest::keyClick(form->listview, Qt::Key_Escape);
    Drain();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(LogForm, TheTimerIsStartedByTheShowingNotTheMaking) {
    Tlogform form(LogPath());
    EXPECT_FALSE(form.delaytimer.isActive());
    // No log is written here, so even a loading that finds no file keeps the later showing from
    // starting the timer.
    form.LoadLog();
    form.show();
    EXPECT_FALSE(form.delaytimer.isActive()) << "loaded already: no second loading";
}

TEST_F(LogForm, FortyLinesShowTheStatusEverySixteenLinesThenCompleted) {
    WriteLog(FortyLines());
    auto form = Open();
    // Paints still due from the showing should be over before StatusPaints listens, or "Wait."
    // could come first in its list.
    Drain();
    StatusPaints paints(*form);
    form->LoadLog();
    // The direct call also stops the timer; otherwise the log would be loaded a second time a
    // second after the showing.
    EXPECT_FALSE(form->delaytimer.isActive());
    // Lines count from 0, so the last of the 40 is 39, and the status changes at 0, 16 and 32; the
    // next, 48, is past the end. No event loop runs between LoadLog() and this check, so the
    // paints happened inside the loading.
    EXPECT_EQ(paints.seen, (Texts{"Reading Line 0/39 (Bill Log).", "Reading Line 16/39 (Bill Log).",
                                  "Reading Line 32/39 (Bill Log)."}))
        << "each painted at once, while the loading runs";
    EXPECT_EQ(form->statustext().toStdString(), "Completed.");
    // The last text is set by the loading but painted once events are handled again, so it has to
    // be waited for.
    EXPECT_TRUE(
        WaitFor([&] { return !paints.seen.empty() && paints.seen.back() == "Completed."; }));
    EXPECT_EQ(paints.seen.size(), 4u);
    // Updates left switched off after a loading would keep the list from repainting.
    EXPECT_TRUE(form->listview->updatesEnabled());
    ASSERT_EQ(form->listview->topLevelItemCount(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(Row(*form, i)[Amount], std::to_string(i)) << "file order";
    }
}

TEST_F(LogForm, AnOpenedViewerLoadsOnItsOwnAfterASecondAndTheMenuClosesIt) {
    WriteLog(FortyLines());
    Tlogform form(LogPath());
    QElapsedTimer clock;
    qint64 completedafter = -1;
    int rows = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The first tick that sees the loading done notes the time and opens the menu with Alt+F.
        // A later tick, once the menu is visible, presses Q for its one entry. The sign of
        // completedafter tells the two stages apart.
        if (completedafter < 0 && form.statustext() == "Completed.") {
            completedafter = clock.elapsed();
            rows = form.listview->topLevelItemCount();
            // Closed through its menu, by the keyboard.
            QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
        } else if (completedafter >= 0 && form.KF1->isVisible()) {
            QTest::keyClick(form.KF1, Qt::Key_Q);
        }
    });
    QTimer bound; // a failing test ends
    bound.setSingleShot(true);
    // -5 is a result that neither accepting nor rejecting gives, so the test can tell this way out
    // from a real close.
    QObject::connect(&bound, &QTimer::timeout, [&] { form.done(-5); });
    poll.start(10);
    bound.start(10000);
    // Started just before exec(), which shows the window and so starts the loading timer.
    clock.start();
    const int result = form.exec();
    EXPECT_NE(result, -5) << "not closed by its menu";
    EXPECT_EQ(result, QDialog::Rejected);
    // 900 and not 1000 leaves room for a timer that fires a little early; Qt's coarse timers may
    // be off by 5 percent, here 50 ms.
    EXPECT_GE(completedafter, 900) << "loaded before the second was up";
    EXPECT_EQ(rows, 40);
    EXPECT_FALSE(form.isVisible());
}

// Header clicks made in order on a freshly loaded log, and the texts expected afterwards. The
// column read may differ from the one clicked, which shows how the sort left rows with equal keys.
struct SortCase {
    std::vector<int> clicks;
    int column; // the column read afterwards
    Texts expected;
};

TEST_F(LogForm, HeaderClicksSortByTheColumnsRules) {
    WriteLog({
        "2000/05/24,teltime,12:34:56,4560",
        "1999/12/01,providertime,9:05:00,120",
        "2000/01/15,teltime,100:00:00,x",
        "2000/03/03,providertime,0:59:59,98765",
        "1999/12/31,teltime,12:00:00,-5",
    });
    const Texts datesdown = {"2000/05/24", "2000/03/03", "2000/01/15", "1999/12/31", "1999/12/01"};
    // Turning the list round gives the ascending order because the five dates all differ.
    Texts datesup = datesdown;
    std::reverse(datesup.begin(), datesup.end());
    // For Amount, Kind, Kind: the amounts first stand as -5, x, 120, 4560, 98765. The first click
    // on the kind puts the telephone rows on top: -5, x, 4560, 120, 98765. The second swaps the
    // two groups but keeps the order inside each: 120, 98765, -5, x, 4560.
    const std::vector<SortCase> cases = {
        {{}, Date, {"2000/05/24", "1999/12/01", "2000/01/15", "2000/03/03", "1999/12/31"}},
        // The first click on a text column: descending; each further one reverses.
        {{Date}, Date, datesdown},
        {{Date, Date}, Date, datesup},
        {{Date, Date, Date}, Date, datesdown},
        // The time as text, not as a duration.
        {{Time}, Time, {"9:05:00", "12:34:56", "12:00:00", "100:00:00", "0:59:59"}},
        {{Time, Time}, Time, {"0:59:59", "100:00:00", "12:00:00", "12:34:56", "9:05:00"}},
        // The amount as a number, smaller first at the first click; "x" counts as 0.
        {{Amount}, Amount, {"-5", "x", "120", "4560", "98765"}},
        {{Amount, Amount}, Amount, {"98765", "4560", "120", "x", "-5"}},
        // Each column keeps its own direction.
        {{Date, Amount}, Amount, {"-5", "x", "120", "4560", "98765"}},
        {{Date, Amount, Date}, Date, datesup},
        // Equal kinds keep the order they had (here the file's).
        {{Kind}, Date, {"2000/05/24", "2000/01/15", "1999/12/31", "1999/12/01", "2000/03/03"}},
        {{Kind}, Kind, {"電話", "電話", "電話", "プロバイダ", "プロバイダ"}},
        {{Amount, Kind, Kind}, Amount, {"120", "98765", "-5", "x", "4560"}},
    };
    auto form = Open();
    for (const SortCase& c : cases) {
        // One form serves all the cases, so without this a case would start from the rows and
        // directions the last one left.
        form->LoadLog(); // rows in file order again, every direction +1
        for (const int column : c.clicks) {
            ClickHeader(*form, column);
        }
        std::string clicks;
        for (const int column : c.clicks) {
            clicks += std::to_string(column) + " ";
        }
        EXPECT_EQ(ColumnTexts(*form, c.column), c.expected)
            << "clicks " << clicks << "read column " << c.column;
        // Sorting must neither lose nor double a row.
        EXPECT_EQ(form->listview->topLevelItemCount(), 5);
    }
}

TEST_F(LogForm, TextsCompareCaseSensitively) {
    // Told apart, so a second click reverses them all, whatever the locale's order.
    WriteLog({"a,teltime,1:00:00,1", "A,teltime,1:00:00,2", "b,teltime,1:00:00,3",
              "B,teltime,1:00:00,4"});
    auto form = Open();
    form->LoadLog();
    ClickHeader(*form, Date);
    const Texts once = ColumnTexts(*form, Date);
    ClickHeader(*form, Date);
    Texts twice = ColumnTexts(*form, Date);
    std::reverse(twice.begin(), twice.end());
    // If "a" and "A" counted as equal they would keep their order in both directions: b, B, a, A
    // and then a, A, b, B. Reversed, the second gives B, b, A, a, which is not the first.
    EXPECT_EQ(once, twice);
    EXPECT_EQ(once.size(), 4u);
}

TEST_F(LogForm, OnlyTeltimeIsTheTelephone) {
    // The kind must match exactly. Capitals, another word, an empty field and a leading space all
    // give the provider.
    WriteLog({"d0,teltime,1:00:00,1", "d1,providertime,1:00:00,2", "d2,TELTIME,1:00:00,3",
              "d3,other,1:00:00,4", "d4,,1:00:00,5", "d5, teltime,1:00:00,6"});
    auto form = Open();
    form->LoadLog();
    EXPECT_EQ(ColumnTexts(*form, Kind), (Texts{"電話", "プロバイダ", "プロバイダ", "プロバイダ",
                                               "プロバイダ", "プロバイダ"}));
    EXPECT_EQ(ColumnTexts(*form, Time), Texts(6, "1:00:00"));
}

TEST_F(LogForm, AShortLineGivesEmptyCells) {
    // The empty line in the middle is a row of its own, while the CR LF after the last line does
    // not start another: five lines, five rows.
    WriteLog({"2000/06/01,teltime", "2000/06/02,providertime,3:00:00", "2000/06/03", "",
              "2000/06/04,teltime,1:00:00,10,extra,fields"});
    auto form = Open();
    form->LoadLog();
    ASSERT_EQ(form->listview->topLevelItemCount(), 5);
    EXPECT_EQ(Row(*form, 0), (Texts{"2000/06/01", "電話", "", ""}));
    EXPECT_EQ(Row(*form, 1), (Texts{"2000/06/02", "プロバイダ", "3:00:00", ""}));
    // Here the line ends before a second field. An empty field between two commas, as in
    // "d4,,1:00:00,5", does count as a kind and shows the provider.
    EXPECT_EQ(Row(*form, 2), (Texts{"2000/06/03", "", "", ""})) << "no kind field, no kind";
    EXPECT_EQ(Row(*form, 3), (Texts{"", "", "", ""}));
    // The fields after the fourth are dropped.
    EXPECT_EQ(Row(*form, 4), (Texts{"2000/06/04", "電話", "1:00:00", "10"}));
    EXPECT_EQ(form->statustext().toStdString(), "Completed.");
}

// A damaged log shows every line it can: a zero byte or a stray CR shows as U+FFFD, with
// what follows it; a line of a megabyte is a row whose column stops at the screen's
// width; a line a kill cut short is a short row.
TEST_F(LogForm, ADamagedLogShowsEveryLineAMegabyteOneToo) {
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full length; as a plain literal the line would end
    // at its first zero byte.
    WriteLog({"2000/06/01,teltime,1:00:00,1", "2000/06/02,tel\0time,2:00\0:00,2"s,
              "2000/06/03,teltime,3:00:00,3\r2000/06/04,teltime,4:00:00,4",
              std::string(1 << 20, '9'), "2000/06/05,telt"});
    auto form = Open();
    form->LoadLog();
    ASSERT_EQ(form->listview->topLevelItemCount(), 5);
    EXPECT_EQ(Row(*form, 0), (Texts{"2000/06/01", "電話", "1:00:00", "1"}));
    // The zero byte keeps the kind from matching "teltime", so the row shows the provider. In the
    // time the byte appears as U+FFFD and the text after it is kept.
    EXPECT_EQ(Row(*form, 1), (Texts{"2000/06/02", "プロバイダ", "2:00\uFFFD:00", "2"}));
    // The stray CR does not end the line, so two records share a row. The amount holds everything
    // up to the next comma, and the rest falls away as extra fields.
    EXPECT_EQ(Row(*form, 2), (Texts{"2000/06/03", "電話", "3:00:00", "3\uFFFD2000/06/04"}));
    // 1 << 20 is 1,048,576 characters without a comma, so the whole line is the first field and
    // stays uncut in the cell.
    EXPECT_EQ(Row(*form, 3), (Texts{std::string(1 << 20, '9'), "", "", ""}));
    // "telt" is a kind field that does not match, so the half-written line shows the provider and
    // empty cells.
    EXPECT_EQ(Row(*form, 4), (Texts{"2000/06/05", "プロバイダ", "", ""}));
    EXPECT_EQ(form->statustext().toStdString(), "Completed.");
}

TEST_F(LogForm, EachColumnIsWidenedToItsWidestTextAndTwelve) {
    const Texts lines = {"2000/05/24,teltime,12:34:56,4560", "1999/12/01,providertime,9:05:00,120",
                         "2000/12/31 (日曜日),teltime,1234:59:59,1234567890", "short"};
    WriteLog(lines);
    auto form = Open();
    form->LoadLog();
    // Measured with the list's own font, so the expected widths follow whatever font the machine
    // provides.
    const QFontMetrics metrics(form->listview->font());
    for (int c = 0; c < 4; ++c) {
        int widest = 0;
        for (const std::string& text : ColumnTexts(*form, c)) {
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
        }
        // The widest cell text plus 12 pixels, but not less than the width the column started
        // with.
        EXPECT_EQ(form->listview->columnWidth(c),
                  std::max(Tlogform::InitialColumnWidth, widest + 12))
            << "column " << c;
        // Nothing cut: the cell shows its whole text.
        for (int i = 0; i < form->listview->topLevelItemCount(); ++i) {
            const QModelIndex index = form->listview->model()->index(i, c);
            const QString text = form->listview->topLevelItem(i)->text(c);
            EXPECT_GE(form->listview->visualRect(index).width(),
                      metrics.horizontalAdvance(text) + 12);
        }
    }
    // Makes sure that the test saw widening at all: if these two columns fitted the starting
    // width, the comparison above would hold without it.
    EXPECT_GT(form->listview->columnWidth(Date), Tlogform::InitialColumnWidth);
    EXPECT_GT(form->listview->columnWidth(Kind), Tlogform::InitialColumnWidth) << "プロバイダ";
    // The loading only widens: a second loading of shorter lines keeps the widths.
    const int datewidth = form->listview->columnWidth(Date);
    WriteLog({"1,teltime,1:00:00,1"});
    form->LoadLog();
    EXPECT_EQ(form->listview->columnWidth(Date), datewidth);
}

// Every field widens its column to its text and twelve, at most to the screen's width.
TEST_F(LogForm, AVeryLongFieldWidensItsColumnUpToTheScreensWidth) {
    const int screenwidth = QApplication::primaryScreen()->geometry().width();
    // The metrics keep their own copy of the font, so the unshown viewer made for them may go at
    // the end of the statement.
    const QFontMetrics metrics(Tlogform(LogPath()).listview->font());
    struct Case {
        int column;
        std::string text;
    };
    const Case cases[] = {
        {Time, std::string(1'000'000, '7')},
        {Time, std::string(60, '7')},
        {Date, std::string(5'000, 'x')},
        {Amount, std::string(300'000, '1')},
    };
    for (const Case& c : cases) {
        Texts fields = {"2000/05/24", "teltime", "1:00:00", "10"};
        fields[c.column] = c.text;
        WriteLog({fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3]});
        // A new viewer for each case, because loading does not narrow a column and the last case's
        // width would remain.
        auto form = Open();
        form->LoadLog();
        if (c.column == Date) {
            test::Screenshot("logform-longfield");
        }
        // A million digits stop at the screen's width; a shorter text gets its own width and 12.
        const int wanted =
            std::min(screenwidth, metrics.horizontalAdvance(QString::fromStdString(c.text)) + 12);
        EXPECT_EQ(form->listview->columnWidth(c.column),
                  std::max(Tlogform::InitialColumnWidth, wanted))
            << "column " << c.column << ", " << c.text.size() << " characters";
    }
}

// The design's resize rule, on the area below the menu bar.
void ExpectTheResizeRule(Tlogform& form, const std::string& when) {
    // For the designed area of 433 by 255 the page control is 433 - 16 = 417 by 255 - 35 = 220,
    // and the list inside it 417 - 24 = 393 by 220 - 43 = 177.
    const QSize client = form.clientarea->size();
    const QRect page = form.pagecontrol->geometry();
    EXPECT_EQ(page.left(), 8) << when;
    // QRect::right() is the last column inside the rectangle: 433 - 1 - 424 gives the 8 pixels.
    EXPECT_EQ(client.width() - 1 - page.right(), 8) << when << ": 8 pixels on the right";
    EXPECT_EQ(page.width(), client.width() - 16) << when;
    EXPECT_EQ(page.height(), client.height() - 35) << when;
    EXPECT_EQ(form.listview->width(), page.width() - 24) << when;
    EXPECT_EQ(form.listview->height(), page.height() - 43) << when;
    // The list's own geometry is relative to the tab sheet, so it is mapped to the page control
    // before the margins are compared.
    const QRect list(form.listview->mapTo(form.pagecontrol, QPoint(0, 0)), form.listview->size());
    EXPECT_TRUE(form.TabSheet1->rect().contains(form.listview->geometry())) << when;
    EXPECT_TRUE(form.pagecontrol->rect().contains(list)) << when;
    EXPECT_EQ(list.left(), page.width() - 1 - list.right()) << when << ": centred across";
    const QRect status = form.statusbar->geometry();
    EXPECT_EQ(status.bottom(), client.height() - 1) << when;
    EXPECT_EQ(status.width(), client.width()) << when;
    // With the designed size the page ends at row 227, so the status bar has to start below that.
    EXPECT_LT(page.bottom(), status.top()) << when;
}

TEST_F(LogForm, ResizingKeepsThePageControlEightPixelsFromTheSides) {
    WriteLog(FortyLines());
    auto form = Open();
    form->LoadLog();
    EXPECT_EQ(form->pagecontrol->geometry(), QRect(8, 8, 417, 220));
    EXPECT_EQ(form->listview->size(), QSize(393, 177));
    ExpectTheResizeRule(*form, "as designed");
    // resize() sets the whole form, while the rule speaks of the area below the menu, so the
    // menu's height is added to each size.
    const int menu = form->size().height() - form->clientarea->height();
    for (const QSize client : {QSize(700, 480), QSize(300, 200), QSize(433, 255)}) {
        form->resize(client.width(), client.height() + menu);
        // The window system may answer a resize later, so the new size is waited for before
        // measuring. The sizes go larger, smaller and back to the design.
        ASSERT_TRUE(WaitFor([&] { return form->clientarea->size() == client; }))
            << client.width() << "x" << client.height();
        Drain();
        ExpectTheResizeRule(*form,
                            std::to_string(client.width()) + "x" + std::to_string(client.height()));
    }
}

TEST_F(LogForm, AMissingLogLeavesWait) {
    auto form = Open();
    form->LoadLog();
    EXPECT_EQ(form->statustext().toStdString(), "Wait.");
    EXPECT_EQ(form->listview->topLevelItemCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(LogPath())) << "the viewer makes no log";
    // A folder in its place cannot be read either.
    std::filesystem::create_directory(LogPath());
    form->LoadLog();
    EXPECT_EQ(form->statustext().toStdString(), "Wait.");
}

TEST_F(LogForm, DirectionsAreKeptBetweenOpeningsAndResetByEachLoading) {
    // Declared before the viewers that work on it, so that it outlives them.
    tlogsortstate kept;
    {
        auto form = Open(&kept); // no log: the loading stops before the directions
        form->LoadLog();
        ClickHeader(*form, Date);
        ClickHeader(*form, Amount);
        ClickHeader(*form, Amount);
        // Every direction starts at 1 and a click turns its column round: one click leaves the
        // date at -1, two bring the amount back to 1. Clicks count even on an empty list.
        EXPECT_EQ(kept.directions, (std::array<int, 4>{-1, 1, 1, 1}));
        form->LoadLog();
        EXPECT_EQ(form->sortstate().directions, (std::array<int, 4>{-1, 1, 1, 1}));
    }
    WriteLog({"2000/01/01,teltime,1:00:00,1", "2000/02/01,teltime,1:00:00,2"});
    {
        auto form = Open(&kept);
        EXPECT_EQ(kept.directions, (std::array<int, 4>{-1, 1, 1, 1})) << "kept";
        form->LoadLog();
        EXPECT_EQ(kept.directions, (std::array<int, 4>{1, 1, 1, 1})) << "reset by the loading";
        ClickHeader(*form, Date);
        // From 1 a single click on the date sorts it descending, the later month first, and leaves
        // -1.
        EXPECT_EQ(ColumnTexts(*form, Date), (Texts{"2000/02/01", "2000/01/01"}));
        EXPECT_EQ(kept.directions, (std::array<int, 4>{-1, 1, 1, 1}));
    }
    // A viewer given none has its own.
    auto first = Open();
    first->LoadLog();
    ClickHeader(*first, Time);
    auto second = Open();
    // Both viewers are open together, and the click in the first does not reach the second or the
    // kept state.
    EXPECT_EQ(first->sortstate().directions, (std::array<int, 4>{1, 1, -1, 1}));
    EXPECT_EQ(second->sortstate().directions, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(kept.directions, (std::array<int, 4>{-1, 1, 1, 1}));
}

TEST_F(LogForm, ACaptionEditedInPlaceStaysInTheWindow) {
    WriteLog({"2000/01/01,teltime,1:00:00,1", "2000/02/01,teltime,1:00:00,2"});
    auto form = Open();
    form->LoadLog();
    QTreeWidgetItem* row = form->listview->topLevelItem(1);
    form->activateWindow();
    form->listview->setFocus();
    form->listview->setCurrentItem(row, Kind); // F2 on another column edits the caption too
    QTest::keyClick(form->listview, Qt::Key_F2);
    // An open editor is found through indexWidget() at its cell. Row 1, column 0 is the caption,
    // although the current column is the kind.
    QWidget* editor = form->listview->indexWidget(form->listview->model()->index(1, 0));
    ASSERT_NE(editor, nullptr) << "no editor on the caption";
    // Selects the old text so that the typed one replaces it, whatever the cursor's place.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "edited");
    QTest::keyClick(editor, Qt::Key_Return);
    Drain();
    EXPECT_EQ(row->text(Date).toStdString(), "edited");
    EXPECT_EQ(row->text(Kind).toStdString(), "電話");
    EXPECT_EQ(form->listview->indexWidget(form->listview->model()->index(1, Kind)), nullptr);
}

// A file's content and its metadata. Writing back the same bytes would leave the content equal,
// but the time stamp or the inode would give it away.
struct FileState {
    std::string bytes;
    // The word struct is needed because stat is also the name of the function called in StateOf().
    struct stat info {};
};

FileState StateOf(const std::string& path) {
    FileState state;
    state.bytes = ReadWholeFile(path).value_or("(unreadable)");
    stat(path.c_str(), &state.info);
    return state;
}

TEST_F(LogForm, ViewingNeverWritesTheLog) {
    WriteLog({"2000/05/24,teltime,12:34:56,4560", "2000/05/25,providertime,1:00:00,x", "short"});
    // An old time stamp, so that any write would show in it.
    const auto old = std::filesystem::last_write_time(LogPath()) - std::chrono::hours(24 * 30);
    std::filesystem::last_write_time(LogPath(), old);
    // Taken after the old time stamp is set, so that both states hold it if nothing writes.
    const FileState before = StateOf(LogPath());
    // The names in the folder, to find a file made beside the log, such as a temporary copy.
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(e.path().filename().string());
        }
        return names;
    };
    const auto namesbefore = entries();
    {
        auto form = Open();
        // Here the timer does the loading, as in normal use, and not a direct call.
        ASSERT_TRUE(WaitFor([&] { return form->statustext() == "Completed."; }));
        for (const int column : {Date, Kind, Time, Amount, Amount, Date}) {
            ClickHeader(*form, column);
        }
        // Changes a cell and then loads again, so that a viewer that saved its rows at either
        // point would be caught.
        form->listview->topLevelItem(0)->setText(Date, "changed in the window");
        form->LoadLog();
        form->Exit1->trigger();
        Drain();
        EXPECT_FALSE(form->isVisible());
    }
    // Taken after the block has destroyed the viewer, so a write on closing or in its destructor
    // would show as well.
    const FileState after = StateOf(LogPath());
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(std::filesystem::last_write_time(LogPath()), old);
    EXPECT_EQ(after.info.st_mtim.tv_sec, before.info.st_mtim.tv_sec);
    // The nanoseconds are compared too, so a second write within the same second would not pass
    // unseen.
    EXPECT_EQ(after.info.st_mtim.tv_nsec, before.info.st_mtim.tv_nsec);
    EXPECT_EQ(after.info.st_ino, before.info.st_ino) << "not replaced by another file";
    EXPECT_EQ(after.info.st_mode, before.info.st_mode);
    EXPECT_EQ(entries(), namesbefore);
}

} // namespace
} // namespace zimo
