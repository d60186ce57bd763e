// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>
#include <string>

class QAction;
class QFrame;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QTreeWidget;

namespace zimo {

// The viewer's four sort directions, one per column, +1 or -1, shared by all
// openings of the viewer; the owner keeps one and hands it to every viewer it opens.
struct tlogsortstate {
    std::array<int, 4> directions{1, 1, 1, 1};
};

struct tlogsorter;

// The bill log viewer: the lines of the bill log as a table that sorts by the
// column whose header is clicked. It reads the log one second after it is shown and never
// writes it. Modal; the menu item or the window's close button closes it.
class Tlogform : public QDialog {
public:
    static constexpr int ClientWidth = 433; // the area below the menu bar
    static constexpr int ClientHeight = 255;
    static constexpr int DelayMilliseconds = 1000;
    static constexpr int InitialColumnWidth = 50; // before the loading widens a column
    static constexpr int ColumnPadding = 12;      // added to a text's width

    // Sort directions of its own, for a viewer opened once.
    explicit Tlogform(const std::string& logpath, QWidget* parent = nullptr);
    // Sort directions kept by the owner between openings.
    Tlogform(const std::string& logpath, tlogsortstate& sortstate, QWidget* parent = nullptr);
    ~Tlogform() override;

    QMenuBar* MainMenu1;
    QMenu* KF1;
    QAction* Exit1;
    QWidget* clientarea; // below the menu bar: the window's client area of the design
    QFrame* topbevel;
    QTabWidget* pagecontrol;
    QWidget* TabSheet1;
    QTreeWidget* listview;
    QStatusBar* statusbar;
    QTimer delaytimer; // single shot, started when the window is first shown

    // The loading: what the first tick of delaytimer does, at once. It stops the timer, so
    // a loading asked for before the tick is the only one.
    void LoadLog();
    // A click on the header of column c (0-3).
    void ColumnClick(int column);

    QString statustext() const;
    const tlogsortstate& sortstate() const { return sortstate_; }
    const std::string& logpath() const { return logpath_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The design's resize handler, on the client area.
    void ClientResized();
    // The list in its tab page: centred across, 8 pixels from the page's top.
    void PlaceList();
    void SetStatus(const QString& text);
    void WidenColumn(int column, int wanted);

    std::string logpath_;
    tlogsortstate ownsortstate_; // used when the owner gives none
    tlogsortstate& sortstate_;
    std::unique_ptr<tlogsorter> sorter_;
    bool loadasked_ = false; // shown once, or loaded: the timer is not started again
};

} // namespace zimo
