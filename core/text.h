// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zimo {

// The fields of one separated line. Callers start with all texts empty.
using FieldArray = std::array<std::string, 24>;

// "1234567" -> "1,234,567"; "-1234" -> "-1,234".
std::string GroupDigits(std::string digits);

// Splits s at separator into at most 24 parts (maximum -1: no limit; otherwise part
// `maximum` ends at the next separator and the rest is not looked at). Returns the number
// of parts; parts after the last one are left untouched.
int SplitFields(const std::string& s, char separator, int maximum, FieldArray& parts);

// Field n (0-23) of a comma-separated line; empty when the line has fewer fields.
std::string FieldOf(const std::string& s, int n);

struct ClockText {
    std::string hours;   // no padding: 100 hours give "100"
    std::string minutes; // two digits
    std::string seconds; // two digits
};
ClockText SecondsToClock(long long seconds);

std::string LeftText(const std::string& s, int n);
std::string RightText(const std::string& s, int n);

inline bool IntToBool(int n) {
    return n != 0;
}
inline int BoolToInt(bool b) {
    return b ? 1 : 0;
}

// Strictly an optional "-" and decimal digits within the 32-bit range.
bool ParseInt32(const std::string& s, int& value);
// The same within the 64-bit range.
bool ParseInt64(const std::string& s, std::int64_t& value);

// a + b, held at the type's limits instead of overflowing: a month's total that is
// already huge stays huge rather than turning negative.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

} // namespace zimo
