// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zimo {

// The about box's window. Esc and Enter close it, whichever control has the focus.
class Tversionform : public QDialog {
public:
    explicit Tversionform(QWidget* parent = nullptr);

    QLabel* IconImage;
    QLineEdit* applicationnameedit;
    QLabel* projectnamelabel;
    QLabel* builddatelabel;
    QLabel* platformlabel;

    // Sizes the labels to their texts.
    void AdjustLabels();

    // The title bar's close button closes it as OK too.
    void reject() override { accept(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zimo
