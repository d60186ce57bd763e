// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/publishedwindow.h"

#include "core/text.h"

namespace zimo {

// Passes a window's number between programs as decimal text in a shared section. The reader trusts
// neither the text nor the number: it must parse, and the window must still exist, or the result
// is 0.
WindowId PublishedWindow(const std::string& section, WindowSystem& windows) {
    const auto text = ReadSectionText(section);
    int window = 0;
    if (!text || !ParseInt32(*text, window) || !windows.WindowExists(window)) {
        return 0;
    }
    return window;
}

std::unique_ptr<SharedSection> PublishWindow(const std::string& section, WindowId window) {
    auto published = SharedSection::Create(section);
    if (published) {
        published->SetText(std::to_string(window));
    }
    return published;
}

} // namespace zimo
