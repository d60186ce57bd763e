// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace zimo {

// Fills a wizard page from the top down.
class twizardpage {
public:
    explicit twizardpage(QWidget* page);

    // One label per line, as the text is given.
    void text(std::initializer_list<const char*> lines);
    // A caption with its access key beside a drop-down list of these items; the caption's
    // key moves the focus to the list. Nothing is selected yet.
    QComboBox* selector(const char* name, const char* caption,
                        const std::vector<std::string>& items);
    void space(int pixels);
    void stretch();

    QWidget* widget() const { return page_; }
    QVBoxLayout* layout() const;

private:
    QWidget* page_;
};

// "fmt" with %d replaced by each number from first to last: Items("%02dfps", 1, 60).
std::vector<std::string> NumberedItems(const char* fmt, int first, int last);

} // namespace zimo
