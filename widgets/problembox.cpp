// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/problembox.h"

#include <QApplication>
#include <QMessageBox>

#include "widgets/dialogframe.h"

namespace zimo {

namespace {

constexpr const char* kProblemBoxName = "problembox";

// A window that the application's modal dialog blocks unless the dialog owns it.
void GiveTo(QWidget& box, QWidget* owner) {
    const Qt::WindowFlags flags = box.windowFlags();
    box.setParent(owner, flags);
    box.show();
    box.raise();
}

} // namespace

void ShowProblemBox(const std::string& caption, const std::string& message) {
    // Owned by an open modal dialog, it shows above it and can be closed.
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(caption),
                                QString::fromStdString(message), QMessageBox::Ok,
                                QApplication::activeModalWidget());
    box->setObjectName(kProblemBoxName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    ManageBox(*box);
    box->show();
}

void AdoptProblemBoxes(QWidget& modal) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &modal && window->objectName() == kProblemBoxName && window->isVisible() &&
            window->parentWidget() == nullptr) {
            GiveTo(*window, &modal);
        }
    }
}

void ReleaseProblemBoxes(QWidget& modal) {
    // To the modal dialog beneath, if there is one, else on their own.
    QWidget* beneath = modal.parentWidget() != nullptr ? modal.parentWidget()->window() : nullptr;
    if (beneath != nullptr && !beneath->isModal()) {
        beneath = nullptr;
    }
    for (QMessageBox* box :
         modal.findChildren<QMessageBox*>(kProblemBoxName, Qt::FindDirectChildrenOnly)) {
        if (box->isVisible()) {
            GiveTo(*box, beneath);
        }
    }
}

} // namespace zimo
