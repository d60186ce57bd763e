// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_versionform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "widgets/dialogframe.h"

namespace zimo {

namespace {

// Builds a fixed-size about box and makes Esc, Return and Enter all close it as accepted. The
// constructor places the controls at fixed pixel positions, sizes the labels and hands the window
// to ManageDialog. This key test serves both key paths: the event filter on the name field and the
// dialog's own key handler. The constructor gives the project name and build date labels no text,
// so whoever fills them calls AdjustLabels afterwards.
bool ClosesBox(const QKeyEvent& event) {
    return event.key() == Qt::Key_Escape || event.key() == Qt::Key_Return ||
           event.key() == Qt::Key_Enter;
}

QLabel* ArialLabel(QWidget* parent, int left, int top) {
    auto* label = new QLabel(parent);
    label->setFont(QFont("Arial", 8));
    label->move(left, top);
    return label;
}

} // namespace

Tversionform::Tversionform(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("versionform");
    setWindowTitle(QString::fromUtf8("バージョン情報 - About"));
    setFont(QFont(QString::fromUtf8("ＭＳ Ｐゴシック"), 9));
    setFixedSize(379, 145);

    IconImage = new QLabel(this);
    IconImage->setGeometry(17, 16, 32, 33);
    IconImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    IconImage->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    applicationnameedit = new QLineEdit(this);
    applicationnameedit->setGeometry(64, 16, 289, 22);
    applicationnameedit->setReadOnly(true);
    applicationnameedit->setFont(QFont("Arial", 8));
    // The read-only field takes the button colour as its base, so it blends into the dialog
    // instead of looking editable.
    QPalette face = applicationnameedit->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    face.setColor(QPalette::Text, Qt::black);
    applicationnameedit->setPalette(face);

    projectnamelabel = ArialLabel(this, 64, 40);
    builddatelabel = ArialLabel(this, 64, 56);
    QPalette blue = builddatelabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    builddatelabel->setPalette(blue);
    // This build's system, then the ones the program was first written for.
    platformlabel = ArialLabel(this, 64, 72);
    platformlabel->setText("Linux (X11); Win32 for Windows 95/98 and NT 4.0/2000.");
    for (QLabel* label : {projectnamelabel, platformlabel}) {
        QPalette black = label->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(black);
    }
    AdjustLabels();

    // The window sees the keys before its controls.
    applicationnameedit->installEventFilter(this);
    ManageDialog(*this, {.closable = true});
}

// No layout manages these labels, so a new text leaves their size as it was, and a longer one
// would be cut off until this runs again.
void Tversionform::AdjustLabels() {
    for (QLabel* label : {projectnamelabel, builddatelabel, platformlabel}) {
        label->adjustSize();
    }
}

// Returning true stops the closing key before the name field handles it; other events pass on
// unchanged.
bool Tversionform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && ClosesBox(*static_cast<QKeyEvent*>(event))) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the closing keys that reach the dialog itself, before QDialog applies its own handling of
// them.
void Tversionform::keyPressEvent(QKeyEvent* event) {
    if (ClosesBox(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zimo
