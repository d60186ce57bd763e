// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/linefile.h"

#include <cstring>

namespace zimo {

// Turns file text into lines and back. ReadLineFile and ReadLines split with SplitLines and differ
// in how they report a failure; SplitProfileLines breaks at more places and works on text its
// caller has read. WriteLines joins with CR LF, so a file that had bare LF endings has CR LF after
// it was read and written.
Lines SplitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        // In "a\r\nb" lf is 2 and text[1] is a CR, so end is 1 and the line is "a". The test lf >
        // start keeps the look back inside this line, and off index -1 when the text begins with
        // LF.
        const std::size_t end = lf > start && text[lf - 1] == '\r' ? lf - 1 : lf;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}

Lines SplitProfileLines(const std::string& text) {
    // strlen stops at the first zero byte, so end is its position, or the full size when there is
    // none.
    const std::size_t end = std::min(text.size(), std::strlen(text.c_str()));
    Lines lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < end) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        ++i;
        // CR LF is one break: without this step "a\r\nb" would give an empty line between "a" and
        // "b".
        if (c == '\r' && i < end && text[i] == '\n') {
            ++i;
        }
        start = i;
    }
    if (start < end) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

LineFile ReadLineFile(const std::string& path) {
    FileContent content = ReadFile(path);
    return {SplitLines(content.text), std::move(content.error)};
}

std::optional<Lines> ReadLines(const std::string& path) {
    const auto text = ReadWholeFile(path);
    if (!text) {
        return std::nullopt;
    }
    return SplitLines(*text);
}

WriteError WriteLines(const std::string& path, const Lines& lines, FileAccess access) {
    return WriteFileAtomically(path, JoinLines(lines), access);
}

} // namespace zimo
