/*
 * Tests the help window on the real help document, and the way the main window opens it. The
 * fixture opens and shows the help before each of its tests, which then check the document's links
 * and drive the browser's history through the window's actions. The last two tests start from a
 * main form instead: its help file has to be set before ShowHelp, which either yields a help
 * window or reports the missing file and creates none.
 */
#include "display/helpwindow.h"

#include <QAction>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <filesystem>
#include <set>

#include "display/primaryform.h"
#include "tests/dialogs/dialogtesting.h"
#include "tests/display/windowfixture.h"

namespace zimo::test {
namespace {

// Anchors are a set because they are looked up by name; hrefs keep their repeats, one entry for
// each text fragment that carries a link.
struct Links {
    std::set<QString> anchors;
    std::vector<QString> hrefs;
};

// Qt keeps anchor names and link targets in the character format of text fragments, so the walk
// goes through each block and each fragment in it.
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
        ASSERT_TRUE(Shown(window));
    }
    QUrl Document() const { return QUrl::fromLocalFile(ZIMO_HELP_DOCUMENT); }
    // A source with a fragment such as #files differs from Document(), so following a link within
    // the page already makes this false, whatever the scroll position.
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
    // An empty or badly parsed document has no links and would pass the loop below without a
    // check.
    ASSERT_GT(links.hrefs.size(), 40u) << "the contents alone link every section";
    for (const QString& href : links.hrefs) {
        // "#files" resolves to the document's own URL with that fragment, a bare file name to a
        // file beside it; a web address stays as it is and fails the next check.
        const QUrl target = Document().resolved(QUrl(href));
        if (!target.isLocalFile()) {
            ADD_FAILURE() << "not in the document or beside it: " << href.toStdString();
            continue;
        }
        EXPECT_TRUE(std::filesystem::exists(target.toLocalFile().toStdString()))
            << href.toStdString();
        // Anchors were collected from this document alone, so for a link into another page only
        // the file's existence is checked.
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
    // The scroll position is polled, since the jump to the section need not have happened when
    // setSource returns.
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
    window.browser->setSource(Document().resolved(QUrl("#menu")));
    window.contentsaction->trigger();
    EXPECT_TRUE(AtContents());
}

class HelpForm : public tprimaryform {
public:
    HelpForm(const std::string& name, tformsetup setup) : tprimaryform(name, std::move(setup)) {
        // Set in the constructor because Qt hides a visible widget when its window flags change.
        setWindowFlag(Qt::FramelessWindowHint);
    }
};

TEST_F(WindowTest, TheMainWindowOpensTheHelpAtItsContents) {
    auto form = MakeForm<HelpForm>("mainform", Setup());
    form->show();
    ASSERT_TRUE(Shown(*form));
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
    const std::string missing = folder.path() + "zimo.html";
    form->sethelpfile(missing);
    std::string told;
    // The answerer has to exist before ShowHelp, because it is what closes the message box; the
    // text is copied out while the box still exists.
    Answerer<QMessageBox> answerer([&](QMessageBox& box) {
        told = box.text().toStdString();
        box.accept();
    });
    EXPECT_FALSE(form->ShowHelp());
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(told, MissingHelpText(missing));
    EXPECT_NE(told.find(missing), std::string::npos);
    EXPECT_EQ(form->helpwindow(), nullptr);
}

} // namespace
} // namespace zimo::test
