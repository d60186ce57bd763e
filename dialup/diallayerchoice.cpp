#include "dialup/diallayerchoice.h"

#include <QStandardPaths>
#include <cstdlib>

#include "dialup/pppdline.h"
#include "dialup/simulatedline.h"

namespace zimo {

namespace {

bool PppdInstalled() {
    return !QStandardPaths::findExecutable("pppd").isEmpty() ||
           !QStandardPaths::findExecutable("pppd", {"/usr/sbin", "/sbin"}).isEmpty();
}

std::string PppdProgram() {
    const QString found = QStandardPaths::findExecutable("pppd");
    return found.isEmpty() ? "/usr/sbin/pppd" : found.toStdString();
}

} // namespace

std::unique_ptr<DialLayer> ChooseDialLayer(const Clock& clock, const std::string& profileFolder,
                                           std::string& description) {
    const char* env = std::getenv("ZIMO_DIAL_LAYER");
    const std::string wanted = env != nullptr ? env : "";
    if (wanted == "pppd" || (wanted.empty() && PppdInstalled())) {
        auto pppd = std::make_unique<PppdLine>("/etc/ppp/peers/", PppdProgram());
        if (wanted == "pppd" || !pppd->Peers().empty()) {
            description = "pppd (peers in /etc/ppp/peers/)";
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
