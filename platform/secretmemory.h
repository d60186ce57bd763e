// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

class QString;

namespace zimo {

// Overwrites memory with zeros in a way the compiler may not leave out because nothing
// reads it afterwards: for the copies of a password that are about to be freed.
void WipeMemory(void* memory, std::size_t size);

// Zeros every byte a text's buffer holds, also those past its end from a longer value it
// held before, and leaves it empty.
void WipeText(std::string& text);

// The same for a QString's characters. Copies that share its characters are wiped with it,
// which is what is wanted of copies made only to hand a password on.
void WipeText(QString& text);

// Wipes a text when the scope ends, however it ends.
class WipeOnExit {
public:
    explicit WipeOnExit(std::string& text) : text_(text) {}
    ~WipeOnExit() { WipeText(text_); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& text_;
};

} // namespace zimo
