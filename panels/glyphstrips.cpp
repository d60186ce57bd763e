// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/glyphstrips.h"

namespace zimo {

// Matches font and scale exactly. Locking gives the caller a share of the strip, so it cannot
// vanish between the test and its use.
std::shared_ptr<const tglyphstrip> tglyphstrips::Find(const tfont& font, double scale) const {
    for (const Kept& k : kept_) {
        if (k.scale == scale && k.font == font) {
            if (auto strip = k.strip.lock()) {
                return strip;
            }
        }
    }
    return nullptr;
}

void tglyphstrips::Keep(const tfont& font, double scale,
                        const std::shared_ptr<const tglyphstrip>& strip) {
    // Dead entries go here, along with any for the same font and scale, so each pair has one entry
    // at most.
    std::erase_if(kept_, [&](const Kept& k) {
        return k.strip.expired() || (k.scale == scale && k.font == font);
    });
    kept_.push_back({font, scale, strip});
}

} // namespace zimo
