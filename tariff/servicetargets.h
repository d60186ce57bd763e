// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "tariff/serviceelement.h"

namespace zimo {

// Where choosing a service sends its login: the connection controller.
class ServiceLoginTarget {
public:
    virtual ~ServiceLoginTarget() = default;
    virtual void SetEntryName(const std::string& entry) = 0;
    virtual void SetUserName(const std::string& user) = 0;
    virtual void SetPassword(const std::string& password) = 0;
};

// Where choosing a service sends its redial number and tariff: the monitor.
class ServiceTariffTarget {
public:
    virtual ~ServiceTariffTarget() = default;
    virtual void SetTelNumber(const std::string& telnumber) = 0;
    virtual void SetActiveTariff(const ActiveTariff& tariff) = 0;
    virtual void RefreshPanels() = 0;
};

} // namespace zimo
