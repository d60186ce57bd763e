// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "bitmap/fonts.h"
#include "frames/framepicture.h"

namespace zimo {

// The value glyph strips of panels whose values are drawn in one face, made once for all
// of them: held by the owner of the panels, kept while some panel uses them.
class tglyphstrips {
public:
    // The strip of that font at that scale a panel uses, or nullptr.
    std::shared_ptr<const tglyphstrip> Find(const tfont& font, double scale) const;
    void Keep(const tfont& font, double scale, const std::shared_ptr<const tglyphstrip>& strip);

private:
    struct Kept {
        tfont font;
        double scale = 0;
        std::weak_ptr<const tglyphstrip> strip;
    };
    std::vector<Kept> kept_;
};

} // namespace zimo
