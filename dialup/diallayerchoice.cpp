// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialup/diallayerchoice.h"

#include <QDBusConnection>
#include <QStandardPaths>
#include <cstdlib>
#include <vector>

#include "dialup/networkmanagerline.h"
#include "dialup/nmbus.h"
#include "dialup/pppdline.h"
#include "dialup/simulatedline.h"

namespace zimo {

// Decides which dial layer the program uses and puts the reason into words. CurrentDialLayerPlace
// gathers the facts from the environment, the file system and the system bus, and ChooseDialLayer
// judges by them, asking PppdLine itself for the peers. The order of the tests is the order of
// preference, and the simulated line at the end has no condition, so it catches whatever the
// others leave.
DialLayerPlace CurrentDialLayerPlace() {
    DialLayerPlace place;
    const char* env = std::getenv("ZIMO_DIAL_LAYER");
    place.wanted = env != nullptr ? env : "";
    QString pppd = QStandardPaths::findExecutable("pppd");
    // The system folders are often not on an ordinary user's path, so they are searched
    // separately.
    if (pppd.isEmpty()) {
        pppd = QStandardPaths::findExecutable("pppd", {"/usr/sbin", "/sbin"});
    }
    place.pppdprogram = pppd.toStdString();
    if (place.wanted.empty() || place.wanted == "nm") {
        const QDBusConnection bus = QDBusConnection::systemBus();
        place.networkmanager = NmRunning(bus);
        std::vector<NmConnection> found;
        std::string ignored;
        // A failed listing leaves nmconnections at 0, which the automatic choice treats like a
        // NetworkManager without dial-up connections.
        if (place.networkmanager && ListDialledConnections(bus, found, ignored) == 0) {
            place.nmconnections = found.size();
        }
    }
    return place;
}

namespace {

std::string NetworkManagerSaying(const DialLayerPlace& place) {
    if (!place.wanted.empty()) {
        return place.networkmanager
                   ? "NetworkManager (ZIMO_DIAL_LAYER=nm)"
                   : "NetworkManager (ZIMO_DIAL_LAYER=nm, but it is not running: dials fail "
                     "until it runs)";
    }
    const std::size_t n = place.nmconnections;
    return "NetworkManager (it runs and holds " + std::to_string(n) + " dial-up connection" +
           (n == 1 ? "" : "s") + ")";
}

// Why neither NetworkManager nor pppd was taken.
std::string NeitherSaying(const DialLayerPlace& place) {
    const std::string nm = place.networkmanager ? "NetworkManager holds no dial-up connection"
                                                : "NetworkManager is not running";
    const std::string pppd = place.pppdprogram.empty()
                                 ? "pppd is not installed"
                                 : "pppd has no peers in " + place.peersfolder;
    return " (" + nm + "; " + pppd + ")";
}

} // namespace

// On each of the three ways out description is replaced, not appended to, and the caller owns the
// returned layer.
std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description, const DialLayerPlace& place) {
    const std::string& wanted = place.wanted;
    if (wanted == "nm" || (wanted.empty() && place.networkmanager && place.nmconnections > 0)) {
        description = NetworkManagerSaying(place);
        return std::make_unique<NetworkManagerLine>();
    }
    const bool installed = !place.pppdprogram.empty();
    if (wanted == "pppd" || (wanted.empty() && installed)) {
        // Asked for without being installed, its dials say that pppd could not start.
        auto pppd = std::make_unique<PppdLine>(place.peersfolder,
                                               installed ? place.pppdprogram : "/usr/sbin/pppd");
        // Asked for by name, pppd is used even without peers. In the automatic choice a lack of
        // peers discards this object, and control goes on to the simulated line.
        if (wanted == "pppd" || !pppd->Peers().empty()) {
            description = "pppd (peers in " + place.peersfolder + ")";
            return pppd;
        }
    }
    description = "the simulated line";
    // A name that matches no layer also ends here and is quoted in the text; "sim" gets no
    // explanation.
    if (wanted.empty()) {
        description += NeitherSaying(place);
    } else if (wanted != "sim") {
        description += " (ZIMO_DIAL_LAYER=" + wanted + " is not available here)";
    }
    return std::make_unique<SimulatedLine>(LoadSimulatedLineConfig(profileFolder), clock);
}

} // namespace zimo
