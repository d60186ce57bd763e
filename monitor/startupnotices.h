// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

struct ProfileFolderChoice;

// What the user is told at start-up of where the program's files are.

// There is no folder to keep them in: the program does not start. For standard error,
// then for a box.
std::string NoProfileFolderMessage();
std::string NoProfileFolderText();

// The folder beside the executable is there but cannot be written, so the files are
// kept in another; empty when there is nothing to tell.
std::string ProfileElsewhereText(const ProfileFolderChoice& choice);

// The line on standard error that tells how the monitor started: the layer it dials
// through, where its files are, and whether it runs through XWayland.
std::string StartupLine(const std::string& layer, const std::string& folder, bool xwayland);

// The caption of both boxes.
inline constexpr const char* kProfileFolderCaption = "Zimo - 設定の保存先";

} // namespace zimo
