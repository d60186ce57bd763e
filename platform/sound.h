// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace zimo {

// Plays wave files synchronously: the call returns when the sound has ended. A request
// made while a sound plays is dropped (false), never cutting the playing one short.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool PlayWave(const std::string& path) = 0;
    // The desktop's default beep.
    virtual void Beep() = 0;
};

} // namespace zimo
