/*
 * Opens a warning box and returns at once; the box lives on the heap and deletes itself when it is
 * closed.
 */
#include "display/problembox.h"

#include <QMessageBox>

namespace zimo {

void ShowProblemBox(const std::string& caption, const std::string& message) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(caption),
                                QString::fromStdString(message), QMessageBox::Ok);
    box->setObjectName("problembox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace zimo
