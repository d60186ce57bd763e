// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace zimo {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
inline constexpr std::uint32_t kMwmHintsFunctions = 1;
// Inverts the function bits below: with it set they name what is taken away, so 1 + 16 = 17 allows
// everything except maximizing.
inline constexpr std::uint32_t kMwmFuncAll = 1;
inline constexpr std::uint32_t kMwmFuncResize = 2;
inline constexpr std::uint32_t kMwmFuncMove = 4;
inline constexpr std::uint32_t kMwmFuncMinimize = 8;
inline constexpr std::uint32_t kMwmFuncMaximize = 16;
inline constexpr std::uint32_t kMwmFuncClose = 32;
// Belongs in the flags field; without it the window manager ignores the decorations field.
inline constexpr std::uint32_t kMwmHintsDecorations = 2;
inline constexpr std::uint32_t kMwmDecorBorder = 2;
inline constexpr std::uint32_t kMwmDecorResizeh = 4;
inline constexpr std::uint32_t kMwmDecorTitle = 8;
inline constexpr std::uint32_t kMwmDecorMenu = 16;

} // namespace zimo
