// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/sound.h"

namespace zimo {

// Wave files through libsndfile onto an ALSA device ("default", or "null" where there
// is no sound card); the beep is handed in, since it belongs to the display.
class AlsaWavePlayer final : public SoundPlayer {
public:
    explicit AlsaWavePlayer(std::function<void()> beep, std::string device = "default");
    bool PlayWave(const std::string& path) override;
    void Beep() override;

private:
    std::function<void()> beep_;
    std::string device_;
    bool playing_ = false;
};

} // namespace zimo
