// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/japanesefont.h"

#include <QFontDatabase>
#include <QMessageBox>
#include <cstdio>

namespace zimo {

// Takes an empty list of Japanese families from Qt's font database as the sign to warn, on stderr
// first because the modal box then waits; the application object must already exist.
bool JapaneseFontInstalled() {
    return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

void TellWhenNoJapaneseFont() {
    if (JapaneseFontInstalled()) {
        return;
    }
    std::fprintf(stderr, "Zimo: %s\n", kNoJapaneseFontText);
    QMessageBox box(QMessageBox::Warning, kNoJapaneseFontTitle, kNoJapaneseFontText,
                    QMessageBox::Ok);
    box.setObjectName("nojapanesefontbox");
    box.exec();
}

} // namespace zimo
