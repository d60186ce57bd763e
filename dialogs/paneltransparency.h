// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

class tgaugepanel;

// The three see-through layers of a panel, which the popup menu and the property wizard
// turn on and off for every panel at once.
enum class PanelTransparency { Background, Foreground, BackgroundHalftone };

inline constexpr PanelTransparency PanelTransparencies[] = {PanelTransparency::Background,
                                                            PanelTransparency::Foreground,
                                                            PanelTransparency::BackgroundHalftone};

bool Transparency(const tgaugepanel& panel, PanelTransparency which);
void SetTransparency(tgaugepanel& panel, PanelTransparency which, bool on);

// The popup menu's item that toggles the layer.
const char* TransparencyMenuItem(PanelTransparency which);

} // namespace zimo
