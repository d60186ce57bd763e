// SPDX-License-Identifier: GPL-3.0-or-later
#include "tariff/scrambler.h"

#include <cstdint>
#include <utility>

#include "platform/secretmemory.h"

namespace zimo {

namespace {

// x := x * 134775813 + 1 (mod 2^32); a draw below n is the high half of x * n.
std::uint32_t Draw(std::uint32_t& x, std::uint32_t n) {
    x = x * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * n) >> 32);
}

// Exchange k: the generator restarts at k (its low 32 bits) for each pair of draws.
template <class Text> void Exchange(Text& t, std::uint64_t k) {
    const auto length = static_cast<std::uint32_t>(t.size());
    auto x = static_cast<std::uint32_t>(k);
    const std::uint32_t a = Draw(x, length);
    const std::uint32_t b = Draw(x, length);
    std::swap(t[a], t[b]);
}

} // namespace

// In 64 bits: in 32 the count wrapped for lines of 16 MiB and more, which were then
// stored almost as they are.
std::uint64_t ScrambleExchangeCount(std::size_t storedBytes) {
    return 256 * static_cast<std::uint64_t>(storedBytes) + 1;
}

std::string ScrambleLine(const std::string& line) {
    if (line.empty()) {
        return {};
    }
    // Built in one buffer: the copies that joining them step by step would leave behind
    // hold the password in plain text.
    std::string t;
    t.reserve(4 * line.size());
    for (int i = 0; i < 4; ++i) {
        t += line;
    }
    const std::uint64_t count = ScrambleExchangeCount(t.size());
    for (std::uint64_t k = 0; k < count; ++k) {
        Exchange(t, k);
    }
    return t;
}

namespace {

// Undoes the exchanges on t, last first.
template <class Text> void Unexchange(Text& t) {
    if (t.empty()) {
        return;
    }
    for (std::uint64_t k = ScrambleExchangeCount(t.size()) - 1;; --k) {
        Exchange(t, k);
        if (k == 0) {
            break;
        }
    }
}

// The four copies the stored line holds, side by side.
std::string UnscrambleCopies(const std::string& stored) {
    std::string t = stored;
    Unexchange(t);
    return t;
}

// The line the four copies are of, or nothing when they differ; t is wiped.
std::optional<std::string> OneOfFourCopies(std::string& t) {
    const std::size_t n = t.size() / 4;
    std::optional<std::string> line = t.substr(0, n);
    for (std::size_t copy = 1; copy < 4; ++copy) {
        if (t.compare(copy * n, n, t, 0, n) != 0) {
            WipeText(*line);
            line.reset();
            break;
        }
    }
    WipeText(t);
    return line;
}

} // namespace

std::string UnscrambleLine(const std::string& stored) {
    std::string t = UnscrambleCopies(stored);
    // The other three plain copies are wiped, not just cut off behind the end.
    std::string line = t.substr(0, t.size() / 4);
    WipeText(t);
    return line;
}

std::optional<std::string> tunscrambler::WholeLine(const std::string& stored) {
    if (stored.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint32_t>& sources = sources_[stored.size()];
    if (sources.size() != stored.size()) {
        sources.resize(stored.size());
        for (std::size_t i = 0; i < sources.size(); ++i) {
            sources[i] = static_cast<std::uint32_t>(i);
        }
        Unexchange(sources);
    }
    std::string t(stored.size(), '\0');
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = stored[sources[i]];
    }
    return OneOfFourCopies(t);
}

} // namespace zimo
