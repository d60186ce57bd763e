// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/toolkittranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstdio>

namespace zimo {

// Finds the folder Qt reports for its translations, then loads and installs the toolkit's texts
// from there.
std::string ToolkitTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
}

bool InstallToolkitTranslation(QTranslator& translator) {
    const std::string folder = ToolkitTranslationsFolder();
    // A failed load skips the install. Either failure prints the message and returns false without
    // stopping the program. load() tries the .qm suffix itself, so the constant leaves it out.
    if (!translator.load(kToolkitTranslation, QString::fromStdString(folder)) ||
        !QCoreApplication::installTranslator(&translator)) {
        std::fprintf(stderr,
                     "Zimo: Qt's Japanese translation %s.qm is not in %s (package "
                     "qt6-translations-l10n); Qt's own dialogs stay in English\n",
                     kToolkitTranslation, folder.c_str());
        return false;
    }
    return true;
}

} // namespace zimo
