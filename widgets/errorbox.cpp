// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/errorbox.h"

#include <QMessageBox>

#include "widgets/problembox.h"

namespace zimo {

// Words three kinds of fault report and shows them in one of two ways. ShowErrorBox holds its
// caller until the box is closed, while the file and dial reports go through ShowProblemBox and do
// not wait.
std::string ErrorBoxCaption(const std::string& applicationtitle) {
    return "例外 - Exception in '" + applicationtitle + "'";
}

std::string ErrorBoxText(const std::string& applicationtitle, const std::string& component) {
    return "'" + applicationtitle + "' 所有のオブジェクト '" + component +
           "' で例外が発生しました。";
}

void ShowErrorBox(QWidget* owner, const std::string& applicationtitle,
                  const std::string& component) {
    // exec runs an event loop until the box closes, so the box can live on the stack.
    QMessageBox box(
        QMessageBox::Information, QString::fromStdString(ErrorBoxCaption(applicationtitle)),
        QString::fromStdString(ErrorBoxText(applicationtitle, component)), QMessageBox::Ok, owner);
    box.setObjectName("errorbox");
    box.exec();
}

void ShowFileProblemBox(const std::string& message) {
    ShowProblemBox("ファイルエラー - File Error", message);
}

std::string DialFaultBoxText(const std::string& layertext) {
    const std::string lead = "接続できませんでした。再ダイヤルはしません。";
    // Without a layer text the blank line is dropped too.
    return layertext.empty() ? lead : lead + "\n\n" + layertext;
}

void ShowDialFaultBox(const std::string& layertext) {
    ShowProblemBox("接続エラー", DialFaultBoxText(layertext));
}

} // namespace zimo
