// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_propertywizardform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/fontchoice.h"
#include "dialogs/panelsample.h"
#include "dialogs/propertymappings.h"
#include "dialogs/wizardpage.h"
#include "panels/gaugepanel.h"
#include "widgets/colorpalettebutton.h"
#include "widgets/simpletreeview.h"

namespace zimo {

namespace {

// The main window's panels in the order every change walks them.
constexpr const char* PanelNames[] = {"currentteltimepanel", "currentprovidertimepanel",
                                      "totalteltimepanel",   "totalprovidertimepanel",
                                      "rassendsizepanel",    "rasreceivesizepanel",
                                      "statuspanel"};

// The gauge editor's nodes, naming the panels in the same order.
constexpr const char* PanelNodes[] = {
    "現電話回線接続時間", "現プロバイダ接続時間", "月電話回線接続時間", "月プロバイダ接続時間",
    "送信レート",         "受信レート",           "ステータス"};

// The enumerator's value is the index into the names, so PanelTransparency must count from 0 in
// this order. The names must also match the boxes built in BuildLookPages, because the callers
// look them up with at(), which throws for an unknown name.
const char* TransparencySelector(PanelTransparency which) {
    constexpr const char* selectors[] = {"transparentbackgroundcbox", "transparentforegroundcbox",
                                         "transparentbackgroundhalftonecbox"};
    return selectors[static_cast<int>(which)];
}

std::vector<std::string> Items(std::initializer_list<const char*> texts) {
    return {texts.begin(), texts.end()};
}

// Builds one text for each entry of NoFlowLimitSeconds, in its order, with unit appended. A text
// given as none goes in front and shifts the limits by one: the first limit is then item 1 instead
// of item 0.
std::vector<std::string> Seconds(const char* unit, const char* none = nullptr) {
    // "4秒停止で再接続", "60秒（1分）停止で再接続", ...
    std::vector<std::string> items;
    if (none != nullptr) {
        items.emplace_back(none);
    }
    for (const int s : NoFlowLimitSeconds) {
        std::string text = std::to_string(s) + "秒";
        // From a minute up the limit is also given in minutes. The division drops the rest, so 120
        // reads as 2 minutes, but 90 would read as 1.
        if (s >= 60) {
            text += "（" + std::to_string(s / 60) + "分）";
        }
        items.push_back(text + unit);
    }
    return items;
}

QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // QLabel treats an ampersand as a shortcut only when it has a buddy, so a caption with one
    // needs the control that should take the focus.
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

} // namespace

// The pages come first because they create the controls and fill selectors_ and panelchecks_.
// ShowSettings and ShowPanelChecks then copy the main window's state into them, and would fail on
// a name that no page had registered.
Tpropertywizardform::Tpropertywizardform(tmainwindowaccess& main, const std::string& profilefolder,
                                         QWidget* parent)
    : WizardForm({"propertywizardform", "プロパティウィザード - Property Wizard", "Property: ", 449,
                  319, 1, true},
                 profilefolder, parent),
      main_(main), colordialogex_("colordialogex", profilefolder) {
    colordialogex_.Loaded();
    BuildTextPages();
    BuildPanelPage();
    BuildSettingPages();
    BuildGaugeEditor();
    BuildLookPages();
    CloseButton = AddCloseButton("CloseButton", "閉じる(&C)", true, true);
    QFont underlined = CloseButton->font();
    underlined.setUnderline(true);
    CloseButton->setFont(underlined);

    configrationlist->expandAll();
    configrationlist->selectitem(0);
    // The list's signal is already connected, but the direct call sets the swatches, the font
    // copies and the enabled states even if the selection above raised no signal.
    TreeSelected();
    ShowSettings();
    ShowPanelChecks();
    OpenStoredPage();
}

// Adds a box to the page and files it under its name, which is how the signal connections,
// ShowSettings and selector() find it again. Names must be unique across the pages: a second box
// with the same name would replace the first in the map.
QComboBox* Tpropertywizardform::Selector(twizardpage& page, const char* name, const char* caption,
                                         const std::vector<std::string>& items) {
    QComboBox* box = page.selector(name, caption, items);
    selectors_[name] = box;
    return box;
}

void Tpropertywizardform::BuildTextPages() {
    twizardpage intro(AddPage("導入"));
    intro.text({"ダウンロードいただき誠にありがとうございます。",
                "このウィザードでは1問1答の形式で全てのプロパティを設定できます。",
                "プログラムの概要をつかむため、初めて使用される方は全てのプロパティを設定",
                "してみることをお勧めします。"});
    intro.stretch();
    twizardpage outline(AddPage("概要"));
    outline.text({"プロパティウィザードは基本的に1問1答ですが、上のコンボボックスにより任意の",
                  "ページを開くこともできます。",
                  "初めてご使用になる方は、このまま「次へ」をクリックして下さい。"});
    outline.stretch();
    twizardpage note(AddPage("表示要素（注意）"));
    note.text({"データ転送レートパネルは接続時のみ表示されます。",
               "この機能はWindows98及びv1.1以降のダイヤルアップネットワークを搭載したWin",
               "dows95で使用できます。",
               "Windows95において転送レートが表示できない場合、ダイヤルアップネットワーク",
               "v1.1以降にアップデートして下さい。"});
    note.stretch();
}

// Builds the five check boxes from a table, so that member, object name, texts and panel stay
// together in one row. The panel name goes into panelchecks_, where PanelCheckClicked and
// ShowPanelChecks read it.
void Tpropertywizardform::BuildPanelPage() {
    twizardpage page(AddPage("表示要素"));
    page.text({"表示する要素を選択して下さい。"});
    page.space(6);
    struct Row {
        // Address of the form's public pointer, which the loop below sets to the new box.
        QCheckBox** box;
        const char* name;
        const char* caption;
        const char* explanation;
        const char* panel; // "" for the rate panels' setting
    };
    const Row rows[] = {
        {&currentteltimepanelcbox, "currentteltimepanelcbox", "現接続の電話料金(&O)",
         "現接続の電話料金合計。", "currentteltimepanel"},
        {&currentprovidertimepanelcbox, "currentprovidertimepanelcbox",
         "現接続のプロバイダ課金(&R)", "現接続のプロバイダ課金合計。", "currentprovidertimepanel"},
        {&totalteltimepanelcbox, "totalteltimepanelcbox", "今月の電話料金(&T)",
         "今月の電話料金合計。", "totalteltimepanel"},
        {&totalprovidertimepanelcbox, "totalprovidertimepanelcbox", "今月のプロバイダ課金(&V)",
         "今月のプロバイダ課金合計。", "totalprovidertimepanel"},
        {&rasratepanelcbox, "rasratepanelcbox", "データ転送レート(&A)",
         "現接続のデータ転送レート。", ""},
    };
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    // The bound must equal the number of rows above; a row added there is ignored until this count
    // grows too.
    for (int i = 0; i < 5; ++i) {
        const Row& r = rows[i];
        auto* box = new QCheckBox(QString::fromUtf8(r.caption), page.widget());
        box->setObjectName(r.name);
        *r.box = box;
        panelchecks_[box] = r.panel;
        grid->addWidget(box, i, 0);
        grid->addWidget(Caption(page.widget(), r.explanation), i, 1);
        // QCheckBox emits clicked for the user's action but not for setChecked, so ShowPanelChecks
        // has to call PanelCheckClicked itself. The box is captured by value because the local
        // pointer ends with each turn of the loop.
        QObject::connect(box, &QCheckBox::clicked, this,
                         [this, box](bool checked) { PanelCheckClicked(box, checked); });
    }
    // The empty third column takes the spare width and keeps the boxes and their explanations
    // together on the left.
    grid->setColumnStretch(2, 1);
    page.layout()->addLayout(grid);
    page.stretch();
}

// Builds the boxes whose picks go through SettingMappings. The mappings work on item numbers, so
// inserting or reordering items in a box here also changes what its mapping has to convert.
void Tpropertywizardform::BuildSettingPages() {
    twizardpage refresh(AddPage("リフレッシュレート"));
    refresh.text({"パフォーマンスモニタのリフレッシュレートを設定して下さい。",
                  "リフレッシュレートを高くするとよりリアルタイムな情報を得ることができますが、",
                  "そのぶん処理は重くなります。"});
    refresh.space(8);
    Selector(refresh, "limitrefreshratecbox", "リフレッシュレート(&R)",
             NumberedItems("%02dfps", 1, 60));
    refresh.stretch();

    twizardpage direction(AddPage("パネル配置方向"));
    direction.text({"パネルの配置方向を選択して下さい。"});
    direction.space(8);
    Selector(direction, "verticalcbox", "配置方向(&L)", Items({"横置きにする", "縦置きにする"}));
    direction.stretch();

    twizardpage lowflow(AddPage("ローフローコーション"));
    lowflow.text({"一定時間フローが低下、あるいは停止したときに（イベントを発生させて）サウンド",
                  "を再生し、警告を行うことができます。",
                  "この機能を使うと、フローの無い無駄な接続時間を短縮することができます。",
                  "このイベントを有効にするか、もしくは何秒で警告するかを設定して下さい。"});
    lowflow.space(4);
    // Seventeen limits in steps of 1024, so the item number times 1024 is the rate: item 4 reads
    // 4096B/s and the last, item 16, reads 16384B/s.
    std::vector<std::string> rates;
    for (int i = 0; i <= 16; ++i) {
        rates.push_back(std::to_string(i * 1024) + "B/s");
    }
    Selector(lowflow, "lowflowcautionlimitratecbox", "許容限度(&F)", rates);
    // The extra text makes item 0 mean no warning, and the first limit is item 1.
    Selector(lowflow, "lowflowcautionlimitcountcbox", "許容時間(&T)",
             Seconds("で警告", "警告しない"));
    lowflow.space(4);
    lowflow.text({"このスイッチはイベントを発生させるか否かをコントロールするものです。",
                  "再生するWaveファイル自体はイベントウィザードで指定して下さい。"});
    lowflow.stretch();

    twizardpage noflow(AddPage("ノーフローオートリコネクト"));
    noflow.text({"必要があれば、一定時間フローが停止したときに回線を自動的に再接続すること",
                 "ができます。"});
    noflow.space(8);
    Selector(noflow, "noflowoperationtypecbox", "ノーフローオペレーション(&O)",
             Items({"何もしない", "再接続する", "切断する"}));
    // No leading text here, so item 0 is already the first limit. The same number of seconds sits
    // one item lower than in the low flow box.
    Selector(noflow, "noflowlimitcountcbox", "許容時間(&T)", Seconds("停止で再接続"));
    noflow.stretch();

    // Counting starts at 0, so the item number is the hour itself. Both the connect and the
    // disconnect page use this list.
    const auto hours = NumberedItems("%d時", 0, 23);
    const auto useitems = Items({"使用しない", "使用する"});
    twizardpage autoconnect(AddPage("オートコネクト"));
    autoconnect.text({"必要があれば、指定時間に回線を自動接続することができます。"});
    autoconnect.space(8);
    Selector(autoconnect, "autoconnectcbox", "オートコネクト(&A)", useitems);
    Selector(autoconnect, "autoconnecttimecbox", "時刻(&T)", hours);
    autoconnect.stretch();

    twizardpage autodisconnect(AddPage("オートディスコネクト"));
    autodisconnect.text({"必要があれば、指定時間に回線を自動切断することができます。"});
    autodisconnect.space(8);
    Selector(autodisconnect, "autodisconnectcbox", "オートディスコネクト(&A)", useitems);
    Selector(autodisconnect, "autodisconnecttimecbox", "時刻(&T)", hours);
    autodisconnect.space(8);
    autodisconnect.text({"必要があれば、自動切断時にWindowsを終了させることができます。"});
    Selector(autodisconnect, "shutdownatautodisconnectcbox", "シャットダウン(&S)",
             Items({"しない", "する"}));
    autodisconnect.stretch();

    std::vector<std::string> days = NumberedItems("%02d日にリセット", 1, 31);
    // With this entry in front, the item number equals the day: item 0 is no reset and item 15 is
    // the 15th.
    days.insert(days.begin(), "リセットしない");
    twizardpage reset(AddPage("課金リセット"));
    reset.text({"料金および接続時間の総計を毎月何日にリセットするか設定して下さい。"});
    reset.space(8);
    Selector(reset, "telresetdaycbox", "電話料金(&T)", days);
    Selector(reset, "providerresetdaycbox", "プロバイダ課金(R)", days);
    reset.stretch();

    // Runs after the pages above because at() needs every mapped box to exist. A mapping for a box
    // that is created later, in BuildLookPages, would throw here.
    for (const tsettingmapping& m : SettingMappings()) {
        // The handler below keeps a reference to m, not a copy, so the mapping table must live at
        // least as long as this form.
        QComboBox* box = selectors_.at(m.selector);
        // The user's pick only: setting the box from the main window must not store.
        QObject::connect(box, &QComboBox::activated, this, [this, &m](int item) {
            // Stored before the command runs, so a command that reads the setting finds the new
            // value. A mapping without a command stores only.
            main_.setintegersetting(m.setting, m.stored(item));
            if (m.command != nullptr) {
                main_.runcommand(m.command);
            }
        });
    }
}

// Builds the tree of panels and the controls for the selected one. TreeSelected loads a panel's
// colours and fonts into the swatches and font copies, the dialogs change those, and Apply writes
// them back to the panel.
void Tpropertywizardform::BuildGaugeEditor() {
    twizardpage page(AddPage("ゲージエディタ"));
    page.text({"ハイカラー以上の環境ではゲージの色、フォントなどを変更できます。"});
    auto* row = new QHBoxLayout;
    configrationlist = new tsimpletreeview(page.widget());
    configrationlist->setObjectName("configrationlist");
    configrationlist->setIndentation(19);
    configrationlist->setFixedWidth(190);
    // Copies the active highlight colours to the inactive group, so the panel being edited stays
    // clearly marked when the focus moves from the tree to a swatch or button.
    QPalette keep = configrationlist->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight,
                  keep.color(QPalette::Active, QPalette::Highlight));
    keep.setColor(QPalette::Inactive, QPalette::HighlightedText,
                  keep.color(QPalette::Active, QPalette::HighlightedText));
    configrationlist->setPalette(keep);
    configrationlist->setroot("パネル", -1, -1);
    for (const char* node : PanelNodes) {
        // The node's text is also its key: TreeSelected compares it with PanelNodes to find the
        // panel, so the label must come from that table unchanged.
        configrationlist->additem(node, -1);
    }
    row->addWidget(configrationlist);

    // The swatch is only shown and wired here; its colour arrives with TreeSelected. The
    // double-click handler captures s by value because it outlives this call, while page is used
    // only during it.
    auto swatch = [this, &page](const char* name) {
        auto* s = new tcolorpalettebutton(page.widget());
        s->setObjectName(name);
        s->SetTabStop(true);
        s->setFixedSize(20, 20);
        s->OnDblClick = [this, s] { ChooseColor(s); };
        return s;
    };
    // Capturing copy by reference binds to the object passed in, not to the parameter. Both
    // callers pass members of the form, so the reference stays valid for the click handler; a
    // local font would not.
    auto button = [this, &page](const char* name, const char* caption, tfont& copy) {
        auto* b = new QPushButton(QString::fromUtf8(caption), page.widget());
        b->setObjectName(name);
        b->setFixedSize(75, 23);
        // Push buttons in a dialog are auto-default, so a focused one would otherwise take the
        // Enter key from the dialog's default button.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, this, [this, &copy] { ChooseFontOf(copy); });
        return b;
    };
    gaugeleftcolorpalettebutton = swatch("gaugeleftcolorpalettebutton");
    gaugerightcolorpalettebutton = swatch("gaugerightcolorpalettebutton");
    titlecolorpalettebutton = swatch("titlecolorpalettebutton");
    valuecolorpalettebutton = swatch("valuecolorpalettebutton");
    changetitlefontbutton = button("changetitlefontbutton", "変更(&F)", titlefontcopy_);
    changevaluefontbutton = button("changevaluefontbutton", "変更(&G)", valuefontcopy_);

    QWidget* w = page.widget();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 4, 0, 0);
    grid->setVerticalSpacing(8);
    auto* gauges = new QHBoxLayout;
    gauges->setSpacing(6);
    gauges->addWidget(gaugeleftcolorpalettebutton);
    gauges->addWidget(Caption(w, "L-R"));
    // This short caption exists for its shortcut: the row's main caption has the left swatch as
    // buddy, so the right one needs a label of its own.
    gauges->addWidget(Caption(w, "(&R)", gaugerightcolorpalettebutton));
    gauges->addWidget(gaugerightcolorpalettebutton);
    gauges->addStretch(1);
    grid->addWidget(Caption(w, "ゲージ色(&L)", gaugeleftcolorpalettebutton), 0, 0);
    grid->addLayout(gauges, 0, 1);
    grid->addWidget(Caption(w, "タイトルフォント"), 1, 0);
    grid->addWidget(changetitlefontbutton, 1, 1, Qt::AlignLeft);
    grid->addWidget(Caption(w, "タイトルフォント色(&T)", titlecolorpalettebutton), 2, 0);
    grid->addWidget(titlecolorpalettebutton, 2, 1, Qt::AlignLeft);
    grid->addWidget(Caption(w, "要素フォント"), 3, 0);
    grid->addWidget(changevaluefontbutton, 3, 1, Qt::AlignLeft);
    grid->addWidget(Caption(w, "要素フォント色(&V)", valuecolorpalettebutton), 4, 0);
    grid->addWidget(valuecolorpalettebutton, 4, 1, Qt::AlignLeft);
    // The empty row below the last control absorbs the spare height, which keeps the five rows at
    // the top.
    grid->setRowStretch(5, 1);
    row->addLayout(grid, 1);
    page.layout()->addLayout(row, 1);

    // Connected after the controls are created, since TreeSelected uses the swatches and buttons,
    // whose pointers have no value before that.
    QObject::connect(configrationlist, &QTreeWidget::itemSelectionChanged, this,
                     [this] { TreeSelected(); });
}

// Builds the boxes that act on the panels directly instead of through SettingMappings. In each of
// them item 1 means true and item 0 false, and ShowSettings relies on the same order.
void Tpropertywizardform::BuildLookPages() {
    const auto solid = Items({"実体", "透過"});
    twizardpage transparency(AddPage("透過処理"));
    transparency.text({"パネルのバック／フォアグラウンドを透過させることができます。"});
    transparency.space(4);
    Selector(transparency, "transparentbackgroundcbox", "バックグラウンド(&B)", solid);
    Selector(transparency, "transparentforegroundcbox", "フォアグラウンド(&F)", solid);
    Selector(transparency, "transparentbackgroundhalftonecbox", "透過深度(&T)",
             Items({"100%透過", "50%透過"}));
    transparency.space(6);
    auto* samples = new QGridLayout;
    samples->setContentsMargins(16, 0, 0, 0);
    samples->setHorizontalSpacing(12);
    // Runs parallel to captions: the same index picks the sample picture, its object name and the
    // text beside it.
    const bool seethrough[] = {true, false};
    const char* captions[] = {"透過", "実体"};
    samples->setVerticalSpacing(4);
    for (int i = 0; i < 2; ++i) {
        auto* picture = new QLabel(transparency.widget());
        picture->setObjectName(seethrough[i] ? "transparentsample" : "solidsample");
        picture->setPixmap(PanelSample(seethrough[i]));
        picture->setFixedSize(73, 30);
        samples->addWidget(Caption(transparency.widget(), captions[i]), i, 0);
        samples->addWidget(picture, i, 1);
    }
    // Beside the see-through sample.
    samples->addWidget(Caption(transparency.widget(), "どのような組み合わせでも負荷は同じです。"),
                       0, 2);
    samples->setColumnStretch(3, 1);
    transparency.layout()->addLayout(samples);
    transparency.stretch();
    for (const PanelTransparency which : PanelTransparencies) {
        QObject::connect(selectors_.at(TransparencySelector(which)), &QComboBox::activated, this,
                         [this, which](int item) {
                             // Only the two known items are passed on, so an index outside them
                             // changes nothing. For the depth box, item 1 is the 50% text and
                             // turns the halftone on.
                             if (item == 0 || item == 1) {
                                 SetTransparency(which, item == 1);
                             }
                         });
    }

    const auto none = Items({"なし", "あり"});
    twizardpage effects(AddPage("エフェクト"));
    effects.text({"エフェクトの有効／無効を設定できます。"});
    effects.space(8);
    QComboBox* gauge = Selector(effects, "gaugevisiblecbox", "ゲージ(&G)", none);
    QComboBox* interlace = Selector(effects, "interlacecbox", "インターレース(&I)", none);
    effects.stretch();
    // One pick goes to all seven panels, which is why ShowSettings can read the state back from a
    // single one.
    QObject::connect(gauge, &QComboBox::activated, this, [this](int item) {
        for (const char* name : PanelNames) {
            main_.gaugepanel(name).SetGaugeVisible(item == 1);
        }
    });
    QObject::connect(interlace, &QComboBox::activated, this, [this](int item) {
        for (const char* name : PanelNames) {
            main_.gaugepanel(name).SetInterlace(item == 1);
        }
    });
}

// Fills the boxes from the main window, with shown() turning a stored value into an item number as
// stored() does the reverse. setCurrentIndex does not emit activated, so none of the handlers run.
void Tpropertywizardform::ShowSettings() {
    for (const tsettingmapping& m : SettingMappings()) {
        selectors_.at(m.selector)->setCurrentIndex(m.shown(main_.integersetting(m.setting)));
    }
    // The status panel stands for all of them here. If the panels differ, the boxes show only its
    // state until a pick makes them equal.
    const tgaugepanel& status = main_.gaugepanel("statuspanel");
    selectors_.at("gaugevisiblecbox")->setCurrentIndex(status.GaugeVisible() ? 1 : 0);
    selectors_.at("interlacecbox")->setCurrentIndex(status.Interlace() ? 1 : 0);
    // Transparency is read from the first panel, the same one SetTransparency uses for the menu
    // check.
    const tgaugepanel& first = main_.gaugepanel(PanelNames[0]);
    for (const PanelTransparency which : PanelTransparencies) {
        selectors_.at(TransparencySelector(which))
            ->setCurrentIndex(Transparency(first, which) ? 1 : 0);
    }
}

// Brings the check boxes in line with the panels. The flag lets PanelCheckClicked do its work
// without reporting a settings change, since nothing was changed by the user. The map is ordered
// by pointer, so the boxes are not visited in page order.
void Tpropertywizardform::ShowPanelChecks() {
    initializing_ = true;
    for (const auto& [box, panel] : panelchecks_) {
        // isHidden tells whether the panel itself was hidden. isVisible would also be false while
        // the main window is not on screen, and every box would then come up unchecked.
        const bool shown = panel.empty() ? main_.integersetting(Setting::rasratepanelvisible) != 0
                                         : !main_.gaugepanel(panel).isHidden();
        // A new box is unchecked, so on opening only the shown elements get past this test, and a
        // hidden one costs no new layout.
        if (box->isChecked() != shown) {
            box->setChecked(shown);
            PanelCheckClicked(box, shown);
        }
    }
    initializing_ = false;
}

// Applies one box to the main window. A box with a panel name shows or hides that panel directly;
// the rate box has none and stores a setting instead, as it covers more than a single panel. The
// box must be in panelchecks_, or at() throws.
void Tpropertywizardform::PanelCheckClicked(QCheckBox* box, bool checked) {
    const std::string& panel = panelchecks_.at(box);
    if (panel.empty()) {
        main_.setintegersetting(Setting::rasratepanelvisible, checked ? 1 : 0);
    } else {
        main_.gaugepanel(panel).setVisible(checked);
    }
    // Comes after the visibility change, so the layout works with the new set of panels.
    main_.layoutpanels();
    if (!initializing_) {
        main_.settingschanged();
    }
}

// Sets one kind of transparency on every panel, then updates the matching menu item so that menu
// and box agree.
void Tpropertywizardform::SetTransparency(PanelTransparency which, bool value) {
    for (const char* name : PanelNames) {
        // The qualification is needed: inside the class the plain name finds this method, which
        // hides the free function that works on one panel.
        zimo::SetTransparency(main_.gaugepanel(name), which, value);
    }
    // The check is read back from the first panel rather than taken from value, so the menu shows
    // what the panel actually holds.
    main_.setmenucheck(TransparencyMenuItem(which),
                       Transparency(main_.gaugepanel(PanelNames[0]), which));
}

// Makes the selected node's panel the edited one and loads its look into the controls. With the
// root or nothing selected there is no edited panel, and the controls are disabled but keep the
// last colours they showed.
void Tpropertywizardform::TreeSelected() {
    // Cleared first, so that a selection without a panel cannot leave Apply writing to the
    // previous one.
    editedpanel_ = nullptr;
    const QList<QTreeWidgetItem*> selected = configrationlist->selectedItems();
    QTreeWidgetItem* node = selected.isEmpty() ? nullptr : selected.front();
    const bool child = node != nullptr && node->parent() == configrationlist->rootnode();
    if (child) {
        const std::string text = node->text(0).toStdString();
        // The two tables share their order, so the matching index gives the panel: the third node,
        // index 2, leads to totalteltimepanel. The bound must follow their length.
        for (int i = 0; i < 7; ++i) {
            if (text == PanelNodes[i]) {
                editedpanel_ = &main_.gaugepanel(PanelNames[i]);
            }
        }
    }
    if (editedpanel_ != nullptr) {
        gaugeleftcolorpalettebutton->SetColor(editedpanel_->GaugeLeftColor());
        gaugerightcolorpalettebutton->SetColor(editedpanel_->GaugeRightColor());
        // All six values are loaded together because Apply writes all six; a stale copy would
        // carry one panel's font over to another.
        titlefontcopy_ = editedpanel_->TitleFont();
        titlecolorpalettebutton->SetColor(editedpanel_->TitleColor());
        valuefontcopy_ = editedpanel_->ValueFont();
        valuecolorpalettebutton->SetColor(editedpanel_->ValueColor());
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             gaugeleftcolorpalettebutton, gaugerightcolorpalettebutton, changetitlefontbutton,
             titlecolorpalettebutton, changevaluefontbutton, valuecolorpalettebutton}) {
        control->setEnabled(child);
    }
}

// An accepted colour goes into the swatch first, because Apply reads the swatches and not the
// dialog. Cancelling leaves swatch and panel as they were.
void Tpropertywizardform::ChooseColor(tcolorpalettebutton* swatch) {
    if (colordialogex_.Execute(this)) {
        swatch->SetColor(colordialogex_.Color());
        Apply();
    }
}

// The font is edited in the form's copy and reaches the panel through Apply only when the choice
// is accepted.
void Tpropertywizardform::ChooseFontOf(tfont& copy) {
    if (ChooseFont(this, copy)) {
        Apply();
    }
}

// Writes the complete look, not just the value that changed. The other five were loaded from the
// same panel, so changing the title colour, for instance, sets the fonts to what they already
// were.
void Tpropertywizardform::Apply() {
    if (editedpanel_ == nullptr) {
        return;
    }
    tgaugepanel& p = *editedpanel_;
    // Must be paired with EndUpdate, so no return may come between the two calls.
    p.BeginUpdate();
    p.SetGaugeLeftColor(gaugeleftcolorpalettebutton->Color());
    p.SetGaugeRightColor(gaugerightcolorpalettebutton->Color());
    p.SetTitleColor(titlecolorpalettebutton->Color());
    p.SetValueColor(valuecolorpalettebutton->Color());
    p.SetTitleFont(titlefontcopy_);
    p.SetValueFont(valuefontcopy_);
    p.EndUpdate();
}

// Saves the custom colours when the form closes. A WriteError that holds a value means the write
// failed; it is reported with the path and the method then simply returns.
void Tpropertywizardform::Closing() {
    if (const WriteError e = colordialogex_.Save()) {
        ReportWriteError(this, colordialogex_.path(), *e);
    }
}

} // namespace zimo
