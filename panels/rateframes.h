// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "frames/frameengine.h"
#include "panels/glyphstrips.h"

namespace zimo {

class trassizepanel;

// What the frame engine is handed of a rate panel: its texts brought up to date, its
// layers (nullptr when it has none the engine can compose), its place in its window and
// its motion, with the steps its own paints took meanwhile.
tframesnapshot::Panel RateFramePanel(trassizepanel& panel);

// An engine that took handed last shows what snapshot brings already: the same panels in
// the same places with the same layers, targets and pace, no steps taken elsewhere and no
// repaint. The values it keeps itself.
bool BringsNothingNew(const tframesnapshot& snapshot, const tframesnapshot& handed);

// The rate panels' frames from the frame engine, on its thread, while it can serve their
// window: the engine then owns their values and the panels draw only when the toolkit
// paints them, after which the engine puts its frames whole again. When the engine stops
// or fails the panels paint themselves from where it left them.
class trateframes final : public QObject {
public:
    explicit trateframes(std::array<trassizepanel*, 2> panels);
    ~trateframes() override;
    trateframes(const trateframes&) = delete;
    trateframes& operator=(const trateframes&) = delete;

    // Starts the engine, a frame every interval, when it is not running and both panels
    // show on a window it can put into, now or once their layers are ready; true while it
    // drives the panels.
    bool Drive(std::int64_t intervalns);
    // The engine stops; the panels take its last values and paint themselves, then
    // OnStopped runs. Also when the engine fails.
    void Stop();
    std::function<void()> OnStopped;
    bool Driving() const { return engine_ != nullptr; }
    // New targets, texts or layers: the engine gets them before its next frame.
    void Changed();
    // The panels take the values the engine shows now, for whoever reads their texts.
    void Sync();
    // The interval of the engine's frames, in nanoseconds; 0 while it does not drive.
    std::int64_t Interval() const { return engine_ != nullptr ? intervalns_ : 0; }
    // The engine's frames so far; 0 while it does not drive.
    std::uint64_t Frames() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    void Hand(bool first = false);
    void Failed();

    std::array<trassizepanel*, 2> panels_;
    tglyphstrips glyphstrips_; // the panels often draw their values in one face
    std::unique_ptr<tframeengine> engine_;
    // The native window the engine puts into: an expose of it shows what the toolkit kept
    // of the window, without the engine's frames.
    QPointer<QWindow> window_;
    bool wanted_ = false; // Drive waits for the panels' layers
    std::int64_t intervalns_ = 0;
    bool handpending_ = false;
    bool repaint_ = false; // the toolkit painted a panel since the last snapshot
    // The last snapshot handed; its layers held, so that no layers made since share their
    // address.
    tframesnapshot handed_;
};

} // namespace zimo
