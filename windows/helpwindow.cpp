// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/helpwindow.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/desktopservices.h"
#include "widgets/dialogplacement.h"

namespace zimo {

namespace {

// Builds and runs a help viewer around a thelpbrowser, whose signals keep the tool bar, title and
// status line up to date. The browser follows no clicked link itself: the click reaches
// FollowLink, which sends web addresses to the desktop, asks Refusal about the rest and only then
// changes the page. OpenContents sets the permitted folder before the address. It places a newly
// opened window before showing it, and event does so again at the first activation, with screen_
// and placed_ carrying the state between them.
QAction* AddTool(QToolBar& bar, const char* name, const char* caption,
                 const QList<QKeySequence>& keys) {
    QAction* a = bar.addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    a->setShortcuts(keys);
    return a;
}

} // namespace

thelpwindow::thelpwindow(DesktopServices* desktop) : desktop_(desktop) {
    setObjectName("helpwindow");
    setWindowTitle(QString::fromUtf8("ヘルプ - Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    contentsaction =
        AddTool(*bar, "contentsaction", "目次(&C)", {QKeySequence(Qt::ALT | Qt::Key_Home)});
    backaction =
        AddTool(*bar, "backaction", "戻る(&B)", QKeySequence::keyBindings(QKeySequence::Back));
    forwardaction = AddTool(*bar, "forwardaction", "進む(&F)",
                            QKeySequence::keyBindings(QKeySequence::Forward));
    auto* closeaction = AddTool(*bar, "closeaction", "閉じる(&Q)", {QKeySequence(Qt::Key_Escape)});
    layout->addWidget(bar);

    browser = new thelpbrowser(this);
    browser->setObjectName("helpbrowser");
    // Every link is judged here first; the browser itself opens none.
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(false);
    layout->addWidget(browser);
    status = new QStatusBar(this);
    status->setObjectName("helpstatus");
    status->setSizeGripEnabled(false);
    layout->addWidget(status);
    browser->onrefused = [this](const QString& why) { status->showMessage(why); };
    connect(browser, &QTextBrowser::anchorClicked, this, &thelpwindow::FollowLink);

    connect(contentsaction, &QAction::triggered, browser, &QTextBrowser::home);
    connect(backaction, &QAction::triggered, browser, &QTextBrowser::backward);
    connect(forwardaction, &QAction::triggered, browser, &QTextBrowser::forward);
    // Closing only hides the window, which is not set to delete itself, so OpenContents can show
    // it again with its browser and history.
    connect(closeaction, &QAction::triggered, this, &QWidget::close);
    connect(browser, &QTextBrowser::backwardAvailable, backaction, &QAction::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardaction, &QAction::setEnabled);
    connect(browser, &QTextBrowser::sourceChanged, this, [this] {
        if (const QString title = browser->documentTitle(); !title.isEmpty()) {
            setWindowTitle(title);
        }
    });
    // Both wait for the browser's signals, as there is no history yet.
    backaction->setEnabled(false);
    forwardaction->setEnabled(false);

    resize(kDesignedSize);
}

void thelpwindow::FollowLink(const QUrl& link) {
    // Makes a relative link such as #keys or page.html absolute, so that its scheme can be tested.
    const QUrl url = browser->source().resolved(link);
    status->clearMessage();
    if (url.scheme() == "http" || url.scheme() == "https") {
        const bool opened = desktop_ != nullptr && desktop_->OpenUrl(url);
        status->showMessage(
            QString::fromUtf8(opened ? "ブラウザで開きました: " : "ブラウザで開けませんでした: ") +
            url.toDisplayString());
        return;
    }
    // Asked before setSource, which would otherwise move to the refused address and get only the
    // empty content that loadResource returns for it.
    if (const QString why = browser->Refusal(url); !why.isEmpty()) {
        status->showMessage(why);
        return;
    }
    browser->setSource(url);
}

void thelpwindow::Place() {
    FitFrameIn(*this, screen_);
    CentreFrameOn(*this, screen_);
}

// The frame is known once the window manager has framed the window, which it has by the
// time it gives the window the focus.
bool thelpwindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !placed_) {
        // Only the first activation after opening places the window; later ones must not pull back
        // a window the user has moved.
        placed_ = true;
        Place();
    }
    return QWidget::event(event);
}

void thelpwindow::OpenContents(const std::string& path, QScreen* screen) {
    if (!isVisible()) {
        // Where the program is, and all of it within the work area.
        screen_ = screen != nullptr ? screen : ScreenOf(nullptr);
        placed_ = false;
        // A hidden window keeps the size it was closed with, so the designed size is set again
        // before Place fits it.
        resize(kDesignedSize);
        Place();
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Has to come before setSource, because loadResource refuses files outside the folder set
    // here.
    browser->setdocument(path);
    status->clearMessage();
    // Within the same document the way back stays open, as after a click on 目次.
    if (browser->source().adjusted(QUrl::RemoveFragment) != url) {
        // With the browser at help.html#keys and help.html asked for, dropping the fragment makes
        // the two equal and this is skipped.
        browser->clearHistory();
    }
    browser->setSource(url);
    browser->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

std::string MissingHelpText(const std::string& path) {
    return "ヘルプファイルが見つかりません。\n\n" + path;
}

void TellHelpMissing(QWidget* owner, const std::string& path) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8("ヘルプ - Help"),
                    QString::fromStdString(MissingHelpText(path)), QMessageBox::Ok, owner);
    box.setObjectName("helpmissingbox");
    // exec runs its own event loop until the box is closed, so the box can live on the stack while
    // other windows still repaint.
    box.exec();
}

} // namespace zimo
