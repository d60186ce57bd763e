// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmap/bitmapex.h"

namespace zimo {

// Mixes overlay into target: each channel becomes trunc(t * (1 - ratio) + o * ratio).
// Returns false and leaves target unchanged when the sizes differ.
bool Blend(tbitmapex& target, const tbitmapex& overlay, double ratio);

} // namespace zimo
