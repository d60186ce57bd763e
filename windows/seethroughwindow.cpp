// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/seethroughwindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "windows/advancedform.h"
#include "windows/sizingborder.h"

namespace zimo {

void MakeSeeThroughWindow(tadvancedform& window) {
    window.setWindowFlag(Qt::FramelessWindowHint);
    // The erase paints every pixel, or on purpose none.
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    window.setAttribute(Qt::WA_NoSystemBackground);
    // A visual with alpha where the screen has one, chosen when the native window is
    // made: a compositing manager that starts later blends it without a new window (whose
    // id the peers hold). Without one the window shows its colours as ever.
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAcceptDrops(true);
    window.setMouseTracking(true);
}

bool PressOnBorder(tadvancedform& window, const QMouseEvent& event) {
    const Qt::Edges edges = BorderEdges(window.size(), event.position().toPoint());
    if (event.button() != Qt::LeftButton || !edges) {
        return false;
    }
    window.BeginSizing(edges);
    return true;
}

void HoverBorder(tadvancedform& window, const QMouseEvent& event) {
    const Qt::Edges edges = window.lockmove() || event.buttons() != Qt::NoButton
                                ? Qt::Edges()
                                : BorderEdges(window.size(), event.position().toPoint());
    if (edges) {
        window.setCursor(BorderCursor(edges));
    } else {
        window.unsetCursor();
    }
}

void AcceptFiles(QDragEnterEvent& event) {
    if (event.mimeData()->hasUrls()) {
        event.acceptProposedAction();
    }
}

QStringList DroppedFiles(QDropEvent& event) {
    QStringList paths;
    for (const QUrl& url : event.mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event.acceptProposedAction();
    return paths;
}

} // namespace zimo
