// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's popup menu, keys and mouse: every command the user can give.
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>

#include "monitor/mainform.h"

namespace zimo {

namespace {

// The menu item of each no-flow operation, by its stored value.
const char* NoFlowItemName(NoFlowOperation operation) {
    // The operation's integer value is the index, so the three names must stay in the order of the
    // values 0, 1 and 2. Both callers pass only the three named operations, never a raw stored
    // number.
    constexpr const char* names[] = {"noflowoperationtype0button", "noflowoperationtype1button",
                                     "noflowoperationtype2button"};
    return names[static_cast<int>(operation)];
}

} // namespace

// Each command enters the menu here: the action is created, tied to its code and filed under its
// name, by which PopupRefresh and Run find it again. The shortcut handler keeps the name as a bare
// pointer, so a command with a shortcut needs a name that lives as long as the window, such as a
// string literal. The action is returned so that callers can make it checkable.
QAction* Tmainform::AddCommand(QMenu& menu, const char* name, const char* caption,
                               std::function<void()> run, const QKeySequence& shortcut) {
    QAction* a = menu.addAction(QString::fromUtf8(caption));
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, std::move(run));
    if (!shortcut.isEmpty()) {
        // Shown in the menu; the window's own shortcut below runs it, enabled or not
        // as the menu would have it at that moment.
        a->setShortcut(shortcut);
        // Limits the action's own key to the menu widget, so that it does not compete with the
        // window's QShortcut. Qt treats a key sequence claimed by two active shortcuts as
        // ambiguous and activates neither normally.
        a->setShortcutContext(Qt::WidgetShortcut);
        auto* key = new QShortcut(shortcut, this);
        // Goes through Run rather than calling the command directly, so a key press meets the same
        // enabled check as a click in the menu.
        QObject::connect(key, &QShortcut::activated, [this, name] { Run(name); });
    }
    // Names must be unique: a second command with the same name would take over the entry, and the
    // first could no longer be refreshed or run by name.
    actions_[name] = a;
    return a;
}

// Gives nullptr for an unknown name. Run checks for that, but PopupRefresh uses the result
// directly, so a command it mentions must not be dropped or renamed in BuildMenu alone.
QAction* Tmainform::action(const std::string& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void Tmainform::Run(const char* name) {
    // Enabled states are brought up to date only by PopupRefresh. Without this call a key would be
    // judged by the line state of the last refresh, for example with connect still enabled during
    // a call.
    PopupRefresh();
    if (QAction* a = action(name); a != nullptr && a->isEnabled()) {
        a->trigger();
    }
}

// Needs core_ to exist already, because the commands capture a reference to it. The menu is
// declared after the core in the class and so is destroyed before it.
void Tmainform::BuildMenu() {
    MonitorCore& c = *core_;
    AddCommand(
        menu_, "connectbutton", "接続(&C)", [&c] { c.ConnectCommand(); }, QKeySequence("Ctrl+C"));
    AddCommand(
        menu_, "disconnectbutton", "切断(&X)", [&c] { c.DisconnectCommand(); },
        QKeySequence("Ctrl+X"));
    AddCommand(menu_, "changepaneldisplaymodebutton", "時間／料金表示切り替え(&S)",
               [&c] { c.SetPanelDisplayMode(!c.settings().paneldisplaymode); });
    AddCommand(menu_, "changeraspaneldisplaymodebutton", "総転送量／転送レート表示切り替え(&W)",
               [this] { CycleRateDisplayMode(); });

    QMenu* automatic = menu_.addMenu(QString::fromUtf8("オートオペレーション(&B)..."));
    automatic->setObjectName("KB2");
    AddCommand(*automatic, "autodisconnectbutton", "オートディスコネクト(&B)", [&c] {
        // The setting is read when the command runs, not when the menu is built, so each use flips
        // the current value. Qt also flips the check mark on a trigger; the next PopupRefresh sets
        // it from the setting.
        c.SetSetting(Setting::autodisconnect, c.settings().autodisconnect ? 0 : 1);
    })->setCheckable(true);
    AddCommand(*automatic, "autoconnectbutton", "オートコネクト(&P)", [&c] {
        c.SetSetting(Setting::autoconnect, c.settings().autoconnect ? 0 : 1);
    })->setCheckable(true);

    QMenu* noflow = menu_.addMenu(QString::fromUtf8("ノーフローオペレーション(&J)..."));
    noflow->setObjectName("noflowautoreconnectbutton");
    const std::pair<NoFlowOperation, const char*> noflowItems[] = {
        {NoFlowOperation::Reconnect, "リコネクト(&R)"},
        {NoFlowOperation::Disconnect, "ディスコネクト(&D)"},
        {NoFlowOperation::None, "なし(&N)"}};
    for (const auto& [operation, text] : noflowItems) {
        // The three choices are separate checkable actions without an action group. That just one
        // is marked comes from PopupRefresh, which compares each with the stored operation.
        AddCommand(*noflow, NoFlowItemName(operation), text, [&c, operation] {
            c.SetSetting(Setting::noflowoperationtype, static_cast<int>(operation));
        })->setCheckable(true);
    }

    QMenu* reset = menu_.addMenu(QString::fromUtf8("リセット(&W)..."));
    reset->setObjectName("KW1");
    // The flag picks the charge to reset: true for the telephone, false for the provider.
    AddCommand(*reset, "KNTTN1", "電話料金をリセット(&T)", [this] { ConfirmReset(true); });
    AddCommand(*reset, "KP1", "プロバイダ課金をリセット(&P)", [this] { ConfirmReset(false); });

    // Kept as a member because PopupRefresh shows or hides the whole submenu, depending on whether
    // Ctrl was pressed.
    iriamenu_ = menu_.addMenu(QString::fromUtf8("Iria制御(&I)"));
    iriamenu_->setObjectName("iriabutton");
    AddCommand(*iriamenu_, "getiriahandlebutton", "ハンドル取得(&G)", [this] { FindIria(); });
    AddCommand(*iriamenu_, "sendaltatoiriabutton", "Alt+A送付(&A)", [this] {
        // Only arms the sending. IriaTick posts the message when the clock's second is 0, and only
        // while the handle is above zero.
        sendaltatoiria_ = !sendaltatoiria_;
    })->setCheckable(true);
    // Zero reads as "not fetched" in PopupRefresh and stops IriaTick from posting. The Alt+A flag
    // stays as it is, so fetching a handle again resumes the sending.
    AddCommand(*iriamenu_, "KAltA1", "ハンドル破棄(&R)", [this] { iriahandle_ = 0; });

    AddCommand(menu_, "defaultcolorbutton", "デフォルトカラーに戻す(&Z)", [this] {
        setup_.platform.trace("{Zimo} - Colors Restore Default Setting");
        for (const Panel p : LayoutOrder) {
            panels_.at(p)->RestoreDefaultColors();
        }
    });
    menu_.addSeparator()->setObjectName("N6");
    AddCommand(
        menu_, "callpropertybutton", "プロパティ(&R)...", [this] { OpenPropertyWizard(); },
        QKeySequence("Ctrl+R"));
    AddCommand(
        menu_, "callservicewizardbutton", "サービスのプロパティ(&G)...",
        [this] { OpenServiceWizard(); }, QKeySequence("Ctrl+G"));
    AddCommand(
        menu_, "calleventwizardbutton", "イベント(&E)...", [this] { OpenEventWizard(); },
        QKeySequence("Ctrl+E"));
    QMenu* rates = menu_.addMenu(QString::fromUtf8("リフレッシュレート(&M)..."));
    rates->setObjectName("K1fpsS1");
    // The last value is the panel timer's interval in milliseconds: 1000 gives one tick a second,
    // 200 gives five, and 33 gives about thirty (1000 / 33 = 30.3).
    const std::tuple<const char*, const char*, int> rateItems[] = {
        {"K1fpsS2", "リフレッシュレートを1fpsに(&S)", 1000},
        {"K5fpsM1", "リフレッシュレートを5fpsに(&M)", 200},
        {"K30fpsH1", "リフレッシュレートを30fpsに(&F)", 33}};
    for (const auto& [name, caption, ms] : rateItems) {
        const int interval = ms;
        AddCommand(*rates, name, caption, [&c, interval] { c.SetPanelTimerInterval(interval); });
    }
    AddCommand(
        menu_, "KL1", "ログ閲覧(&K)...", [this] { OpenBillLog(); }, QKeySequence("Ctrl+K"));
    menu_.addSeparator()->setObjectName("N4");
    AddCommand(menu_, "hidebutton", "隠す／最小化(&I)", [this] {
        ToggleHidden();
    })->setCheckable(true);
    AddCommand(menu_, "stayontopbutton", "常に手前に表示(&T)", [this] {
        setstayontop(!stayontop());
    })->setCheckable(true);
    AddCommand(menu_, "lockmovebutton", "ウインドウ移動をロック(&L)", [this] {
        setlockmove(!lockmove());
    })->setCheckable(true);
    QMenu* align = menu_.addMenu(QString::fromUtf8("位置合わせ(&D)"));
    align->setObjectName("KD1");
    AddCommand(*align, "KT1", "画面上端(&T)", [this] { Align(ScreenEdge::Top); });
    AddCommand(*align, "KB1", "画面下端(&B)", [this] { Align(ScreenEdge::Bottom); });
    AddCommand(*align, "KL2", "画面左端(&L)", [this] { Align(ScreenEdge::Left); });
    AddCommand(*align, "KR1", "画面右端(&R)", [this] { Align(ScreenEdge::Right); });
    align->addSeparator()->setObjectName("N5");
    AddCommand(*align, "defaultsizingbutton", "全ゲージをデフォルトサイズに戻す(&Z)",
               [&c] { c.DefaultSizing(); });
    AddCommand(menu_, "verticalbutton", "縦に並べる(&F)", [&c] {
        c.SetVertical(!c.settings().vertical);
        c.DefaultSizing();
    })->setCheckable(true);
    const std::pair<PanelTransparency, const char*> transparencyItems[] = {
        {PanelTransparency::Background, "バックパネル透過(&A)"},
        {PanelTransparency::Foreground, "フォアグラウンド透過(&O)"},
        {PanelTransparency::BackgroundHalftone, "ハーフトーン(&H)"}};
    // The item names come from TransparencyMenuItem, which PopupRefresh uses as well, so building
    // and refreshing agree on them.
    for (const auto& [which, text] : transparencyItems) {
        AddCommand(menu_, TransparencyMenuItem(which), text, [this, which] {
            ToggleTransparency(which);
        })->setCheckable(true);
    }
    menu_.addSeparator()->setObjectName("N1");
    AddCommand(menu_, "KH1", "ヘルプ(&H)...", [this] { ShowHelp(); });
    AddCommand(menu_, "KV1", "バージョン情報(&V)...", [this] {
        setup_.platform.trace("{Zimo} - Call Version Dialog");
        versiondialog_.Execute(this);
        setup_.platform.trace("{Zimo} - Release Version Dialog");
    });
    AddCommand(menu_, "exitbutton", "終了(&Q)", [this] { End(); });
    // Qt emits this just before the menu appears, so whichever way it is opened, it shows current
    // checks and enabled items.
    QObject::connect(&menu_, &QMenu::aboutToShow, [this] { PopupRefresh(); });
}

// Pulls the state of the core and the window into the actions; the commands themselves need not
// update the menu. It runs before the menu shows, before a command is run by name, and before the
// status panel's double click chooses its command.
void Tmainform::PopupRefresh() {
    // The flag is good for one refresh: FormKeyDown sets it when Ctrl is held, and it is cleared
    // once used. The next opening without Ctrl hides the submenu again.
    iriamenu_->menuAction()->setVisible(showiriamenu_);
    showiriamenu_ = false;
    // A handle below 1 means none: 0 at the start or after discarding, -1 when FindIria has no
    // window system. A handle of 4711 makes the caption end in "- [4711]", while 0 makes it end in
    // "- [未取得]".
    action("getiriahandlebutton")
        ->setText(QString::fromUtf8(iriahandle_ < 1 ? "ハンドル取得(&G) - [未取得]"
                                                    : "ハンドル取得(&G) - [") +
                  (iriahandle_ < 1 ? QString() : QString::number(iriahandle_) + "]"));
    action("sendaltatoiriabutton")->setChecked(sendaltatoiria_);
    const NoFlowOperation type = core_->settings().noflowoperationtype;
    // A stored value outside the named range leaves the three marks as they were.
    if (type >= NoFlowOperation::None && type <= NoFlowOperation::Disconnect) {
        for (const NoFlowOperation t :
             {NoFlowOperation::None, NoFlowOperation::Reconnect, NoFlowOperation::Disconnect}) {
            action(NoFlowItemName(t))->setChecked(t == type);
        }
    }
    // With no service selected both commands are disabled; otherwise exactly one of them is
    // enabled, depending on whether the line is closed.
    action("connectbutton")->setEnabled(core_->ConnectEnabled());
    action("disconnectbutton")->setEnabled(core_->DisconnectEnabled());
    action("autodisconnectbutton")->setChecked(core_->settings().autodisconnect);
    action("autoconnectbutton")->setChecked(core_->settings().autoconnect);
    action("verticalbutton")->setChecked(core_->settings().vertical);
    // One panel speaks for all of them, since ToggleTransparency sets every panel in the layout to
    // the same state.
    const tgaugepanel& first = *panels_.at(Panel::currentteltime);
    for (const PanelTransparency which : PanelTransparencies) {
        action(TransparencyMenuItem(which))->setChecked(Transparency(first, which));
    }
    action("stayontopbutton")->setChecked(stayontop());
    action("lockmovebutton")->setChecked(lockmove());
    action("hidebutton")->setChecked(windowhidden());
}

void Tmainform::OpenPopupMenu(const QPoint& globalPosition) {
    // popup() returns at once instead of waiting for a choice; the refresh happens through
    // aboutToShow.
    menu_.popup(globalPosition);
}

void Tmainform::ToggleHidden() {
    if (windowhidden()) {
        restorewindow();
    } else {
        hidewindow();
    }
}

// Moves the window along one axis only and keeps the other coordinate, so two commands in a row
// put it in a corner. The available geometry leaves out space reserved by the desktop, such as a
// task bar.
void Tmainform::Align(ScreenEdge edge) {
    const QRect work = screen()->availableGeometry();
    // move() places the frame's corner, not the client area's, so the frame's rectangle is the one
    // to calculate with.
    const QRect outer = frameGeometry();
    QPoint to = outer.topLeft();
    switch (edge) {
    case ScreenEdge::Top:
        to.setY(work.top());
        break;
    case ScreenEdge::Bottom:
        // With a work area from 0 of height 1040 and a frame 120 high, the top goes to 920.
        // QRect::bottom() is top + height - 1 for historical reasons and would leave the window
        // one pixel too high.
        to.setY(work.top() + work.height() - outer.height());
        break;
    case ScreenEdge::Left:
        to.setX(work.left());
        break;
    case ScreenEdge::Right:
        to.setX(work.left() + work.width() - outer.width());
        break;
    }
    move(to); // the program may place the window even while the user may not move it
}

void Tmainform::ToggleTransparency(PanelTransparency which) {
    // The new state is the opposite of this one panel's state and is then given to all, so panels
    // that differed agree afterwards.
    const bool current = Transparency(*panels_.at(Panel::currentteltime), which);
    for (const Panel p : LayoutOrder) {
        SetTransparency(*panels_.at(p), which, !current);
    }
}

// The receive panel's mode decides the next one for both panels, so they show the same mode
// afterwards even if they differed before.
void Tmainform::CycleRateDisplayMode() {
    // A stored value beyond the named ones steps on from where it is.
    const int next = static_cast<int>(ReceivePanel().displaymode()) + 1;
    // Stepping past ShortTotal wraps round to TotalBytes, which closes the cycle.
    const RateDisplayMode m = next > static_cast<int>(RateDisplayMode::ShortTotal)
                                  ? RateDisplayMode::TotalBytes
                                  : static_cast<RateDisplayMode>(next);
    SendPanel().Setdisplaymode(m);
    ReceivePanel().Setdisplaymode(m);
}

void Tmainform::ConfirmReset(bool telephone) {
    // Ok is the default button, so Enter confirms. Escape or closing the box counts as Cancel, and
    // nothing is reset.
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, QString::fromUtf8("確認 - Confirmation"),
                              QString::fromUtf8(telephone ? "電話料金をリセットします。"
                                                          : "プロバイダ課金をリセットします。"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        return;
    }
    if (telephone) {
        core_->TelephoneReset();
    } else {
        core_->ProviderReset();
    }
    // Shows the new totals at once rather than at the next system tick.
    core_->RefreshPanels();
}

// Gives every panel the same drag handling and a double click that depends on which panel it is.
// The panels must already be in the map, as the handlers are set on each of them here.
void Tmainform::WirePanels() {
    for (auto& [id, p] : panels_) {
        tgaugepanel* panel = p.get();
        // Dragging a panel drags the window: the move starts once per press. Once the
        // window manager has the pointer, the release never reaches us, so the button
        // still reads as held; starting again then would move the window with no button.
        panel->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
            // A press of any other button disarms a drag that was waiting for its first movement.
            dragarmed_ = button == Qt::LeftButton;
        };
        panel->OnMouseMove = [this](Qt::KeyboardModifiers, int, int) {
            if (dragarmed_ && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
                // Cleared before the move begins, so that further mouse movements in the same
                // press do not start a second one.
                dragarmed_ = false;
                BeginDragMove();
            }
        };
        const Panel which = id;
        panel->OnDblClick = [this, which] {
            switch (which) {
            case Panel::rassendsize:
            case Panel::rasreceivesize:
                Run("changeraspaneldisplaymodebutton");
                break;
            case Panel::status:
                // The choice below reads the connect action's enabled state, which is only as
                // fresh as the last refresh.
                PopupRefresh();
                // Without a selected service neither command is enabled; the disconnect command is
                // then chosen, and Run ignores it.
                Run(action("connectbutton")->isEnabled() ? "connectbutton" : "disconnectbutton");
                break;
            default:
                Run("changepaneldisplaymodebutton");
                break;
            }
        };
    }
}

// Returns true for the keys it acts on (Escape, Shift+F10 and F1) and false for the rest,
// including F10 without Shift.
bool Tmainform::FormKeyDown(QKeyEvent& event) {
    // The Ctrl key's own press does not count itself among the modifiers held.
    if (event.key() == Qt::Key_Control || (event.modifiers() & Qt::ControlModifier)) {
        // Remembered until a key is released or the menu state is refreshed, so that opening the
        // menu while Ctrl is down reveals the Iria submenu.
        showiriamenu_ = true;
    }
    switch (event.key()) {
    case Qt::Key_Escape:
        Run("hidebutton");
        return true;
    case Qt::Key_F10:
        if (event.modifiers() & Qt::ShiftModifier) {
            // Opened from the keyboard, the menu has no pointer position to go by, so it appears
            // at the window's top left corner.
            OpenPopupMenu(mapToGlobal(QPoint(0, 0)));
            return true;
        }
        return false;
    case Qt::Key_F1:
        Run("KH1");
        return true;
    default:
        return false;
    }
}

void Tmainform::keyReleaseEvent(QKeyEvent* event) {
    // The release of any key clears the flag, not only that of Ctrl.
    showiriamenu_ = false;
    ttransparentprimaryform::keyReleaseEvent(event);
}

void Tmainform::contextMenuEvent(QContextMenuEvent* event) {
    // The event's own position is used, already in screen coordinates as popup() expects.
    OpenPopupMenu(event->globalPos());
}

} // namespace zimo
