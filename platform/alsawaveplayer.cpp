#include "platform/alsawaveplayer.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <vector>

namespace zimo {

namespace {

class SoundFile {
public:
    explicit SoundFile(const std::string& path) : file_(sf_open(path.c_str(), SFM_READ, &info_)) {}
    ~SoundFile() {
        if (file_ != nullptr) {
            sf_close(file_);
        }
    }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    SF_INFO info_{};
    SNDFILE* file_;
};

class Pcm {
public:
    explicit Pcm(const std::string& device) {
        if (snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) != 0) {
            pcm_ = nullptr;
        }
    }
    ~Pcm() {
        if (pcm_ != nullptr) {
            snd_pcm_drain(pcm_);
            snd_pcm_close(pcm_);
        }
    }
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
    snd_pcm_t* get() const { return pcm_; }

private:
    snd_pcm_t* pcm_ = nullptr;
};

} // namespace

AlsaWavePlayer::AlsaWavePlayer(std::function<void()> beep, std::string device)
    : beep_(std::move(beep)), device_(std::move(device)) {}

void AlsaWavePlayer::Beep() {
    if (beep_) {
        beep_();
    }
}

bool AlsaWavePlayer::PlayWave(const std::string& path) {
    if (playing_) {
        return false;
    }
    SoundFile file(path);
    if (file.get() == nullptr || file.info().channels <= 0) {
        return false;
    }
    Pcm pcm(device_);
    if (pcm.get() == nullptr ||
        snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(file.info().channels),
                           static_cast<unsigned>(file.info().samplerate), 1, 200000) != 0) {
        return false;
    }
    playing_ = true;
    const int channels = file.info().channels;
    std::vector<short> buffer(4096 * static_cast<std::size_t>(channels));
    bool ok = true;
    for (;;) {
        const sf_count_t frames = sf_readf_short(file.get(), buffer.data(), 4096);
        if (frames <= 0) {
            break;
        }
        sf_count_t done = 0;
        while (done < frames) {
            snd_pcm_sframes_t n = snd_pcm_writei(pcm.get(), buffer.data() + done * channels,
                                                 static_cast<snd_pcm_uframes_t>(frames - done));
            if (n < 0) {
                n = snd_pcm_recover(pcm.get(), static_cast<int>(n), 1);
            }
            if (n < 0) {
                ok = false;
                break;
            }
            done += n;
        }
        if (!ok) {
            break;
        }
    }
    playing_ = false;
    return ok;
}

} // namespace zimo
