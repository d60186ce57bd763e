#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/diallayer.h"

namespace zimo {

// The dial layer to use: the one ZIMO_DIAL_LAYER names ("sim", "pppd"), else pppd when
// it is installed and has peers, else the simulated line. description says which.
std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description);

} // namespace zimo
