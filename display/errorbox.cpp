/*
 * Composes the caption and text of an error message from an application title and a component
 * name, and shows them in a message box.
 */
#include "display/errorbox.h"

#include <QMessageBox>

#include "display/problembox.h"

namespace zimo {

std::string ErrorBoxCaption(const std::string& applicationtitle) {
    return "例外 - Exception in '" + applicationtitle + "'";
}

std::string ErrorBoxText(const std::string& applicationtitle, const std::string& component) {
    return "'" + applicationtitle + "' 所有のオブジェクト '" + component +
           "' で例外が発生しました。";
}

void ShowErrorBox(QWidget* owner, const std::string& applicationtitle,
                  const std::string& component) {
    QMessageBox box(
        QMessageBox::Information, QString::fromStdString(ErrorBoxCaption(applicationtitle)),
        QString::fromStdString(ErrorBoxText(applicationtitle, component)), QMessageBox::Ok, owner);
    box.setObjectName("errorbox");
    // exec runs its own event loop until the box is closed, so the box can live on the stack.
    box.exec();
}

void ShowFileProblemBox(const std::string& message) {
    ShowProblemBox("ファイルエラー - File Error", message);
}

} // namespace zimo
