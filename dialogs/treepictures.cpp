// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/treepictures.h"

#include <QStyle>

namespace zimo {

// Builds the icons that tree nodes pick by their ttreepicture index. QIcon::fromTheme gives back
// the style's standard icon, its second argument, when the theme lacks the name.
std::vector<QIcon> TreePictures(const QStyle& style) {
    const auto picture = [&style](const char* themename, QStyle::StandardPixmap standard) {
        return QIcon::fromTheme(QString::fromLatin1(themename), style.standardIcon(standard));
    };
    // The order must match ttreepicture: OpenFolderPicture is 2, so "folder-open" stands third.
    return {picture("computer", QStyle::SP_ComputerIcon),
            picture("folder", QStyle::SP_DirClosedIcon),
            picture("folder-open", QStyle::SP_DirOpenIcon),
            picture("application-x-executable", QStyle::SP_FileIcon),
            picture("audio-x-generic", QStyle::SP_MediaVolume),
            picture("network-modem", QStyle::SP_DriveNetIcon)};
}

} // namespace zimo
