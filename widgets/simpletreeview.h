// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <string>
#include <vector>

namespace zimo {

// A tree with one root whose children form a flat, indexable list. Each node has a
// picture index and a selected picture index into the view's pictures; the selected
// node shows its selected picture.
class tsimpletreeview : public QTreeWidget {
public:
    explicit tsimpletreeview(QWidget* parent = nullptr);

    int ParentImageIndex = 0;    // given to a child added without a picture of its own
    int ParentSelectedIndex = 0; // shown while such a child is selected

    void setimages(std::vector<QIcon> images);
    // The designed root; replaces any tree there was.
    QTreeWidgetItem* setroot(const std::string& text, int imageindex, int selectedindex);
    QTreeWidgetItem* rootnode() const;
    // Appends a child to the root; index -1 takes the parent indices above.
    QTreeWidgetItem* additem(const std::string& text, int imageindex = -1);
    // Appends a child under any node with both indices given.
    QTreeWidgetItem* addnode(QTreeWidgetItem* parent, const std::string& text, int imageindex,
                             int selectedindex);
    void clearitems();
    // Selects the root's child at position; a position the root lacks selects nothing.
    void selectitem(int position);
    // The selected node's position among the root's children; -1 for none or another node.
    int selecteditemindex() const;

    static int imageindex(const QTreeWidgetItem* item);
    static int selectedindex(const QTreeWidgetItem* item);

private:
    QIcon Picture(int index) const;
    QTreeWidgetItem* SelectedNode() const;
    void RefreshPictures();

    std::vector<QIcon> images_;
    // The node that shows its selected picture; persistent, so a deleted node is noticed.
    QPersistentModelIndex shownselected_;
};

} // namespace zimo
