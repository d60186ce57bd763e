// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "bitmap/fonts.h"
#include "dialogs/mainwindowaccess.h"
#include "dialogs/paneltransparency.h"
#include "dialogs/wizardform.h"
#include "widgets/colordialogex.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace zimo {

class tcolorpalettebutton;
class tgaugepanel;
class tsimpletreeview;
class twizardpage;

// Every setting of the main window and the look of its panels, one question a page.
// Each pick takes effect in the main window at once; closing keeps everything.
class Tpropertywizardform final : public WizardForm {
public:
    Tpropertywizardform(tmainwindowaccess& main, const std::string& profilefolder,
                        QWidget* parent = nullptr);
    ~Tpropertywizardform() override { Finish(); } // with the custom colours

    QComboBox* selector(const std::string& name) const { return selectors_.at(name); }

    QCheckBox* currentteltimepanelcbox;
    QCheckBox* currentprovidertimepanelcbox;
    QCheckBox* totalteltimepanelcbox;
    QCheckBox* totalprovidertimepanelcbox;
    QCheckBox* rasratepanelcbox;

    // The form's component name, also its object name: keep the misspelling.
    tsimpletreeview* configrationlist;
    tcolorpalettebutton* gaugeleftcolorpalettebutton;
    tcolorpalettebutton* gaugerightcolorpalettebutton;
    tcolorpalettebutton* titlecolorpalettebutton;
    tcolorpalettebutton* valuecolorpalettebutton;
    QPushButton* changetitlefontbutton;
    QPushButton* changevaluefontbutton;
    QPushButton* CloseButton;

    tgaugepanel* editedpanel() const { return editedpanel_; }
    const tfont& titlefontcopy() const { return titlefontcopy_; }
    const tfont& valuefontcopy() const { return valuefontcopy_; }
    tcolordialogex& colordialogex() { return colordialogex_; }

protected:
    void Closing() override;

private:
    void BuildTextPages();
    void BuildPanelPage();
    void BuildSettingPages();
    void BuildGaugeEditor();
    void BuildLookPages();
    QComboBox* Selector(twizardpage& page, const char* name, const char* caption,
                        const std::vector<std::string>& items);
    void ShowSettings();
    void ShowPanelChecks();
    void PanelCheckClicked(QCheckBox* box, bool checked);
    void TreeSelected();
    void ChooseColor(tcolorpalettebutton* swatch);
    void ChooseFontOf(tfont& copy);
    void Apply();
    void SetTransparency(PanelTransparency which, bool value);

    tmainwindowaccess& main_;
    std::map<std::string, QComboBox*> selectors_;
    std::map<QCheckBox*, std::string> panelchecks_; // "" for the rate panels' setting
    tcolordialogex colordialogex_;
    tfont titlefontcopy_;
    tfont valuefontcopy_;
    tgaugepanel* editedpanel_ = nullptr;
    bool initializing_ = false;
};

} // namespace zimo
