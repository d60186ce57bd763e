// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/sharedsection.h"
#include "platform/windowsystem.h"

namespace zimo {

// The window a program published in the named section, or 0 when the section is missing
// (or another user's), its text is no number, or the window no longer exists.
WindowId PublishedWindow(const std::string& section, WindowSystem& windows);

// Publishes window in decimal in the named section; the section lasts as long as the
// returned object. Nothing when the section cannot be created.
std::unique_ptr<SharedSection> PublishWindow(const std::string& section, WindowId window);

} // namespace zimo
