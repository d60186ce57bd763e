#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/diallayer.h"

namespace zimo {

// What the choice of the dial layer looks at.
struct DialLayerPlace {
    std::string wanted;      // ZIMO_DIAL_LAYER: "sim", "pppd", or empty when unset
    std::string pppdprogram; // where pppd is installed, empty when it is not
    std::string peersfolder = "/etc/ppp/peers/";
};

// This machine's: the environment variable, pppd on the path or in the system folders.
DialLayerPlace CurrentDialLayerPlace();

// The dial layer to use: the one place.wanted names, else pppd when it is installed and
// has peers, else the simulated line. description says which.
std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description,
                                           const DialLayerPlace& place = CurrentDialLayerPlace());

} // namespace zimo
