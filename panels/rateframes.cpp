// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/rateframes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>

#include "bitmap/gaugedrawing.h"
#include "frames/frameengine.h"
#include "panels/rassizepanel.h"
#include "platform/x11desktopservices.h"

namespace zimo {

tframesnapshot::Panel RateFramePanel(trassizepanel& panel) {
    panel.UpdateTexts();
    const double scale = panel.devicePixelRatioF();
    return {DevicePixels(panel.x(), scale), DevicePixels(panel.y(), scale),
            panel.CachedFrameLayers(), panel.FrameMotion(), panel.TakePaintedSteps()};
}

bool BringsNothingNew(const tframesnapshot& snapshot, const tframesnapshot& handed) {
    return !snapshot.repaint &&
           std::equal(snapshot.panels.begin(), snapshot.panels.end(), handed.panels.begin(),
                      handed.panels.end(), [](const auto& p, const auto& h) {
                          return p.paintedsteps == 0 && p.x == h.x && p.y == h.y &&
                                 p.layers == h.layers && p.motion.target == h.motion.target &&
                                 p.motion.stepdivisor == h.motion.stepdivisor;
                      });
}

trateframes::trateframes(std::array<trassizepanel*, 2> panels) : panels_(panels) {
    for (trassizepanel* panel : panels_) {
        panel->installEventFilter(this);
        panel->OnFramesChanged = [this] { Changed(); };
        panel->ShareValueGlyphs(&glyphstrips_);
    }
}

trateframes::~trateframes() {
    engine_.reset();
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
    }
    for (trassizepanel* panel : panels_) {
        panel->OnFramesChanged = nullptr;
        panel->ShareValueGlyphs(nullptr);
        panel->removeEventFilter(this);
    }
}

bool trateframes::Drive(std::int64_t intervalns) {
    if (engine_ == nullptr) {
        wanted_ = true;
        intervalns_ = intervalns;
        Start();
    }
    return engine_ != nullptr;
}

// When the panels are ready for it; a window the engine refuses is not tried again until
// the next Drive.
void trateframes::Start() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        wanted_ = false;
        return;
    }
    for (trassizepanel* panel : panels_) {
        if (!panel->IsLoaded() || panel->isHidden() || panel->FrameLayers() == nullptr) {
            return; // tried again when they change
        }
    }
    wanted_ = false;
    // The panels are children without windows of their own: the frames go to their
    // window's.
    const auto window = static_cast<std::uint32_t>(panels_[0]->window()->winId());
    engine_ = tframeengine::Start(nullptr, window, intervalns_, [this] {
        QMetaObject::invokeMethod(
            this, [this] { Failed(); }, Qt::QueuedConnection);
    });
    if (engine_ == nullptr) {
        return;
    }
    for (trassizepanel* panel : panels_) {
        panel->SetFramesElsewhere(true);
    }
    window_ = panels_[0]->window()->windowHandle();
    if (window_ != nullptr) {
        window_->installEventFilter(this);
    }
    repaint_ = true;
    Hand(true);
}

void trateframes::Stop() {
    wanted_ = false;
    if (engine_ == nullptr) {
        return;
    }
    Sync();
    engine_.reset(); // joins the frame thread: nothing is put after this
    handed_ = {};
    Sync();
    if (window_ != nullptr) {
        window_->removeEventFilter(this);
        window_ = nullptr;
    }
    for (trassizepanel* panel : panels_) {
        panel->SetFramesElsewhere(false);
        panel->Paint();
    }
    if (OnStopped) {
        OnStopped();
    }
}

void trateframes::Sync() {
    if (engine_ == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const tframeshown shown = engine_->Shown(i);
        panels_[i]->TakeShown(shown.position, shown.max);
    }
}

std::uint64_t trateframes::Frames() const {
    return engine_ != nullptr ? engine_->Frames() : 0;
}

void trateframes::Failed() {
    if (engine_ != nullptr && engine_->Failed()) {
        Stop();
    }
}

// Once the event that changed something is done: texts and layers are then whole, and
// what the toolkit painted has gone to its connection.
void trateframes::Changed() {
    if ((engine_ == nullptr && !wanted_) || handpending_) {
        return;
    }
    handpending_ = true;
    QTimer::singleShot(0, this, [this] {
        handpending_ = false;
        if (engine_ != nullptr) {
            Hand();
        } else if (wanted_) {
            Start();
        }
    });
}

void trateframes::Hand(bool first) {
    if (engine_ == nullptr) {
        return;
    }
    // The panels' own values follow the engine's, for their texts and their next paint;
    // a new engine's are the panels' own.
    if (!first) {
        Sync();
    }
    auto snapshot = std::make_unique<tframesnapshot>();
    for (trassizepanel* panel : panels_) {
        snapshot->panels.push_back(RateFramePanel(*panel));
        if (snapshot->panels.back().layers == nullptr) {
            // Not one the engine can compose now (hidden, no layers): the panels paint.
            Stop();
            return;
        }
    }
    if (repaint_) {
        // The engine's frames go over what the toolkit put, not beneath it.
        SyncToolkitRequests();
        snapshot->repaint = true;
        repaint_ = false;
    } else if (!first && BringsNothingNew(*snapshot, handed_)) {
        return; // the engine shows this already: waking it would change nothing
    }
    handed_ = *snapshot;
    engine_->Hand(std::move(snapshot));
}

bool trateframes::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        // The toolkit shows the exposed part from what it kept of the window, which lacks
        // the frames, maybe only at its next paint: the panels are painted with it, and
        // the engine's frames go over that paint.
        if (engine_ != nullptr && event->type() == QEvent::Expose) {
            for (trassizepanel* panel : panels_) {
                panel->update();
            }
        }
        return QObject::eventFilter(watched, event);
    }
    if (engine_ != nullptr || wanted_) {
        switch (event->type()) {
        case QEvent::Paint: // the engine's frames go over what the toolkit paints
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            repaint_ = true;
            Changed();
            break;
        case QEvent::Hide:
            Changed(); // the snapshot finds it hidden and the engine stops
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zimo
