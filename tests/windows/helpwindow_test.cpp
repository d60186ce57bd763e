// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/helpwindow.h"

#include <QAction>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/dialogs/dialogtesting.h"
#include "tests/windows/windowfixture.h"
#include "windows/primaryform.h"

namespace zimo::test {
namespace {

struct Links {
    std::set<QString> anchors;
    std::vector<QString> hrefs;
};

// Goes through every fragment of every block. A fragment is a run of one character format, so a
// link with mixed formatting adds its href once for each run, while repeated anchor names fall
// together in the set.
Links LinksOf(const QTextDocument& document) {
    Links links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames()) {
                links.anchors.insert(name);
            }
            if (!format.anchorHref().isEmpty()) {
                links.hrefs.push_back(format.anchorHref());
            }
        }
    }
    return links;
}

class HelpWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window.OpenContents(ZIMO_HELP_DOCUMENT);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // visible window.
        ASSERT_TRUE(Shown(window));
    }
    QUrl Document() const { return QUrl::fromLocalFile(ZIMO_HELP_DOCUMENT); }
    // Both halves are needed: a source with a fragment such as "#files" differs from Document(),
    // and the scroll bar shows that the view itself is at the top.
    bool AtContents() {
        return window.browser->source() == Document() &&
               window.browser->verticalScrollBar()->value() == 0;
    }

    thelpwindow window;
};

// The help must work without a network: every link leads to a place in the document, or
// to a local page that is there.
TEST_F(HelpWindowTest, EveryLinkLeadsToAnAnchorOrPageThatExists) {
    const Links links = LinksOf(*window.browser->document());
    // Without a lower bound, a document that failed to load would have no links and the loop below
    // would pass without checking anything.
    ASSERT_GT(links.hrefs.size(), 40u) << "the contents alone link every section";
    for (const QString& href : links.hrefs) {
        // Resolves as the browser would: "#files" becomes the document's own URL with the fragment
        // "files", and a bare file name becomes a file beside the document.
        const QUrl target = Document().resolved(QUrl(href));
        if (!target.isLocalFile()) {
            ADD_FAILURE() << "not in the document or beside it: " << href.toStdString();
            // The failure is not fatal, so one run lists every bad link; the checks below need a
            // local path, which this target lacks.
            continue;
        }
        EXPECT_TRUE(std::filesystem::exists(target.toLocalFile().toStdString()))
            << href.toStdString();
        // Anchors were gathered from this document alone, so a fragment on another page is not
        // looked up; for such a link only the file's existence is checked.
        if (target.adjusted(QUrl::RemoveFragment) == Document() && target.hasFragment()) {
            EXPECT_EQ(links.anchors.count(target.fragment()), 1u) << href.toStdString();
        }
    }
}

TEST_F(HelpWindowTest, OpensAtItsContentsAndWalksBackAndForward) {
    EXPECT_TRUE(AtContents());
    EXPECT_EQ(window.windowTitle().toStdString(), "Zimo ヘルプ");
    EXPECT_FALSE(window.backaction->isEnabled());
    EXPECT_FALSE(window.forwardaction->isEnabled());

    // As a click on the link does: the page moves down to the section.
    window.browser->setSource(Document().resolved(QUrl("#files")));
    // The page must really have left the top, or the AtContents() after going back would prove
    // nothing about scrolling.
    ASSERT_TRUE(WaitFor([&] { return window.browser->verticalScrollBar()->value() > 0; }));
    EXPECT_TRUE(window.backaction->isEnabled());
    window.backaction->trigger();
    EXPECT_TRUE(AtContents());
    EXPECT_TRUE(window.forwardaction->isEnabled());
    window.forwardaction->trigger();
    EXPECT_EQ(window.browser->source().fragment(), "files");

    // Opened again from the program, it is back at its contents.
    window.OpenContents(ZIMO_HELP_DOCUMENT);
    EXPECT_TRUE(AtContents());
    // Leaves the contents first: with a fragment in the source AtContents() is false until the
    // action takes effect.
    window.browser->setSource(Document().resolved(QUrl("#menu")));
    window.contentsaction->trigger();
    EXPECT_TRUE(AtContents());
}

// The real desktop services, but a web address handed to the browser is only noted.
class BrowserNotingServices : public DesktopServices {
public:
    // Keeps only a reference, so the wrapped services must outlive this object.
    explicit BrowserNotingServices(DesktopServices& inner) : inner_(inner) {}
    void SetStayOnTop(QWidget& window, bool on) override { inner_.SetStayOnTop(window, on); }
    void SetSkipTaskbar(QWidget& window, bool skip) override {
        inner_.SetSkipTaskbar(window, skip);
    }
    void SetUserMoveSize(QWidget& window, bool allowed) override {
        inner_.SetUserMoveSize(window, allowed);
    }
    bool TrayAvailable() override { return inner_.TrayAvailable(); }
    QImage Wallpaper(const QRect& rect, QColor fill) override {
        return inner_.Wallpaper(rect, fill);
    }
    int WatchWallpaper(std::function<void()> changed) override {
        return inner_.WatchWallpaper(std::move(changed));
    }
    void Unwatch(int id) override { inner_.Unwatch(id); }
    // Does not pass the address on to inner_, and reports success so that the window goes on as if
    // a browser had opened it.
    bool OpenUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    // In the order of the calls, repeats included, so a test can compare the whole list.
    std::vector<QUrl> opened;

private:
    DesktopServices& inner_;
};

// A help folder of the test's own, with a document that points at every kind of place.
class HelpLinksTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        noting = std::make_unique<BrowserNotingServices>(*services);
        // The window gets a plain pointer to the noting services, which therefore have to be made
        // first.
        window = std::make_unique<thelpwindow>(noting.get());
        ASSERT_TRUE(MakeFolders(help));
        // Each entry serves as both the href and the visible text, and Click() finds a link by
        // exactly this spelling.
        const std::string links[] = {"page.html",
                                     "file:///etc/shadow",
                                     "shadow.html",
                                     "big.html",
                                     "fifo",
                                     "missing.html",
                                     "mailto:taro@example.org",
                                     "https://example.org/zimo"};
        std::string index = "<html><body>";
        for (const std::string& link : links) {
            index += "<p><a href=\"" + link + "\">" + link + "</a></p>";
        }
        // The result of WriteFileAtomically tests false on success, hence ASSERT_FALSE for a write
        // that must work.
        ASSERT_FALSE(WriteFileAtomically(help + "index.html", index + "</body></html>"));
        ASSERT_FALSE(WriteFileAtomically(help + "page.html", "<p>page</p>"));
        ASSERT_FALSE(
            WriteFileAtomically(help + "pictures.html",
                                "<img src=\"fifo\"><img src=\"/dev/zero\"><img src=\"dot.png\">"));
        QImage dot(4, 4, QImage::Format_RGB32);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(QString::fromStdString(help + "dot.png")));
        ASSERT_FALSE(WriteFileAtomically(help + "big.html", "<p>big</p>"));
        // Lengthens the small file to one byte over the limit; truncate fills the gap with zeros,
        // so no large content has to be written.
        ASSERT_EQ(truncate((help + "big.html").c_str(), kMaxHelpFileBytes + 1), 0);
        // Nothing ever writes to it, so an ordinary blocking open for reading would not return.
        // mkfifo fails on an existing name, so the folder must be new for each test.
        ASSERT_EQ(mkfifo((help + "fifo").c_str(), 0600), 0);
        // The name lies inside the help folder but its target does not, so a check of the path's
        // text alone would let it through.
        ASSERT_EQ(symlink("/etc/shadow", (help + "shadow.html").c_str()), 0);
    }

    // Clicks the middle of the link's text, as the user does.
    void Click(const QString& href) {
        QTextDocument& document = *window->browser->document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() == href) {
                    QTextCursor cursor(&document);
                    // For "page.html", 9 characters long, this is 4 characters past the fragment's
                    // start.
                    cursor.setPosition(fragment.position() + fragment.length() / 2);
                    // cursorRect gives viewport coordinates, which is why the click goes to the
                    // viewport and not to the browser. Nothing scrolls here, so the link must
                    // already be in view.
                    const QPoint at = window->browser->cursorRect(cursor).center();
                    QTest::mouseClick(window->browser->viewport(), Qt::LeftButton, {}, at);
                    // The click may have replaced the document's content, so the block and the
                    // iterator must not be used again.
                    return;
                }
            }
        }
        ADD_FAILURE() << "no link to " << href.toStdString();
    }
    QUrl PageUrl(const char* name) const { return QUrl(QString::fromStdString(Page(name))); }
    std::string Status() const { return window->status->currentMessage().toStdString(); }
    std::string Source() const { return window->browser->source().toString().toStdString(); }
    // The help path begins with a slash, so the result has the three slashes of a local file URL.
    std::string Page(const char* name) const { return "file://" + help + name; }

    std::string help = folder.path() + "help/";
    std::unique_ptr<BrowserNotingServices> noting;
    // Declared after noting so that it is destroyed first, while the services it points to still
    // exist.
    std::unique_ptr<thelpwindow> window;
};

TEST_F(HelpLinksTest, OnlyFilesOfTheHelpFolderOpenAndWebAddressesGoToTheBrowser) {
    window->OpenContents(help + "index.html");
    ASSERT_TRUE(Shown(*window));
    Click("page.html");
    EXPECT_EQ(Source(), Page("page.html"));
    EXPECT_EQ(Status(), "");
    window->backaction->trigger();
    // Fatal, because the clicks below look for their links in whatever document is showing.
    ASSERT_EQ(Source(), Page("index.html"));

    // Every expected message is different, so one left over from the click before cannot pass for
    // the next. For the symbolic link the message names the link's path, not its target.
    const std::pair<const char*, std::string> refused[] = {
        {"file:///etc/shadow", "ヘルプのフォルダの外にあるため開きません: /etc/shadow"},
        {"shadow.html", "ヘルプのフォルダの外にあるため開きません: " + help + "shadow.html"},
        {"big.html", "ヘルプのファイルとしては大きすぎるため開きません: " + help + "big.html"},
        {"fifo", "普通のファイルではないため開きません: " + help + "fifo"},
        {"missing.html", "ファイルが見つかりません: " + help + "missing.html"},
        {"mailto:taro@example.org", "このリンクは開けません: mailto:taro@example.org"},
    };
    for (const auto& [href, told] : refused) {
        Click(href);
        EXPECT_EQ(Source(), Page("index.html")) << href;
        EXPECT_EQ(Status(), told) << href;
    }
    // Covers the mail link too: it is refused in the window and not handed to the desktop.
    EXPECT_TRUE(noting->opened.empty());

    Click("https://example.org/zimo");
    EXPECT_EQ(noting->opened, std::vector<QUrl>{QUrl("https://example.org/zimo")});
    EXPECT_EQ(Source(), Page("index.html"));
    EXPECT_EQ(Status(), "ブラウザで開きました: https://example.org/zimo");
}

// A picture that is no file of the help's is not read: a FIFO would stall the program,
// a device would fill the memory. The document itself is held to the same rules.
TEST_F(HelpLinksTest, PicturesAndDocumentsOutsideTheRulesAreNotRead) {
    window->OpenContents(help + "pictures.html");
    ASSERT_TRUE(Shown(*window));
    window->grab(); // lays the pictures out, which loads them
    const QTextDocument& document = *window->browser->document();
    // A resource that holds no picture comes out as a null pixmap, which is what a refused file is
    // expected to give.
    const auto picture = [&](const char* name) {
        return document.resource(QTextDocument::ImageResource, PageUrl(name)).value<QPixmap>();
    };
    EXPECT_EQ(picture("dot.png").size(), QSize(4, 4));
    EXPECT_TRUE(picture("fifo").isNull());
    // This refusal is still showing although dot.png was loaded as well, so a picture that loads
    // does not wipe the message.
    EXPECT_EQ(Status(), "ヘルプのフォルダの外にあるため開きません: /dev/zero");

    window->OpenContents(help + "big.html");
    EXPECT_EQ(Status(), "ヘルプのファイルとしては大きすぎるため開きません: " + help + "big.html");
    // Unlike a refused click, which keeps the page that was showing, a refused document leaves the
    // window empty.
    EXPECT_TRUE(window->browser->toPlainText().isEmpty());
}

// A package may put links to the help's files in its data folder: what they lead to
// then is the help's folder.
TEST_F(HelpLinksTest, ADocumentLinkedFromElsewhereShowsThePicturesBesideIt) {
    const std::string elsewhere = folder.path() + "elsewhere/";
    ASSERT_TRUE(MakeFolders(elsewhere));
    // Only these two are linked, so the picture named "fifo" does not exist in this folder; the
    // test looks at dot.png alone.
    for (const char* name : {"pictures.html", "dot.png"}) {
        ASSERT_EQ(symlink((help + name).c_str(), (elsewhere + name).c_str()), 0);
    }
    window->OpenContents(elsewhere + "pictures.html");
    ASSERT_TRUE(Shown(*window));
    window->grab();
    // The picture is asked for under the folder the document was opened from, not under the folder
    // the links lead to.
    const QUrl dot = QUrl::fromLocalFile(QString::fromStdString(elsewhere + "dot.png"));
    EXPECT_EQ(window->browser->document()
                  ->resource(QTextDocument::ImageResource, dot)
                  .value<QPixmap>()
                  .size(),
              QSize(4, 4));
}

class HelpForm : public tprimaryform {
public:
    HelpForm(const std::string& name, FormSetup setup) : tprimaryform(name, std::move(setup)) {
        // Set before the form is first shown, since changing the flags of a visible widget hides
        // it.
        setWindowFlag(Qt::FramelessWindowHint);
    }
};

TEST_F(WindowTest, TheMainWindowOpensTheHelpAtItsContents) {
    auto form = MakeForm<HelpForm>("mainform", Setup());
    form->show();
    ASSERT_TRUE(Shown(*form));
    // Has to come before ShowHelp(): the last expectation is about help opened over a form already
    // on top.
    form->setstayontop(true);
    form->sethelpfile(ZIMO_HELP_DOCUMENT);
    ASSERT_TRUE(form->ShowHelp());
    thelpwindow* help = form->helpwindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitFor([&] { return help->isActiveWindow(); }));
    EXPECT_EQ(help->browser->source(), QUrl::fromLocalFile(ZIMO_HELP_DOCUMENT));
    // Over a window that stays on top the help must not open beneath it.
    EXPECT_TRUE(WaitFor([&] { return Has(*help, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(WindowTest, AMissingHelpFileIsToldWithItsPlace) {
    auto form = MakeForm<HelpForm>("mainform", Setup());
    form->show();
    ASSERT_TRUE(Shown(*form));
    // Nothing creates this file, and the test's own folder keeps the path from matching a real
    // one.
    const std::string missing = folder.path() + "zimo.html";
    form->sethelpfile(missing);
    std::string told;
    // Set up before ShowHelp(), because the box appears during that call and its text must be
    // copied while it is still open.
    Answerer<QMessageBox> answerer([&](QMessageBox& box) {
        told = box.text().toStdString();
        box.accept();
    });
    EXPECT_FALSE(form->ShowHelp());
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(told, MissingHelpText(missing));
    // The comparison above would also hold if MissingHelpText left the path out, so the path is
    // looked for separately.
    EXPECT_NE(told.find(missing), std::string::npos);
    EXPECT_EQ(form->helpwindow(), nullptr);
}

} // namespace
} // namespace zimo::test
