// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text.h"

#include <charconv>
#include <limits>

#include "platform/secretmemory.h"

namespace zimo {

// Stateless helpers that split and rejoin text, format digits and clock times, and parse integers
// strictly. Parse failures come back as false and oversized sums as a limit, so callers need no
// exception handling for bad numbers.
std::string GroupDigits(std::string digits) {
    // A sign stays in front of the first group: "-1,234", never "-,123".
    const std::string sign = !digits.empty() && digits.front() == '-' ? "-" : "";
    digits.erase(0, sign.size());
    std::string result;
    // Groups are cut from the right: "1234567" gives ",567", then ",234,567", and the remaining
    // "1" goes in front. Exactly three digits stay whole, so "123" gets no leading comma.
    while (digits.size() > 3) {
        result = "," + digits.substr(digits.size() - 3) + result;
        digits.resize(digits.size() - 3);
    }
    return sign + digits + result;
}

int SplitFields(const std::string& s, char separator, int maximum, FieldArray& parts) {
    if (s.find(separator) == std::string::npos) {
        parts[0] = s;
        return 1;
    }
    int count = 0;
    std::string::size_type from = 0;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
        ++count;
        const auto at = s.find(separator, from);
        if (at == std::string::npos) {
            parts[i] = s.substr(from);
            break;
        }
        parts[i] = s.substr(from, at - from);
        from = at + 1;
        // The part is already stored and counted here: maximum 2 fills parts 0, 1 and 2 and
        // returns 3.
        if (maximum != -1 && i == maximum) {
            break;
        }
    }
    return count;
}

std::string FieldOf(const std::string& s, int n) {
    if (n < 0 || n > 23) {
        return {};
    }
    FieldArray parts;
    SplitFields(s, ',', n, parts);
    // Copied out before the wipe, which clears this part too.
    std::string field = parts[n];
    // The fields before it may be a service's password, asked for only to reach a number.
    for (std::string& part : parts) {
        WipeText(part);
    }
    return field;
}

ClockText SecondsToClock(long long seconds) {
    const long long m = seconds / 60;
    auto twoDigits = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // 3725 seconds make m 62, which gives "1", "02" and "05".
    return {std::to_string(m / 60), twoDigits(m % 60), twoDigits(seconds % 60)};
}

std::string LeftText(const std::string& s, int n) {
    if (n <= 0) {
        return {};
    }
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string RightText(const std::string& s, int n) {
    if (n <= 0) {
        return {};
    }
    const auto len = static_cast<std::size_t>(n);
    // The sizes are compared first because the unsigned subtraction would wrap for a short text.
    return len >= s.size() ? s : s.substr(s.size() - len);
}

namespace {

// from_chars accepts exactly "-" and digits; anything left over fails the parse.
template <typename Integer> bool ParseStrictly(const std::string& s, Integer& value) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first == last || *first == '+') {
        return false;
    }
    Integer parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last) {
        return false;
    }
    // Written only after the whole text has parsed, so a failure leaves the caller's value alone.
    value = parsed;
    return true;
}

} // namespace

bool ParseInt32(const std::string& s, int& value) {
    return ParseStrictly(s, value);
}

bool ParseInt64(const std::string& s, std::int64_t& value) {
    return ParseStrictly(s, value);
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // Addition overflows only when both operands have the same sign, so the sign of b alone
        // picks the limit.
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

} // namespace zimo
