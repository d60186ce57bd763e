// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/profiler.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QHBoxLayout;
class QVBoxLayout;

namespace zimo {

// What tells one wizard from another.
struct WizardDesign {
    std::string name;          // component name; the profile is "profile_" + name
    std::string caption;       // window caption
    std::string counterPrefix; // "Property: ", "Event: ", ...
    int clientWidth = 0;
    int clientHeight = 0;
    int lastPageDefault = 0; // "lastpage" when the profile has none
    // Whether the page list takes the focus each time the window becomes active.
    bool focusPageListOnActivate = false;
    // What the wizard writes into its profile when it closes: no file at all, a profile
    // without keys of its own, or "lastpage".
    enum class ProfileUse { NoFile, NoKeys, LastPage };
    ProfileUse profileUse = ProfileUse::LastPage;
};

// The frame every wizard shares: the page list at the top, the page book in a sunken
// frame, the counter with "<< 戻る(&P)", "次へ(&N)" and the wizard's closing buttons, and
// an empty status strip. Fixed size, centred, no title-bar buttons; keys reach it before
// its controls, so Ctrl+Tab and Ctrl+Shift+Tab turn the pages wherever the focus is.
// Nothing is undone on closing: the pages write through as the user picks.
class WizardForm : public QDialog {
public:
    WizardForm(WizardDesign design, const std::string& profilefolder, QWidget* parent = nullptr);
    ~WizardForm() override;

    // A new page at the end of the book, its title at the end of the page list; the
    // returned widget is the page's area, with an empty vertical layout.
    QWidget* AddPage(const std::string& title);
    // A closing button after "次へ": it closes the wizard and nothing else. The default
    // one answers Enter, the cancel one Esc and the window manager's close.
    QPushButton* AddCloseButton(const std::string& name, const std::string& caption, bool isdefault,
                                bool iscancel);
    // Opens the page stored under "lastpage" (beyond the last, or negative: the last one).
    // Call it once the pages are in place.
    void OpenStoredPage();

    int PageIndex() const;
    int LastPageIndex() const;
    // Another page; outside the first and last page nothing happens.
    void SetPageIndex(int index);
    void NextPage() { SetPageIndex(PageIndex() + 1); }
    void PrevPage() { SetPageIndex(PageIndex() - 1); }

    // The closing step, run once: stores the page as "lastpage", saves the profile, then
    // the wizard's own closing. Closing the window runs it, and so does its end if the
    // window went without closing (a wizard with its own closing runs it from its own
    // destructor, while that closing still has what it needs).
    void Finish();

    const WizardDesign& Design() const { return design_; }

    QComboBox* propertylistcbox;
    QFrame* pageframe;
    QStackedWidget* propertynote;
    QLabel* PageLabel;
    QPushButton* PrevButton;
    QPushButton* NextButton;
    QStatusBar* StatusBar;

    void done(int result) override;

protected:
    // The wizard's own part of closing, after "lastpage" is stored.
    virtual void Closing() {}
    // A key seen before the control with the focus; true consumes it.
    virtual bool PreviewKey(QKeyEvent& /*event*/) { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void RefreshNavigation();
    // Tab walks the page list, each page from its top left to its bottom right, then
    // the buttons.
    void OrderTabs();
    bool KeepsPage() const { return design_.profileUse == WizardDesign::ProfileUse::LastPage; }

    WizardDesign design_;
    std::unique_ptr<tprofiler> profile_; // none when the wizard keeps no page
    QHBoxLayout* buttonRowLayout_ = nullptr;
    bool finished_ = false;
    bool tabsOrdered_ = false;
    std::vector<QPushButton*> closeButtons_;
};

// Tells the user that a file could not be written; what is in memory stays.
void ReportWriteError(QWidget* parent, const std::string& path, const std::string& error);

} // namespace zimo
