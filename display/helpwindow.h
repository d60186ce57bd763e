#pragma once

#include <QSize>
#include <QWidget>
#include <string>

class QAction;
class QScreen;
class QTextBrowser;

namespace zimo {

// The program's own help viewer: the HTML document in a text browser with a tool bar to
// its contents page and back and forward along the pages read. Local files only, so it
// needs neither a web browser nor a network.
class thelpwindow : public QWidget {
public:
    thelpwindow();

    // Loads the document at path and shows it at its contents page, on top; a window not
    // open yet opens on that screen (the primary one for nullptr), its frame in the work area.
    void OpenContents(const std::string& path, QScreen* screen = nullptr);

    QTextBrowser* browser = nullptr;
    QAction* contentsaction = nullptr;
    QAction* backaction = nullptr;
    QAction* forwardaction = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    static constexpr QSize kDesignedSize{760, 620};
    void Place();
    QScreen* screen_ = nullptr;
    bool placed_ = false; // since the window was opened, with its frame
};

// What the user is told when the help document is not at path.
std::string MissingHelpText(const std::string& path);

// Shows that text in a box with OK; returns when it is closed.
void TellHelpMissing(QWidget* owner, const std::string& path);

} // namespace zimo
