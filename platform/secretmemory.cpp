// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/secretmemory.h"

#include <QString>
#include <cstring>

namespace zimo {

void WipeMemory(void* memory, std::size_t size) {
    if (memory != nullptr && size > 0) {
        explicit_bzero(memory, size);
    }
}

void WipeText(std::string& text) {
    // Within the capacity a resize moves nothing, so the whole buffer is wiped in place.
    text.resize(text.capacity());
    WipeMemory(text.data(), text.size());
    text.clear();
}

void WipeText(QString& text) {
    // Characters that were never allocated (a literal's) hold no copy and cannot be written.
    if (!text.isEmpty() && text.data_ptr().isMutable()) {
        // Through the shared characters themselves: data() would first make a copy.
        WipeMemory(const_cast<QChar*>(text.constData()),
                   static_cast<std::size_t>(text.size()) * sizeof(QChar));
    }
    text.clear();
}

} // namespace zimo
