#include "core/fileproblems.h"

#include <cstdio>

namespace zimo {

void FileProblems::Unreadable(const std::string& path, const std::string& error) {
    if (!unreadable_.insert(path).second) {
        return;
    }
    trace_("{Zimo} - Unreadable file: " + error);
    tell_("This file could not be read, so it is left as it is and nothing is saved to it "
          "until the program starts again:\n\n" +
          error);
}

void FileProblems::Untrusted(const std::string& why) {
    if (!untrusted_.insert(why).second) {
        return;
    }
    trace_("{Zimo} - Untrusted file: " + why);
    tell_("Another user could have changed this file of Zimo's, so what it holds may not be "
          "what you set:\n\n" +
          why);
}

bool FileProblems::Written(const std::string& path, const WriteError& result) {
    if (!result) {
        unwritable_.erase(path);
        return true;
    }
    // An unreadable file's saves are refused on purpose, and the user has heard why.
    if (unreadable_.count(path) == 0 && unwritable_.insert(path).second) {
        trace_("{Zimo} - Save failed: " + *result);
        tell_("This file could not be saved; what it should hold is kept in memory and saved "
              "again with the next save:\n\n" +
              *result);
    }
    return false;
}

bool ReportWrite(FileProblems* problems, const std::string& path, const WriteError& result) {
    if (problems != nullptr) {
        return problems->Written(path, result);
    }
    if (result) {
        std::fprintf(stderr, "%s\n", result->c_str());
    }
    return !result;
}

void ReportUnreadable(FileProblems* problems, const std::string& path, const std::string& error) {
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
