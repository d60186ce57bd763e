// SPDX-License-Identifier: GPL-3.0-or-later
// The look a panel keeps in its own profile when Hibernation is on.

#include <QString>
#include <algorithm>

#include "core/profiler.h"
#include "panels/gaugepanel.h"

namespace zimo {

namespace {

// Face names are kept to 255 characters, cut only between characters.
std::string LimitFaceName(const std::string& name) {
    // The limit counts QString's UTF-16 units, not bytes: a name of 100 kana takes 300 bytes in
    // UTF-8 and still comes back whole.
    const QString text = QString::fromStdString(name);
    return text.size() <= 255 ? name : text.left(255).toStdString();
}

// Starts from a copy of the current font, so a key the profile lacks leaves that part as it was,
// and so does anything in tfont beyond name, size and style.
tfont ReadFont(const tprofiler& profile, const std::string& prefix, const tfont& current) {
    tfont font = current;
    font.name = LimitFaceName(profile.readstring(prefix + "fontname", current.name));
    // Within what a font can be: the pixel size is worked out from it in int.
    font.size = std::clamp(profile.readinteger(prefix + "fontsize", current.size), 1, kMaxFontSize);
    // The fallback is turned into a code as well, so a stored style and the current one pass
    // through the same decoding.
    font.style =
        CodeToFontStyle(profile.readinteger(prefix + "fontstyle", FontStyleToCode(current.style)));
    return font;
}

// Counterpart of ReadFont: the prefix "title" gives titlefontname, titlefontsize and
// titlefontstyle. The suffixes must stay the same in both, or a saved font is no longer found.
void WriteFont(tprofiler& profile, const std::string& prefix, const tfont& font) {
    profile.writestring(prefix + "fontname", font.name);
    profile.writeinteger(prefix + "fontsize", font.size);
    profile.writeinteger(prefix + "fontstyle", FontStyleToCode(font.style));
}

} // namespace

// Needs profile_ set. Most keys fall back to the panel's present value, so whatever was applied
// before this call, such as a design, stands wherever the profile is silent. Interlace, gradating
// and gaugevisible have fixed fallbacks instead and override what the panel had.
void tgaugepanel::ReadHibernation() {
    const tprofiler& p = *profile_;
    SetInterlace(p.readbool("interlace", false));
    SetTransparentBackgroundHalftone(
        p.readbool("transparentbackgroundhalftone", transparentbackgroundhalftone_));
    SetTransparentBackground(p.readbool("transparentbackground", transparentbackground_));
    SetGradating(p.readbool("gradating", true));
    // The key as every stored profile spells it: keep the misspelling.
    SetGradatingBlightness(p.readinteger("gradatingblightness", gradatingblightness_));
    SetTitleVisible(p.readbool("titlevisible", titlevisible_));
    SetVisible(p.readbool("visible", visible_));
    SetTitleColor(p.readinteger("titlecolor", titlecolor_));
    SetTitleFont(ReadFont(p, "title", titlefont_));
    SetValueColor(p.readinteger("valuecolor", valuecolor_));
    SetValueFont(ReadFont(p, "value", valuefont_));
    SetGaugeVisible(p.readbool("gaugevisible", true));
    SetGaugeColor(p.readinteger("gaugecolor", gaugecolor_));
    SetGaugeLeftColor(p.readinteger("gaugeleftcolor", gaugeleftcolor_));
    SetGaugeRightColor(p.readinteger("gaugerightcolor", gaugerightcolor_));
    SetTransparentForeground(p.readbool("transparentforeground", transparentforeground_));
}

// Needs profile_ set, and its key names must match those in ReadHibernation. The order of the
// writes differs from the order of the reads, since each value is found by its key.
void tgaugepanel::WriteHibernation() {
    tprofiler& p = *profile_;
    p.writebool("interlace", interlace_);
    p.writebool("transparentbackgroundhalftone", transparentbackgroundhalftone_);
    p.writebool("transparentbackground", transparentbackground_);
    p.writeinteger("gradatingblightness", gradatingblightness_);
    p.writebool("gradating", gradating_);
    p.writebool("titlevisible", titlevisible_);
    p.writebool("visible", visible_);
    // The assigned colour is stored, not the shown one: a rate panel sets titlecolor_ to 255 while
    // data flows, and saving that would make the temporary red permanent. The value colour below
    // is treated alike.
    p.writeinteger("titlecolor", assignedtitlecolor_);
    WriteFont(p, "title", titlefont_);
    p.writeinteger("valuecolor", assignedvaluecolor_);
    WriteFont(p, "value", valuefont_);
    p.writebool("gaugevisible", gaugevisible_);
    p.writebool("transparentforeground", transparentforeground_);
    p.writeinteger("gaugecolor", gaugecolor_);
    p.writeinteger("gaugeleftcolor", gaugeleftcolor_);
    p.writeinteger("gaugerightcolor", gaugerightcolor_);
}

} // namespace zimo
