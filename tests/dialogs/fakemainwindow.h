// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/mainwindowaccess.h"
#include "panels/gaugepanel.h"
#include "panels/mainpanels.h"
#include "tariff/servicelist.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {

// The main window as the wizards see it: settings in maps, the seven panels with their
// starting texts and colours on a plain widget, and a record of every step the wizards
// asked for.
class FakeMainWindow final : public tmainwindowaccess {
public:
    FakeMainWindow() {
        for (const tpaneldesign& design : MainWindowPanels()) {
            // Each panel is built on owner, given its design, told it is loaded and then moved
            // into the map under its design's name, by which gaugepanel() finds it.
            auto panel = std::make_unique<tgaugepanel>(&owner, design.name,
                                                       tpanelsetup{folder.path(), 24, {}});
            ApplyDesign(*panel, design);
            panel->Loaded();
            panels[design.name] = std::move(panel);
        }
        // The integer settings that exist here. Reading and writing go through at(), so a setting
        // missing from this list throws std::out_of_range; one that a wizard newly uses must be
        // added.
        integers = {{"autoconnect", 0},
                    {"autoconnecttime", 23},
                    {"autodisconnect", 0},
                    {"autodisconnecttime", 8},
                    {"shutdownatautodisconnect", 0},
                    {"noflowoperationtype", 0},
                    {"noflowlimitcount", 0},
                    {"lowflowcautionlimitcount", 10},
                    {"lowflowcautionlimitrate", 3072},
                    {"telresetday", 1},
                    {"providerresetday", 1},
                    {"vertical", 0},
                    {"rasratepanelvisible", 1},
                    {"panelcontroltimer_interval", 33}};
    }

    // Kept by their stored keys, so that the tests name the keys the profile holds.
    int integersetting(Setting id) const override { return integers.at(SettingKey(id)); }
    // Stores first, then records the key and value, for example "set autoconnect=1".
    void setintegersetting(Setting id, int value) override {
        integers.at(SettingKey(id)) = value;
        steps.push_back(std::string("set ") + SettingKey(id) + "=" + std::to_string(value));
    }
    std::string textsetting(Setting id) const override {
        // An unset text reads as empty and adds no entry, so tests can tell an unset key from one
        // set to an empty text.
        const auto it = texts.find(SettingKey(id));
        return it == texts.end() ? std::string() : it->second;
    }
    // Leaves no entry in steps, so typing into an edit does not disturb a test that compares the
    // steps.
    void settextsetting(Setting id, const std::string& value) override {
        texts[SettingKey(id)] = value;
    }
    tgaugepanel& gaugepanel(const std::string& name) override { return *panels.at(name); }
    void runcommand(const std::string& name) override { steps.push_back("run " + name); }
    void setmenucheck(const std::string& name, bool checked) override {
        menuchecks[name] = checked;
    }
    void layoutpanels() override { steps.push_back("layout"); }
    void settingschanged() override { steps.push_back("settingschanged"); }
    bool stayontop() const override { return stayontop_; }
    // Records a step even when the value does not change, so a needless call shows up too.
    void setstayontop(bool value) override {
        stayontop_ = value;
        steps.push_back(value ? "stayontop on" : "stayontop off");
    }
    void playsound(const std::string& element) override { steps.push_back("play " + element); }
    void startprogram(const std::string& path) override { steps.push_back("start " + path); }
    servicelist& services() override { return list; }
    void selectservice(int index) override {
        selected = index;
        steps.push_back("select " + std::to_string(index));
    }
    std::vector<std::string> dialentries() override { return entries; }
    std::string dialentry() const override { return entry; }

    // Whether the step was asked for; steps are kept in order.
    bool Did(const std::string& step) const {
        for (const auto& s : steps) {
            if (s == step) {
                return true;
            }
        }
        return false;
    }

    // The order of the members matters. folder comes first because the panels and list are built
    // from its path. owner comes before panels, so the panels are destroyed first; a QWidget
    // deletes the children it still has, and the map owns these.
    TempFolder folder;
    QWidget owner;
    std::map<std::string, std::unique_ptr<tgaugepanel>> panels;
    std::map<std::string, int> integers;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> menuchecks;
    std::vector<std::string> steps;
    bool stayontop_ = false;
    servicelist list{folder.path() + "element_raslist"};
    int selected = -2; // -2: selectservice never asked
    std::vector<std::string> entries{"Simulated 56K", "Simulated ISDN"};
    std::string entry;
};

} // namespace zimo::test
