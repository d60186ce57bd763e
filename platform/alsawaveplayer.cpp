// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/alsawaveplayer.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <sndfile.h>
#include <vector>

namespace zimo {

namespace {

// The sound libraries, loaded when the first wave file plays: a monitor that plays none
// never maps them and the codecs they bring.
struct SoundLibraries {
    // Each pointer takes its type from the library's own header, so calls are checked against the
    // real signature.
    decltype(&::sf_open) sf_open = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
    decltype(&::sf_readf_short) sf_readf_short = nullptr;
    decltype(&::snd_pcm_open) snd_pcm_open = nullptr;
    decltype(&::snd_pcm_drain) snd_pcm_drain = nullptr;
    decltype(&::snd_pcm_close) snd_pcm_close = nullptr;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params = nullptr;
    decltype(&::snd_pcm_writei) snd_pcm_writei = nullptr;
    decltype(&::snd_pcm_recover) snd_pcm_recover = nullptr;
    bool loaded = false;

    // F is deduced from the member passed in. A library that did not load gives a null pointer, as
    // does a name it lacks.
    template <class F> static void Find(void* library, const char* name, F& f) {
        f = library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }

    SoundLibraries() {
        void* sndfile = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        Find(sndfile, "sf_open", sf_open);
        Find(sndfile, "sf_close", sf_close);
        Find(sndfile, "sf_readf_short", sf_readf_short);
        Find(alsa, "snd_pcm_open", snd_pcm_open);
        Find(alsa, "snd_pcm_drain", snd_pcm_drain);
        Find(alsa, "snd_pcm_close", snd_pcm_close);
        Find(alsa, "snd_pcm_set_params", snd_pcm_set_params);
        Find(alsa, "snd_pcm_writei", snd_pcm_writei);
        Find(alsa, "snd_pcm_recover", snd_pcm_recover);
        // All or nothing: a single missing function leaves loaded false, and PlayWave then stops
        // before it calls through any pointer.
        loaded = sf_open && sf_close && sf_readf_short && snd_pcm_open && snd_pcm_drain &&
                 snd_pcm_close && snd_pcm_set_params && snd_pcm_writei && snd_pcm_recover;
    }
};

// Loaded once for the process, kept until it ends.
const SoundLibraries& Sound() {
    static const SoundLibraries libraries;
    return libraries;
}

class SoundFile {
public:
    explicit SoundFile(const std::string& path)
        : file_(Sound().sf_open(path.c_str(), SFM_READ, &info_)) {}
    ~SoundFile() {
        if (file_ != nullptr) {
            Sound().sf_close(file_);
        }
    }
    // A copy would close the same handle a second time.
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SNDFILE* get() const { return file_; }
    const SF_INFO& info() const { return info_; }

private:
    // Must stay declared before file_: members are initialised in this order, and sf_open fills
    // info_ while file_ is being initialised. The other way round, the braces would wipe what it
    // filled in.
    SF_INFO info_{};
    SNDFILE* file_;
};

class Pcm {
public:
    explicit Pcm(const std::string& device) {
        // Mode 0 opens the device blocking, so later writes wait for room instead of failing when
        // the buffer is full.
        if (Sound().snd_pcm_open(&pcm_, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) != 0) {
            pcm_ = nullptr;
        }
    }
    ~Pcm() {
        if (pcm_ != nullptr) {
            // Drain waits until the queued frames have been heard; closing alone would cut off the
            // end of the sound.
            Sound().snd_pcm_drain(pcm_);
            Sound().snd_pcm_close(pcm_);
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
    // Calling an empty std::function would throw.
    if (beep_) {
        beep_();
    }
}

bool AlsaWavePlayer::PlayWave(const std::string& path) {
    // loaded has to be tested before a SoundFile is made, since its constructor already calls
    // through sf_open.
    if (playing_ || !Sound().loaded) {
        return false;
    }
    SoundFile file(path);
    if (file.get() == nullptr || file.info().channels <= 0) {
        return false;
    }
    Pcm pcm(device_);
    // The 16-bit interleaved format matches what sf_readf_short delivers. The last two arguments
    // let ALSA resample when the device lacks the file's rate, and ask for a latency of 200000
    // microseconds, 0.2 s.
    if (pcm.get() == nullptr ||
        Sound().snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                   static_cast<unsigned>(file.info().channels),
                                   static_cast<unsigned>(file.info().samplerate), 1, 200000) != 0) {
        return false;
    }
    playing_ = true;
    const int channels = file.info().channels;
    // Room for 4096 frames, a frame being one sample per channel: 8192 shorts for stereo.
    std::vector<short> buffer(4096 * static_cast<std::size_t>(channels));
    bool ok = true;
    for (;;) {
        const sf_count_t frames = Sound().sf_readf_short(file.get(), buffer.data(), 4096);
        if (frames <= 0) {
            break;
        }
        sf_count_t done = 0;
        while (done < frames) {
            // done counts frames but the buffer holds samples, hence the factor: after 1000 stereo
            // frames the next write starts at sample 2000.
            snd_pcm_sframes_t n =
                Sound().snd_pcm_writei(pcm.get(), buffer.data() + done * channels,
                                       static_cast<snd_pcm_uframes_t>(frames - done));
            if (n < 0) {
                // Recovers from an underrun or a suspend and gives 0 when it worked, so done stays
                // put and the same frames are written again. Other errors come back negative and
                // end the playing.
                n = Sound().snd_pcm_recover(pcm.get(), static_cast<int>(n), 1);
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
