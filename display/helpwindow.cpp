/*
 * Shows a local help document in a text browser with a tool bar, and reports a missing document in
 * a message box. OpenContents places a closed window, loads the document and brings the window to
 * the front. Placing happens twice for each opening: once before the window is shown, and again in
 * event at its first activation, when the size of its frame is known.
 */
#include "display/helpwindow.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "display/dialogplacement.h"

namespace zimo {

namespace {

// The tool bar owns the action it creates; the returned pointer is for connecting and enabling.
QAction* AddTool(QToolBar& bar, const char* name, const char* caption,
                 const QList<QKeySequence>& keys) {
    QAction* a = bar.addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    a->setShortcuts(keys);
    return a;
}

} // namespace

thelpwindow::thelpwindow() {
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

    browser = new QTextBrowser(this);
    browser->setObjectName("helpbrowser");
    // The document's own links only; nothing is handed to a web browser.
    browser->setOpenExternalLinks(false);
    // Links are followed inside the browser itself, which feeds its back and forward history.
    browser->setOpenLinks(true);
    layout->addWidget(browser);

    connect(contentsaction, &QAction::triggered, browser, &QTextBrowser::home);
    connect(backaction, &QAction::triggered, browser, &QTextBrowser::backward);
    connect(forwardaction, &QAction::triggered, browser, &QTextBrowser::forward);
    connect(closeaction, &QAction::triggered, this, &QWidget::close);
    connect(browser, &QTextBrowser::backwardAvailable, backaction, &QAction::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forwardaction, &QAction::setEnabled);
    // A page without a title leaves the previous window title standing.
    connect(browser, &QTextBrowser::sourceChanged, this, [this] {
        if (const QString title = browser->documentTitle(); !title.isEmpty()) {
            setWindowTitle(title);
        }
    });
    // The availability signals report later changes, so the state before the first page is set by
    // hand.
    backaction->setEnabled(false);
    forwardaction->setEnabled(false);

    resize(kDesignedSize);
}

// Fitting may change the size, so it has to come before centring.
void thelpwindow::Place() {
    FitFrameIn(*this, screen_);
    CentreFrameOn(*this, screen_);
}

// The frame is known once the window manager has framed the window, which it has by the
// time it gives the window the focus.
bool thelpwindow::event(QEvent* event) {
    // placed_ limits this to the first activation after opening. Without it, the window would jump
    // back to the centre whenever it regained the focus.
    if (event->type() == QEvent::WindowActivate && !placed_) {
        placed_ = true;
        Place();
    }
    return QWidget::event(event);
}

void thelpwindow::OpenContents(const std::string& path, QScreen* screen) {
    // A window that is already open keeps the place and size the user gave it.
    if (!isVisible()) {
        // Where the program is, and all of it within the work area.
        screen_ = screen != nullptr ? screen : ScreenOf(nullptr);
        placed_ = false;
        resize(kDesignedSize);
        Place();
    }
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // Within the same document the way back stays open, as after a click on 目次.
    if (browser->source().adjusted(QUrl::RemoveFragment) != url) {
        browser->clearHistory();
    }
    browser->setSource(url);
    // Returns to the top of the page, however far the reader had scrolled.
    browser->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

std::string MissingHelpText(const std::string& path) {
    return "ヘルプファイルが見つかりません。\n\n" + path;
}

// Blocks until the box is closed, so a caller continues after the user has answered.
void TellHelpMissing(QWidget* owner, const std::string& path) {
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8("ヘルプ - Help"),
                    QString::fromStdString(MissingHelpText(path)), QMessageBox::Ok, owner);
    box.setObjectName("helpmissingbox");
    box.exec();
}

} // namespace zimo
