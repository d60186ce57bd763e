// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"

namespace zimo {

// The machine's monotonic clock and local time zone.
class SystemClock final : public Clock {
public:
    std::int64_t MonotonicSeconds() const override;
    std::int64_t MonotonicMilliseconds() const override;
    LocalDateTime LocalNow() const override;
};

} // namespace zimo
