// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/wizardpage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "dialogs/droplist.h"

namespace zimo {

// Appends labels, drop-down rows and gaps to a page's vertical layout, so the order of the calls
// is the order on the screen. The page must already have a QVBoxLayout, as WizardForm::AddPage
// gives it, because layout() casts to that type.
twizardpage::twizardpage(QWidget* page) : page_(page) {}

QVBoxLayout* twizardpage::layout() const {
    return static_cast<QVBoxLayout*>(page_->layout());
}

void twizardpage::text(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
        auto* label = new QLabel(QString::fromUtf8(line), page_);
        // Plain text keeps Qt from reading angle brackets in a line as markup.
        label->setTextFormat(Qt::PlainText);
        layout()->addWidget(label);
    }
}

QComboBox* twizardpage::selector(const char* name, const char* caption,
                                 const std::vector<std::string>& items) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 2, 0, 2);
    auto* label = new QLabel(QString::fromUtf8(caption), page_);
    label->setMinimumWidth(150);
    QComboBox* box = MakeDropList(page_, name, kDropListRows);
    for (const std::string& item : items) {
        box->addItem(QString::fromStdString(item));
    }
    // Qt selects the first item added to an empty box, so the selection is cleared after filling.
    box->setCurrentIndex(-1);
    box->setMinimumWidth(180);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    row->addStretch(1);
    layout()->addLayout(row);
    return box;
}

void twizardpage::space(int pixels) {
    layout()->addSpacing(pixels);
}

void twizardpage::stretch() {
    layout()->addStretch(1);
}

// "fmt" must take exactly one int. Numbers 1 to 3 with "%02dfps" give 01fps, 02fps and 03fps;
// first above last gives an empty list.
std::vector<std::string> NumberedItems(const char* fmt, int first, int last) {
    std::vector<std::string> items;
    for (int i = first; i <= last; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, fmt, i);
        items.emplace_back(text);
    }
    return items;
}

} // namespace zimo
