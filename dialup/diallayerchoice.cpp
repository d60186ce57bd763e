#include "dialup/diallayerchoice.h"

#include <QStandardPaths>
#include <cstdlib>

#include "dialup/pppdline.h"
#include "dialup/simulatedline.h"

namespace zimo {

DialLayerPlace CurrentDialLayerPlace() {
    DialLayerPlace place;
    const char* env = std::getenv("ZIMO_DIAL_LAYER");
    place.wanted = env != nullptr ? env : "";
    QString pppd = QStandardPaths::findExecutable("pppd");
    if (pppd.isEmpty()) {
        pppd = QStandardPaths::findExecutable("pppd", {"/usr/sbin", "/sbin"});
    }
    place.pppdprogram = pppd.toStdString();
    return place;
}

std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description, const DialLayerPlace& place) {
    const std::string& wanted = place.wanted;
    const bool installed = !place.pppdprogram.empty();
    if (wanted == "pppd" || (wanted.empty() && installed)) {
        // Asked for without being installed, its dials say that pppd could not start.
        auto pppd = std::make_unique<PppdLine>(place.peersfolder,
                                               installed ? place.pppdprogram : "/usr/sbin/pppd");
        if (wanted == "pppd" || !pppd->Peers().empty()) {
            description = "pppd (peers in " + place.peersfolder + ")";
            return pppd;
        }
    }
    description = "the simulated line";
    if (!wanted.empty() && wanted != "sim" && wanted != "pppd") {
        description += " (ZIMO_DIAL_LAYER=" + wanted + " is not available here)";
    }
    return std::make_unique<SimulatedLine>(LoadSimulatedLineConfig(profileFolder), clock);
}

} // namespace zimo
