// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_servicewizardform.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <vector>

#include "core/text.h"
#include "dialogs/mainwindowaccess.h"
#include "dialogs/serviceelementedit.h"
#include "dialogs/treepictures.h"
#include "dialogs/wizardpage.h"
#include "tariff/serviceelement.h"
#include "tariff/servicelist.h"
#include "widgets/dialogframe.h"
#include "widgets/simpletreeview.h"

namespace zimo {

namespace {

constexpr const char* Caption = "サービスウィザード - Service Wizard";

QString U(const char* text) {
    return QString::fromUtf8(text);
}

WizardDesign ServiceDesign() {
    // Every opening goes to page 1, so no page is kept between openings. The focus stays
    // where it is on activation: taking it to the page list would pull it out of the tree
    // after every message box.
    return {"servicewizardform",
            Caption,
            "Services: ",
            537,
            364,
            1,
            false,
            WizardDesign::ProfileUse::NoFile};
}

bool IsShiftF10(const QKeyEvent& e) {
    return e.key() == Qt::Key_F10 && (e.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

bool IsPlain(const QKeyEvent& e, std::initializer_list<int> keys) {
    if ((e.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    for (const int key : keys) {
        if (e.key() == key) {
            return true;
        }
    }
    return false;
}

} // namespace

Tservicewizardform::Tservicewizardform(tmainwindowaccess& main, const std::string& profilefolder,
                                       QWidget* parent)
    : WizardForm(ServiceDesign(), profilefolder, parent), main_(main),
      profilefolder_(profilefolder) {
    BuildIntroPage();
    BuildServicePage();
    okbutton = AddCloseButton("okbutton", "選択(&E)", true, false);
    CloseButton = AddCloseButton("CloseButton", "取消(&C)", false, true);
    // okbutton chooses before it closes, so its closing is its own.
    QObject::disconnect(okbutton, &QPushButton::clicked, nullptr, nullptr);
    connect(okbutton, &QPushButton::clicked, this, [this] { OkClicked(); });
    BuildMenu();

    connect(raslist, &QTreeWidget::itemSelectionChanged, this,
            &Tservicewizardform::SelectionChanged);
    connect(raslist, &QTreeWidget::itemDoubleClicked, this, [this] { runitem(enterbutton); });

    // Every opening: created on page 0, then page 1 with the tree and the
    // monitor's current service selected and named.
    SetPageIndex(0);
    SetPageIndex(1);
    RebuildTree();
    raslist->selectitem(main_.services().currentelementindex());
    raslist->setFocus();
}

Tservicewizardform::~Tservicewizardform() {
    Finish();
}

void Tservicewizardform::BuildIntroPage() {
    twizardpage page(AddPage("導入"));
    page.text({"ダウンロードいただき誠にありがとうございます。",
               "このウィザードではRAS、プロバイダ、電話料金などの統括的なサービス設定を行います。",
               "「次へ」を押して下さい。"});
    page.stretch();
}

void Tservicewizardform::BuildServicePage() {
    twizardpage page(AddPage("サービスコントロール"));
    page.text({"複数のサービスを独立して管理でき、簡単に切り替えることができます。",
               "サービスを追加する場合は、ツリービュー上でポップアップし「サービスの追加」を選択"
               "して下さい。"});
    QWidget* area = page.widget();

    auto* namelabel = new QLabel(U("選択中のサービス"), area);
    namelabel->setObjectName("currentservicenamelabel");
    currentservicenameedit = new QLineEdit(area);
    currentservicenameedit->setObjectName("currentservicenameedit");
    currentservicenameedit->setReadOnly(true);
    currentservicenameedit->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    QPalette face = currentservicenameedit->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        face.setColor(group, QPalette::Base, face.color(group, QPalette::Button));
    }
    currentservicenameedit->setPalette(face);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 4);
    row->setSpacing(6);
    row->addWidget(namelabel);
    row->addWidget(currentservicenameedit, 1);
    page.layout()->addLayout(row);

    raslist = new tsimpletreeview(area);
    raslist->setObjectName("raslist");
    raslist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays in sight while the menu or a message box has the focus.
    QPalette keep = raslist->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        keep.setColor(QPalette::Inactive, role, keep.color(QPalette::Active, role));
    }
    raslist->setPalette(keep);
    raslist->setimages(TreePictures(*style()));
    raslist->ParentImageIndex = ServicePicture;
    raslist->ParentSelectedIndex = ServicePicture;
    raslist->setroot("サービス一覧", RootPicture, RootPicture);
    page.layout()->addWidget(raslist, 1);
}

void Tservicewizardform::BuildMenu() {
    additionalpopupmenu = new QMenu(this);
    additionalpopupmenu->setObjectName("additionalpopupmenu");
    const auto item = [this](const char* name, const char* caption,
                             void (Tservicewizardform::*run)()) {
        QAction* action = additionalpopupmenu->addAction(U(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return action;
    };
    enterbutton = item("enterbutton", "選択(&E)", &Tservicewizardform::Choose);
    additionalpopupmenu->addSeparator();
    appendbutton = item("appendbutton", "サービスの追加(&A)...", &Tservicewizardform::Add);
    deletebutton = item("deletebutton", "削除(&D)", &Tservicewizardform::Delete);
    additionalpopupmenu->addSeparator();
    editbutton = item("editbutton", "プロパティ(&R)...", &Tservicewizardform::Edit);
    connect(additionalpopupmenu, &QMenu::aboutToShow, this, &Tservicewizardform::refreshmenu);
    refreshmenu();
}

void Tservicewizardform::refreshmenu() {
    const bool service = raslist->selecteditemindex() >= 0;
    enterbutton->setEnabled(service);
    appendbutton->setEnabled(true);
    deletebutton->setEnabled(service);
    editbutton->setEnabled(service);
}

void Tservicewizardform::popupmenu(const QPoint& globalpos) {
    if (additionalpopupmenu->isVisible()) {
        return; // one menu at a time, however many ways asked for it
    }
    refreshmenu();
    additionalpopupmenu->popup(globalpos);
}

bool Tservicewizardform::runitem(QAction* item) {
    refreshmenu();
    if (!item->isEnabled()) {
        return false;
    }
    item->trigger();
    return true;
}

void Tservicewizardform::RebuildTree() {
    raslist->clearitems();
    for (const std::string& line : main_.services().lines()) {
        raslist->additem(FieldOf(line, 0), ServicePicture);
    }
    raslist->rootnode()->setExpanded(true);
}

void Tservicewizardform::SelectionChanged() {
    // Away from a service (the root, or nothing) the edit keeps the last name it showed.
    const int position = raslist->selecteditemindex();
    if (position >= 0) {
        currentservicenameedit->setText(raslist->rootnode()->child(position)->text(0));
        currentservicenameedit->setCursorPosition(0);
    }
}

void Tservicewizardform::OkClicked() {
    // With no service selected the choice is disabled and the button only closes.
    if (!runitem(enterbutton)) {
        accept();
    }
}

void Tservicewizardform::Choose() {
    const int position = raslist->selecteditemindex();
    if (position < 0) {
        return;
    }
    main_.selectservice(position);
    accept();
}

void Tservicewizardform::Add() {
    const std::string line = EditServiceElement(main_, profilefolder_, NewServiceTemplate, this);
    if (line.empty()) {
        return;
    }
    // The current index keeps its number, even where the sort moved another service there.
    if (const WriteError e = main_.services().Append(line)) {
        ReportRefusedService(*e);
        return;
    }
    RebuildTree();
}

void Tservicewizardform::Edit() {
    const int position = raslist->selecteditemindex();
    if (position < 0) {
        return;
    }
    servicelist& list = main_.services();
    const std::string line = EditServiceElement(
        main_, profilefolder_, list.lines()[static_cast<std::size_t>(position)], this);
    if (line.empty()) {
        return;
    }
    // Not chosen again: a current service's new values reach the monitor when a service
    // is next chosen.
    if (const WriteError e = list.Replace(position, line)) {
        ReportRefusedService(*e);
        return;
    }
    RebuildTree();
    raslist->selectitem(position); // after the sort it may hold another service
}

void Tservicewizardform::Delete() {
    QMessageBox ask(QMessageBox::Question, U("確認 - Confirmation"), U("削除します。"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    ask.setObjectName("confirmationbox");
    ask.setDefaultButton(QMessageBox::Ok);
    ManageBox(ask);
    if (ask.exec() != QMessageBox::Ok) {
        return;
    }
    const int position = raslist->selecteditemindex();
    if (position < 0) {
        return;
    }
    servicelist& list = main_.services();
    const int current = list.currentelementindex();
    list.Delete(position);
    // The deleted service was current, or the current one was last and moved off the end;
    // a current index after the deleted one keeps its number.
    if (position == current || current >= list.count()) {
        main_.selectservice(-1);
    }
    RebuildTree();
}

void Tservicewizardform::ReportRefusedService(const std::string& why) {
    QMessageBox::warning(this, U("エラー - Error"),
                         U("このサービスは保存できません。\n") + QString::fromStdString(why));
}

void Tservicewizardform::Closing() {
    servicelist& list = main_.services();
    if (const WriteError e = list.Save()) {
        ReportWriteError(this, list.path(), *e);
    }
}

bool Tservicewizardform::PreviewKey(QKeyEvent& event) {
    if (IsShiftF10(event)) {
        popupmenu(frameGeometry().topLeft());
        return true;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus == raslist || raslist->isAncestorOf(focus)) {
        if (IsPlain(event, {Qt::Key_Return, Qt::Key_Enter})) {
            runitem(enterbutton); // disabled: nothing, and the default button stays out of it
            return true;
        }
        if (IsPlain(event, {Qt::Key_Delete})) {
            runitem(deletebutton);
            return true;
        }
    }
    return false;
}

bool Tservicewizardform::eventFilter(QObject* watched, QEvent* event) {
    // Any mouse button over a node selects it first, so the menu is for the node under
    // the pointer.
    if ((event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        watched == raslist->viewport()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (QTreeWidgetItem* node = raslist->itemAt(at)) {
            raslist->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
        }
    }
    return WizardForm::eventFilter(watched, event);
}

// The window, its status strip and the tree leave their right clicks to the window.
void Tservicewizardform::contextMenuEvent(QContextMenuEvent* event) {
    popupmenu(event->globalPos());
    event->accept();
}

} // namespace zimo
