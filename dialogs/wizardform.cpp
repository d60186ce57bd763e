// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/wizardform.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

#include "bitmap/fonts.h"
#include "dialogs/droplist.h"
#include "widgets/dialogframe.h"
#include "widgets/problembox.h"

namespace zimo {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption) {
    auto* b = new QPushButton(QString::fromStdString(caption), parent);
    b->setObjectName(name);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setAutoDefault(false);
    return b;
}

bool IsCtrlTab(const QKeyEvent& e) {
    return e.key() == Qt::Key_Tab && (e.modifiers() & Qt::ControlModifier) &&
           !(e.modifiers() & Qt::ShiftModifier);
}

// X11 reports Shift+Tab as Backtab, with or without Shift among the modifiers.
bool IsCtrlShiftTab(const QKeyEvent& e) {
    if (!(e.modifiers() & Qt::ControlModifier)) {
        return false;
    }
    return e.key() == Qt::Key_Backtab ||
           (e.key() == Qt::Key_Tab && (e.modifiers() & Qt::ShiftModifier));
}

} // namespace

WizardForm::WizardForm(WizardDesign design, const std::string& profilefolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      design_(std::move(design)),
      profile_(design_.profileUse != WizardDesign::ProfileUse::NoFile
                   ? std::make_unique<tprofiler>("profile_" + design_.name, profilefolder)
                   : nullptr) {
    setObjectName(QString::fromStdString(design_.name));
    setWindowTitle(QString::fromStdString(design_.caption));
    setFont(ToQFont({"ＭＳ Ｐゴシック", 9, {}}));
    setFixedSize(design_.clientWidth, design_.clientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 4);
    body->setSpacing(6);
    layout->addLayout(body, 1);

    propertylistcbox = MakeDropList(this, "propertylistcbox", kDropListRows);
    body->addWidget(propertylistcbox);

    pageframe = new QFrame(this);
    pageframe->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* framelayout = new QVBoxLayout(pageframe);
    framelayout->setContentsMargins(2, 2, 2, 2);
    propertynote = new QStackedWidget(pageframe);
    propertynote->setObjectName("propertynote");
    framelayout->addWidget(propertynote);
    body->addWidget(pageframe, 1);

    buttonRowLayout_ = new QHBoxLayout;
    buttonRowLayout_->setSpacing(4);
    PageLabel = new QLabel(this);
    PageLabel->setObjectName("PageLabel");
    buttonRowLayout_->addWidget(PageLabel);
    buttonRowLayout_->addStretch(1);
    PrevButton = Button(this, "PrevButton", "<< 戻る(&P)");
    NextButton = Button(this, "NextButton", "次へ(&N)");
    buttonRowLayout_->addWidget(PrevButton);
    buttonRowLayout_->addWidget(NextButton);
    buttonRowLayout_->addSpacing(8);
    body->addLayout(buttonRowLayout_);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    QObject::connect(PrevButton, &QPushButton::clicked, this, [this] { PrevPage(); });
    QObject::connect(NextButton, &QPushButton::clicked, this, [this] { NextPage(); });
    QObject::connect(propertylistcbox, &QComboBox::activated, this,
                     [this](int index) { SetPageIndex(index); });

    // A fixed frame without title-bar buttons, centred on the monitor's screen.
    ManageDialog(*this, {});
    // Keys reach the wizard before the control that has the focus.
    qApp->installEventFilter(this);
}

// A wizard that goes without being closed still stores its page.
WizardForm::~WizardForm() {
    ReleaseProblemBoxes(*this);
    qApp->removeEventFilter(this);
    Finish();
}

QWidget* WizardForm::AddPage(const std::string& title) {
    auto* page = new QWidget(propertynote);
    page->setObjectName(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(2);
    propertynote->addWidget(page);
    propertylistcbox->addItem(QString::fromStdString(title));
    RefreshNavigation();
    return page;
}

QPushButton* WizardForm::AddCloseButton(const std::string& name, const std::string& caption,
                                        bool isdefault, bool iscancel) {
    QPushButton* b = Button(this, name.c_str(), caption);
    buttonRowLayout_->addWidget(b);
    closeButtons_.push_back(b);
    if (isdefault) {
        b->setDefault(true);
    }
    QObject::connect(b, &QPushButton::clicked, this,
                     [this, iscancel] { iscancel ? reject() : accept(); });
    return b;
}

void WizardForm::OpenStoredPage() {
    int page = KeepsPage() ? profile_->readinteger("lastpage", design_.lastPageDefault)
                           : design_.lastPageDefault;
    if (page > LastPageIndex() || page < 0) {
        page = LastPageIndex();
    }
    SetPageIndex(page);
    RefreshNavigation();
}

int WizardForm::PageIndex() const {
    return propertynote->currentIndex();
}

int WizardForm::LastPageIndex() const {
    return propertynote->count() - 1;
}

void WizardForm::SetPageIndex(int index) {
    if (index < 0 || index > LastPageIndex()) {
        return;
    }
    propertynote->setCurrentIndex(index);
    RefreshNavigation();
}

void WizardForm::RefreshNavigation() {
    const int i = PageIndex();
    NextButton->setEnabled(i < LastPageIndex());
    PrevButton->setEnabled(i >= 1);
    propertylistcbox->setCurrentIndex(i);
    PageLabel->setText(QString::fromStdString(design_.counterPrefix +
                                              std::to_string(std::max(i, 0)) + "/" +
                                              std::to_string(std::max(LastPageIndex(), 0))));
}

void WizardForm::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (profile_) {
        if (KeepsPage()) {
            profile_->writeinteger("lastpage", PageIndex());
        }
        if (const WriteError e = profile_->save()) {
            ReportWriteError(this, profile_->path(), *e);
        }
    }
    Closing();
}

void WizardForm::done(int result) {
    Finish();
    ReleaseProblemBoxes(*this);
    QDialog::done(result);
}

bool WizardForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && isActiveWindow()) {
        auto& key = *static_cast<QKeyEvent*>(event);
        if (IsCtrlTab(key)) {
            NextPage(); // whether or not the button is enabled; past the end is ignored
            return true;
        }
        if (IsCtrlShiftTab(key)) {
            PrevPage();
            return true;
        }
        if (PreviewKey(key)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// The controls of a page that Tab stops at, in reading order: by rows from the top (a
// row holds the controls whose tops lie within a few pixels of its first), each row
// from the left.
std::vector<QWidget*> ReadingOrder(QWidget& page, const QSize& size) {
    constexpr int kRowSlack = 4;
    page.resize(size); // a hidden page has its layout's places only once sized
    page.layout()->activate();
    std::vector<std::pair<QPoint, QWidget*>> stops;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == 0 || w->isHidden()) {
            continue;
        }
        // A control inside another one (a list's own scroll bars) goes with it.
        bool inner = false;
        for (QWidget* up = w->parentWidget(); up != &page && up != nullptr;
             up = up->parentWidget()) {
            inner = inner || (up->focusPolicy() & Qt::TabFocus) != 0;
        }
        if (!inner) {
            stops.emplace_back(w->mapTo(&page, QPoint(0, 0)), w);
        }
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.first.y() < b.first.y(); });
    for (std::size_t row = 0; row < stops.size();) {
        std::size_t end = row + 1;
        while (end < stops.size() && stops[end].first.y() - stops[row].first.y() <= kRowSlack) {
            ++end;
        }
        std::stable_sort(stops.begin() + static_cast<std::ptrdiff_t>(row),
                         stops.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const auto& a, const auto& b) { return a.first.x() < b.first.x(); });
        row = end;
    }
    std::vector<QWidget*> order;
    for (const auto& stop : stops) {
        order.push_back(stop.second);
    }
    return order;
}

} // namespace

void WizardForm::OrderTabs() {
    layout()->activate();
    std::vector<QWidget*> order{propertylistcbox};
    for (int i = 0; i < propertynote->count(); ++i) {
        for (QWidget* w : ReadingOrder(*propertynote->widget(i), propertynote->size())) {
            order.push_back(w);
        }
    }
    order.push_back(PrevButton);
    order.push_back(NextButton);
    order.insert(order.end(), closeButtons_.begin(), closeButtons_.end());
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

bool WizardForm::event(QEvent* event) {
    // Once every page and button is in place and laid out.
    if (event->type() == QEvent::Show && !tabsOrdered_) {
        tabsOrdered_ = true;
        OrderTabs();
    }
    // A problem told before the wizard opened goes above it, once the window manager
    // has taken the wizard on: a window owned by one it does not know yet is not kept
    // above it.
    if (event->type() == QEvent::WindowActivate && isModal()) {
        AdoptProblemBoxes(*this);
    }
    if (event->type() == QEvent::WindowActivate && design_.focusPageListOnActivate) {
        propertylistcbox->setFocus(Qt::ActiveWindowFocusReason);
    }
    // A box or wizard of ours has gone. The window manager does not always give the focus
    // back when it goes (a loaded one may leave no window focused), and the user is to
    // type on here at once.
    if (event->type() == QEvent::WindowUnblocked && isVisible()) {
        activateWindow();
    }
    return QDialog::event(event);
}

void ReportWriteError(QWidget* parent, const std::string& path, const std::string& error) {
    QMessageBox::warning(parent, QString::fromUtf8("保存エラー - Save Error"),
                         QString::fromUtf8("ファイルを保存できませんでした。\n%1\n%2")
                             .arg(QString::fromStdString(path), QString::fromStdString(error)));
}

} // namespace zimo
