// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/startupnotices.h"

#include "core/paths.h"

namespace zimo {

// Builds the start-up texts that tell where the program keeps its files. The functions only return
// strings; showing or printing them is the caller's part.
std::string NoProfileFolderMessage() {
    return "Zimo cannot start: it finds no home folder to keep its files in (HOME is not set "
           "and the password database has no entry for this user).";
}

std::string NoProfileFolderText() {
    return "ホームフォルダが見つからないため、設定を保存する場所がありません。Zimo "
           "を終了します。\n\n環境変数 HOME を設定してから起動してください。";
}

std::string ProfileElsewhereText(const ProfileFolderChoice& choice) {
    // The text names both folders, so it needs both; the empty result tells the caller to show
    // nothing.
    if (choice.unwritable.empty() || choice.folder.empty()) {
        return {};
    }
    return "プログラムの横にある設定フォルダに書き込めないため、そこにある設定は使いません。\n\n" +
           choice.unwritable + "\n\n設定は次のフォルダに保存します。\n\n" + choice.folder +
           "\n\n元の設定を使うには、Zimo を終了して上のフォルダに書き込めるようにしてください。";
}

std::string StartupLine(const std::string& layer, const std::string& folder, bool xwayland) {
    std::string line = "Zimo dials through " + layer + "; its files are in " + folder;
    // Added at the end, so the line reads as a whole sentence without it.
    if (xwayland) {
        line += "; it runs through XWayland under the Wayland session";
    }
    return line;
}

} // namespace zimo
