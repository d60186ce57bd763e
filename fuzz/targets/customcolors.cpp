// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/colorproperty.h"
#include "fuzz/fuzzentry.h"

// Passes one libFuzzer input to CustomColorsProperty through RunFuzzInput and returns its result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zimo::fuzz::RunFuzzInput(data, size, zimo::fuzz::CustomColorsProperty);
}
