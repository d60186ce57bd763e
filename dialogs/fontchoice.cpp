#include "dialogs/fontchoice.h"

#include <QFontDialog>

namespace zimo {

bool ChooseFont(QWidget* parent, tfont& font) {
    QFont initial = ToQFont(font);
    initial.setPointSize(font.size); // the dialog lists points
    QFontDialog dialog(initial, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setObjectName("fontdialog");
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    font = FontOf(dialog.selectedFont());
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
