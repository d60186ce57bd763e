// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_eventwizardform.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "dialogs/mainwindowaccess.h"
#include "dialogs/stayontopoff.h"
#include "dialogs/treepictures.h"
#include "dialogs/wizardpage.h"
#include "widgets/simpletreeview.h"

namespace zimo {

namespace {

// Lets the user assign a sound or a program to each event in a fixed table, and writes each value
// straight to the main window's text settings. The table drives the tree: BuildTree makes a node
// per entry, and FindEventItem turns a selected node back into its entry. Selecting an event loads
// its setting into the edit, and a change of the edit's text, typed or put there by browse, is
// stored through ElementEdited. The selection is the shared state: the edit's text belongs to
// whichever event is selected at that moment.
constexpr const char* Caption = "イベントウィザード - Event Wizard";
constexpr const char* SoundCategory = "サウンド";
constexpr const char* ProgramCategory = "外部プログラム実行";

// In the order of the tree; each category's events follow one another.
constexpr std::array<teventitem, 11> EventItems{{
    {SoundCategory, "接続時", Setting::wavefileatconnected, teventkind::sound},
    {SoundCategory, "切断時", Setting::wavefileatdisconnected, teventkind::sound},
    {SoundCategory, "フロー低下時", Setting::wavefileatlowflow, teventkind::sound},
    {ProgramCategory, "接続時0", Setting::executablefileatconnected0, teventkind::program},
    {ProgramCategory, "接続時1", Setting::executablefileatconnected1, teventkind::program},
    {ProgramCategory, "接続時2", Setting::executablefileatconnected2, teventkind::program},
    {ProgramCategory, "接続時3", Setting::executablefileatconnected3, teventkind::program},
    {ProgramCategory, "切断時0", Setting::executablefileatdisconnected0, teventkind::program},
    {ProgramCategory, "切断時1", Setting::executablefileatdisconnected1, teventkind::program},
    {ProgramCategory, "切断時2", Setting::executablefileatdisconnected2, teventkind::program},
    {ProgramCategory, "切断時3", Setting::executablefileatdisconnected3, teventkind::program},
}};

QString U(const char* text) {
    return QString::fromUtf8(text);
}

WizardDesign EventDesign() {
    return {"eventwizardform", Caption, "Event: ", 465, 367, 0, false};
}

// Nodes carry no link to the table, so an entry is found by its two captions; the pair must stay
// unique in EventItems and the node texts must stay as BuildTree set them. The root has no parent
// and gives null at once. A category's parent is the root, whose caption "イベント" equals no
// category, so the loop ends in null too.
const teventitem* FindEventItem(const QTreeWidgetItem* node) {
    if (node == nullptr || node->parent() == nullptr) {
        return nullptr;
    }
    const QString category = node->parent()->text(0);
    const QString title = node->text(0);
    for (const teventitem& item : EventItems) {
        if (category == U(item.category) && title == U(item.title)) {
            return &item;
        }
    }
    return nullptr;
}

// Directories can carry the executable permission as well, hence the separate test for a file. A
// path that does not exist gives false.
bool Runnable(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() && info.isExecutable();
}

} // namespace

// BuildPage must come before BuildTree, which fills the eventlist made there. The signals are
// connected only after both, so filling the tree calls no handler.
Teventwizardform::Teventwizardform(tmainwindowaccess& main, const std::string& profilefolder,
                                   QWidget* parent)
    : WizardForm(EventDesign(), profilefolder, parent), main_(main) {
    BuildPage();
    okbutton = AddCloseButton("okbutton", "確定(&E)", true, false);
    CloseButton = AddCloseButton("CloseButton", "取消(&C)", false, true);
    BuildTree();

    connect(eventlist, &QTreeWidget::itemSelectionChanged, this,
            &Teventwizardform::SelectionChanged);
    connect(eventlist, &QTreeWidget::itemDoubleClicked, this, &Teventwizardform::browse);
    // textChanged, unlike textEdited, also fires for setText; this is how a file picked in browse
    // reaches the setting.
    connect(executeelementedit, &QLineEdit::textChanged, this, &Teventwizardform::ElementEdited);
    connect(executeelementbrowsebutton, &QPushButton::clicked, this, &Teventwizardform::browse);
    connect(executeelementtestbutton, &QPushButton::clicked, this, &Teventwizardform::testelement);

    eventlist->rootnode()->setExpanded(true);
    eventlist->setCurrentItem(eventlist->rootnode());
    SelectionChanged();    // the root may have been selected before the connection
    eventlist->setFocus(); // the tree is where the user starts
    OpenStoredPage();
}

void Teventwizardform::BuildPage() {
    twizardpage page(AddPage("イベントコントロール"));
    page.text({"いくつかのイベントを設定することができます。",
               "変更したいイベント項目を選択し、「実行要素」に対象ファイル名を入力して下さい。"});

    QWidget* area = page.widget();
    eventlist = new tsimpletreeview(area);
    eventlist->setObjectName("eventlist");
    // The selection stays in sight while the user types the element.
    QPalette palette = eventlist->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    eventlist->setPalette(palette);
    page.space(4);
    page.layout()->addWidget(eventlist, 1);

    executeelementtitlelabel = new QLabel(U("実行要素(&X)"), area);
    executeelementtitlelabel->setObjectName("executeelementtitlelabel");
    executeelementedit = new QLineEdit(area);
    executeelementedit->setObjectName("executeelementedit");
    // The buddy makes the label's Alt+X shortcut move the focus to the edit.
    executeelementtitlelabel->setBuddy(executeelementedit);
    executeelementbrowsebutton = new QPushButton(U("参照(&B)"), area);
    executeelementbrowsebutton->setObjectName("executeelementbrowsebutton");
    executeelementtestbutton = new QPushButton(U("テスト(&T)"), area);
    executeelementtestbutton->setObjectName("executeelementtestbutton");

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(6);
    row->addWidget(executeelementtitlelabel);
    row->addWidget(executeelementedit, 1);
    row->addWidget(executeelementbrowsebutton);
    row->addWidget(executeelementtestbutton);
    page.layout()->addLayout(row);
}

void Teventwizardform::BuildTree() {
    eventlist->setimages(TreePictures(*style()));
    QTreeWidgetItem* root = eventlist->setroot("イベント", RootPicture, RootPicture);
    QTreeWidgetItem* category = nullptr;
    for (const teventitem& item : EventItems) {
        // A new category node starts whenever the caption differs from the previous entry's, so
        // the 11 entries give two nodes with 3 and 8 events. An entry placed away from its
        // category's others would start a second node with the same caption.
        if (category == nullptr || category->text(0) != U(item.category)) {
            category = eventlist->addnode(root, item.category, FolderPicture, OpenFolderPicture);
        }
        const int picture = item.kind == teventkind::sound ? SoundPicture : ProgramPicture;
        eventlist->addnode(category, item.title, picture, picture);
    }
    // The wizard opens on the categories; the user unfolds the one he wants.
    for (int i = 0; i < root->childCount(); ++i) {
        root->child(i)->setExpanded(false);
    }
}

const teventitem* Teventwizardform::selectedevent() const {
    const QList<QTreeWidgetItem*> selected = eventlist->selectedItems();
    return selected.isEmpty() ? nullptr : FindEventItem(selected.first());
}

// The selection has already moved when this runs. If ShowElement changes the text, ElementEdited
// therefore writes the value just read back to the newly selected event, not to the one left
// behind.
void Teventwizardform::SelectionChanged() {
    const teventitem* event = selectedevent();
    for (QWidget* control :
         std::initializer_list<QWidget*>{executeelementtitlelabel, executeelementedit,
                                         executeelementbrowsebutton, executeelementtestbutton}) {
        control->setEnabled(event != nullptr);
    }
    // Away from an event the edit keeps the last value it showed.
    if (event != nullptr) {
        ShowElement(main_.textsetting(event->setting));
    }
}

// Runs on each change, so the setting can hold a half-typed path. Typed text is not checked with
// Runnable; only a program picked in browse is.
void Teventwizardform::ElementEdited() {
    if (const teventitem* event = selectedevent()) {
        main_.settextsetting(event->setting, executeelementedit->text().toStdString());
    }
}

// Also reached by a double click on the root or a category, where there is no event and nothing
// opens. The event pointer stays valid while the dialog runs because it points into the constant
// table.
void Teventwizardform::browse() {
    const teventitem* event = selectedevent();
    if (event == nullptr) {
        return;
    }
    // A named local lasts until browse returns, spanning both the file dialog and the warning; an
    // unnamed temporary would end on this line.
    const tstayontopoff uncovered(main_);
    const std::string file = AskForFile(event->kind);
    if (file.empty()) {
        return;
    }
    // A refused program leaves the edit and the setting as they were, but AskForFile has already
    // remembered it, so the next dialog starts from that file.
    if (event->kind == teventkind::program && !Runnable(file)) {
        QMessageBox::warning(this, U(Caption),
                             U("「%1」は実行できないファイルです。\n"
                               "プログラムとして実行できるファイルを選択して下さい。")
                                 .arg(QString::fromStdString(file)));
        return;
    }
    ShowElement(file);
}

// The cursor is moved after setText because setText itself puts it at the end of the text.
void Teventwizardform::ShowElement(const std::string& element) {
    executeelementedit->setText(QString::fromStdString(element));
    executeelementedit->setCursorPosition(0); // a long path shows its beginning
}

std::string Teventwizardform::AskForFile(teventkind kind) {
    QFileDialog dialog(this, U("ファイルを開く"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Programs here have no extension of their own, so every file is offered.
    dialog.setNameFilter(kind == teventkind::sound ? U("WavePCM波形ファイル(*.wav)")
                                                   : U("実行ファイル(*)"));
    // Sounds and programs share the one remembered file, so a dialog for one kind can start at the
    // other's last choice.
    if (!lastfile_.empty()) {
        dialog.selectFile(QString::fromStdString(lastfile_));
    }
    // Cancelling returns before lastfile_ is assigned, so the earlier choice is kept.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    lastfile_ = dialog.selectedFiles().first().toStdString();
    return lastfile_;
}

// Takes the text from the edit rather than from the setting, and passes it on without the Runnable
// check.
void Teventwizardform::testelement() {
    const teventitem* event = selectedevent();
    if (event == nullptr) {
        return;
    }
    const std::string element = executeelementedit->text().toStdString();
    if (event->kind == teventkind::program) {
        main_.startprogram(element);
    } else {
        // "beep" needs no file: the main window gives the system's beep for it.
        main_.playsound(element);
    }
}

} // namespace zimo
