// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zimo {

// What the user is told when no font can draw Japanese: in English, since a Japanese text
// would show as empty boxes.
inline constexpr const char* kNoJapaneseFontTitle = "Zimo - No Japanese font";
inline constexpr const char* kNoJapaneseFontText =
    "No font on this computer covers Japanese, so Zimo's captions, menus and dialogs show "
    "empty boxes instead of text. Install a Japanese font (for instance the package "
    "fonts-ipafont-gothic) and start Zimo again.";

// Whether any font on the machine covers Japanese.
bool JapaneseFontInstalled();

// When none does, says so on stderr and in a box with OK, and returns when it is closed.
void TellWhenNoJapaneseFont();

} // namespace zimo
