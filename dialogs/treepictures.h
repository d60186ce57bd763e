// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <vector>

class QStyle;

namespace zimo {

// The pictures of the dialogs' trees, in the order of their indexes.
enum ttreepicture : int {
    RootPicture,
    FolderPicture,
    OpenFolderPicture,
    ProgramPicture,
    SoundPicture,
    ServicePicture,
};

// The desktop's icons where its theme has them, Qt's own where it has not, so that no
// node shows blank.
std::vector<QIcon> TreePictures(const QStyle& style);

} // namespace zimo
