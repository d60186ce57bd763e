// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/processprotection.h"

#include <sys/prctl.h>

namespace zimo {

// Clears and queries the kernel's dumpable flag for the calling process.
bool ProtectProcessMemory() {
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
}

// Any nonzero answer counts as exposed, also the -1 of a failed call.
bool ProcessMemoryExposed() {
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0;
}

} // namespace zimo
