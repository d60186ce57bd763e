// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fileproblems.h"

#include <cstdio>

namespace zimo {

// Tells the user and the trace about file trouble, without repeating itself. Three sets remember
// what was told; only a successful write removes an entry, so a later failure of that file is told
// again. Paths are compared as plain strings, so callers must spell a file the same way each time.
void FileProblems::Unreadable(const std::string& path, const std::string& error) {
    if (!unreadable_.insert(path).second) {
        return;
    }
    trace_("{Zimo} - Unreadable file: " + error);
    tell_("このファイルを読み込めませんでした。ファイルはそのまま残し、プログラムを再起動する"
          "まで、このファイルには何も保存しません。\n\n" +
          error);
}

void FileProblems::Untrusted(const std::string& why) {
    // Keyed by the whole message, so a different reason for the same file is told separately.
    if (!untrusted_.insert(why).second) {
        return;
    }
    trace_("{Zimo} - Untrusted file: " + why);
    tell_("Zimoのこのファイルは他のユーザーが変更できるため、内容が設定したとおりでない"
          "可能性があります。\n\n" +
          why);
}

bool FileProblems::Written(const std::string& path, const WriteError& result) {
    // A WriteError that holds a message means failure; an empty one means success.
    if (!result) {
        unwritable_.erase(path);
        return true;
    }
    // An unreadable file's saves are refused on purpose, and the user has heard why.
    if (unreadable_.count(path) == 0 && unwritable_.insert(path).second) {
        trace_("{Zimo} - Save failed: " + *result);
        tell_("このファイルを保存できませんでした。保存する内容はメモリに残し、次の保存で"
              "もう一度保存します。\n\n" +
              *result);
    }
    // Returned even when the message was held back, so the caller still learns of each failure.
    return false;
}

bool ReportWrite(FileProblems* problems, const std::string& path, const WriteError& result) {
    if (problems != nullptr) {
        return problems->Written(path, result);
    }
    if (result) {
        std::fprintf(stderr, "%s\n", result->c_str());
    }
    // Same meaning as Written: true when the write worked.
    return !result;
}

void ReportUnreadable(FileProblems* problems, const std::string& path, const std::string& error) {
    // An empty error means the read went well, so callers can pass it on without checking.
    if (error.empty()) {
        return;
    }
    if (problems != nullptr) {
        problems->Unreadable(path, error);
    } else {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
}

} // namespace zimo
