#include "display/problembox.h"

#include <QMessageBox>
#include <cstdio>

namespace zimo {

void ShowProblemBox(const std::string& caption, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(caption),
                                QString::fromStdString(message), QMessageBox::Ok);
    box->setObjectName("problembox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace zimo
