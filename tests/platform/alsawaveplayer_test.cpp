// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsawaveplayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

#include "testsupport/tempfolder.h"

namespace zimo {
namespace {

// A short real wave file: a tenth of a second of a 440 Hz tone.
std::string MakeWave(const test::TempFolder& folder) {
    const std::string path = folder.file("tone.wav");
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<short> samples(800);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<short>(8000 * ((i / 9) % 2 ? 1 : -1));
    }
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
    return path;
}

// ALSA's null device plays for real where the machine has no sound card.
TEST(AlsaWavePlayer, PlaysWaveFilesAndRefusesOtherFiles) {
    test::TempFolder folder;
    int beeps = 0;
    AlsaWavePlayer player([&] { ++beeps; }, "null");
    EXPECT_TRUE(player.PlayWave(MakeWave(folder)));
    EXPECT_FALSE(player.PlayWave(folder.file("missing.wav")));
    const std::string text = folder.file("not-a-wave.wav");
    FILE* f = std::fopen(text.c_str(), "w");
    std::fputs("RIFF but not really", f);
    std::fclose(f);
    EXPECT_FALSE(player.PlayWave(text));
    player.Beep();
    EXPECT_EQ(beeps, 1);
}

} // namespace
} // namespace zimo
