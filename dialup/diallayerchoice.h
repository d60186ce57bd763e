// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/diallayer.h"

namespace zimo {

// What the choice of the dial layer looks at.
struct DialLayerPlace {
    std::string wanted;      // ZIMO_DIAL_LAYER: "sim", "pppd", "nm", or empty when unset
    std::string pppdprogram; // where pppd is installed, empty when it is not
    std::string peersfolder = "/etc/ppp/peers/";
    bool networkmanager = false;   // NetworkManager's name is owned on the system bus
    std::size_t nmconnections = 0; // the dial-up connections it holds
};

// This machine's: the environment variable, pppd on the path or in the system folders,
// and NetworkManager on the system bus (not asked when the variable names another layer).
DialLayerPlace CurrentDialLayerPlace();

// The dial layer to use: the one place.wanted names, else NetworkManager when it runs and
// holds a dial-up connection, else pppd when it is installed and has peers, else the
// simulated line. description says which, and why.
std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description,
                                           const DialLayerPlace& place = CurrentDialLayerPlace());

} // namespace zimo
