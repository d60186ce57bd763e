// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <cstdlib>
#include <string>

namespace zimo::test {

// With ZIMO_TEST_SCREENSHOTS naming a folder, saves the whole test desktop there as
// name.png, so that what a test shows can be looked at; nothing otherwise.
inline void Screenshot(const std::string& name) {
    const char* folder = std::getenv("ZIMO_TEST_SCREENSHOTS");
    if (folder == nullptr || *folder == '\0') {
        return;
    }
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    const std::string command =
        "import -window root '" + std::string(folder) + "/" + name + ".png' 2>/dev/null";
    [[maybe_unused]] const int status = std::system(command.c_str());
}

} // namespace zimo::test
