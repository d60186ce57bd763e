#include "display/errorbox.h"

#include <QMessageBox>
#include <cstdio>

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
    box.exec();
}

void ShowFileProblemBox(const std::string& applicationtitle, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", applicationtitle.c_str(), message.c_str());
    auto* box =
        new QMessageBox(QMessageBox::Warning, QString::fromUtf8("ファイルエラー - File Error"),
                        QString::fromStdString(message), QMessageBox::Ok);
    box->setObjectName("fileproblembox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace zimo
