// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <set>
#include <string>

namespace zimo {

// Why a peer section cannot be ours, in English for a trace line or standard error:
// "the name /ZimoHWnd.1000 is held by another user, mallory".
std::string TakenSectionText(const std::string& name, const std::string& holder);

// The exit code of a tool that cannot meet its peer because another user holds the name.
constexpr int kSectionTakenExit = 3;

// Tells the user of a peer section that another user holds: while it is held our
// programs cannot find each other through it. Each name is told once a run, in a box and
// in the trace.
class TakenSections {
public:
    using Tell = std::function<void(const std::string& message)>;
    TakenSections(Tell tell, Tell trace) : tell_(std::move(tell)), trace_(std::move(trace)) {}

    // Looks at the name; true when another user holds it.
    bool Check(const std::string& name);

private:
    Tell tell_;
    Tell trace_;
    std::set<std::string> told_;
};

} // namespace zimo
