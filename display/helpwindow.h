#pragma once

#include <QWidget>
#include <string>

class QAction;
class QTextBrowser;

namespace zimo {

// The program's own help viewer: the HTML document in a text browser with a tool bar to
// its contents page and back and forward along the pages read. Local files only, so it
// needs neither a web browser nor a network.
class thelpwindow : public QWidget {
public:
    thelpwindow();

    // Loads the document at path and shows it at its contents page, on top.
    void OpenContents(const std::string& path);

    QTextBrowser* browser = nullptr;
    QAction* contentsaction = nullptr;
    QAction* backaction = nullptr;
    QAction* forwardaction = nullptr;
};

// What the user is told when the help document is not at path.
std::string MissingHelpText(const std::string& path);

// Shows that text in a box with OK; returns when it is closed.
void TellHelpMissing(QWidget* owner, const std::string& path);

} // namespace zimo
