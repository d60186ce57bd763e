// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/fontchoice.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QListView>
#include <QStringListModel>
#include <QTimer>
#include <memory>

namespace zimo {

namespace {

// The family a font name is drawn in: the name itself when it is installed, else what
// the program's substitutions give it ("Arial" is drawn in Liberation Sans).
QString DrawnFamily(const QString& name) {
    // The list itself, spelled as it lists them: hasFamily would also take the desktop's
    // aliases for installed, and the substitutions are kept in lower case.
    const QStringList installed = QFontDatabase::families();
    for (const QString& wanted : {name, QFont::substitute(name)}) {
        for (const QString& family : installed) {
            if (family.compare(wanted, Qt::CaseInsensitive) == 0) {
                return family;
            }
        }
    }
    return name;
}

// A text font: one that writes Latin or Japanese. Symbol and dingbat fonts write neither.
bool IsTextFamily(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.contains(QFontDatabase::Latin) || systems.contains(QFontDatabase::Japanese);
}

// Keeps the dialog's family list to text fonts. The dialog fills its list anew when it
// opens and whenever the user picks another writing system; each filling is thinned
// once it is done, and the family the dialog chose stays chosen.
void OfferTextFontsOnly(QFontDialog& dialog) {
    const QList<QListView*> lists = dialog.findChildren<QListView*>();
    if (lists.isEmpty()) {
        return;
    }
    QListView* families = lists.front(); // the dialog's first list is its family list
    auto* model = qobject_cast<QStringListModel*>(families->model());
    if (model == nullptr) {
        return;
    }
    auto thinning = std::make_shared<bool>(false);
    const auto thin = [families, model, thinning] {
        *thinning = true;
        const QString chosen = families->currentIndex().data().toString();
        QStringList kept;
        for (const QString& family : model->stringList()) {
            if (IsTextFamily(family)) {
                kept.push_back(family);
            }
        }
        model->setStringList(kept);
        const qsizetype row = kept.indexOf(chosen);
        if (row >= 0) {
            families->setCurrentIndex(model->index(static_cast<int>(row)));
        }
        *thinning = false;
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, &dialog, [&dialog, thin, thinning] {
        if (!*thinning) {
            QTimer::singleShot(0, &dialog, thin);
        }
    });
    thin();
}

} // namespace

bool ChooseFont(QWidget* parent, tfont& font) {
    const QString name = QString::fromStdString(font.name);
    const QString drawn = DrawnFamily(name);
    QFont initial = ToQFont(font);
    initial.setFamily(drawn);        // the dialog lists installed families only
    initial.setPointSize(font.size); // the dialog lists points
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setObjectName("fontdialog");
    OfferTextFontsOnly(dialog);
    // What the dialog shows of the font: it cannot show a style the family lacks (the
    // bold of a font without a bold face), and OK on it as shown changes nothing.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (dialog.selectedFont() == shown) {
        return true;
    }
    font = FontOf(dialog.selectedFont());
    // The family that stands for the program's own name keeps that name.
    if (QString::fromStdString(font.name) == drawn) {
        font.name = name.toStdString();
    }
    return true;
}

tfont FontOf(const QFont& font) {
    tfont result;
    result.name = font.family().toStdString();
    result.size = font.pointSize() > 0 ? font.pointSize() : (font.pixelSize() * 72 + 48) / 96;
    result.style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
    return result;
}

} // namespace zimo
