// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/takensections.h"

#include "platform/sharedsection.h"

namespace zimo {

// Asks the platform whether another user holds a shared section's name and reports that once per
// name, through the callbacks the object was given.
std::string TakenSectionText(const std::string& name, const std::string& holder) {
    return "the name " + name + " is held by another user, " + holder;
}

bool TakenSections::Check(const std::string& name) {
    const std::optional<std::string> holder = SectionHeldByOtherUser(name);
    if (!holder) {
        return false;
    }
    // The name is recorded before either callback runs, so a nested check stays quiet.
    if (told_.insert(name).second) {
        trace_("{Zimo} - Shared section taken: " + TakenSectionText(name, *holder));
        tell_("共有メモリの名前 " + name + " は別のユーザー「" + *holder +
              "」が使っています。その名前が空くまで、Zimo とトレースビューアや zimo-send "
              "などのプログラムは互いを見つけられません。Zimo はこのまま動きます。");
    }
    return true;
}

} // namespace zimo
