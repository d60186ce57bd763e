#include "tariff/scrambler.h"

#include <cstdint>
#include <utility>

namespace zimo {

namespace {

// x := x * 134775813 + 1 (mod 2^32); a draw below n is the high half of x * n.
std::uint32_t Draw(std::uint32_t& x, std::uint32_t n) {
    x = x * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * n) >> 32);
}

// Exchange k: the generator restarts at k for each pair of draws.
void Exchange(std::string& t, std::uint32_t k) {
    const auto length = static_cast<std::uint32_t>(t.size());
    std::uint32_t x = k;
    const std::uint32_t a = Draw(x, length);
    const std::uint32_t b = Draw(x, length);
    std::swap(t[a], t[b]);
}

} // namespace

std::string ScrambleLine(const std::string& line) {
    if (line.empty()) {
        return {};
    }
    std::string t = line + line + line + line;
    const auto last = static_cast<std::uint32_t>(256 * t.size());
    for (std::uint32_t k = 0; k <= last; ++k) {
        Exchange(t, k);
    }
    return t;
}

std::string UnscrambleLine(const std::string& stored) {
    if (stored.empty()) {
        return {};
    }
    std::string t = stored;
    for (auto k = static_cast<std::uint32_t>(256 * t.size());; --k) {
        Exchange(t, k);
        if (k == 0) {
            break;
        }
    }
    t.resize(t.size() / 4);
    return t;
}

} // namespace zimo
