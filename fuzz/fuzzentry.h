// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/property.h"

namespace zimo::fuzz {

// Checks one libFuzzer input against a property in a scratch folder of the process's own
// (under TMPDIR), emptied after each input. A broken property is told on standard error
// and aborts, so that libFuzzer keeps the input as a crash.
int RunFuzzInput(const std::uint8_t* data, std::size_t size, Property property);

} // namespace zimo::fuzz
