// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzzentry.h"
#include "fuzz/monitorproperties.h"

// Passes one libFuzzer input to MonitorSettingsProperty through RunFuzzInput and returns its
// result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zimo::fuzz::RunFuzzInput(data, size, zimo::fuzz::MonitorSettingsProperty);
}
