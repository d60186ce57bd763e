// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPixmap>
#include <gtest/gtest.h>

#include "widgets/simpletreeview.h"

namespace zimo {
namespace {

// Checks a tree that keeps its items under one root and gives each node two picture indices, one
// for when it is selected and one for when it is not. The fixture sets the pictures and the
// default indices before it makes the root, and the tests then add, select and clear items.
// Pictures are recognised by their cache key, which copies of an icon share, so a node's icon can
// be traced back to its index in the list.
QIcon Picture(Qt::GlobalColor color) {
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class SimpleTreeViewTest : public testing::Test {
protected:
    SimpleTreeViewTest() {
        view.setimages(images);
        view.ParentImageIndex = 1;
        view.ParentSelectedIndex = 2;
        root = view.setroot("root", 0, 0);
    }

    // Which picture the node shows: its index in images, -1 for none or another.
    int Shows(const QTreeWidgetItem* node) const {
        // Each picture comes from its own pixmap and has its own key, so at most one index can
        // match.
        const qint64 key = node->icon(0).cacheKey();
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (images[i].cacheKey() == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Four pictures, indices 0 to 3. Plain items use 1 normally and 2 when selected, which leaves
    // 3 to stand for an item's own index.
    std::vector<QIcon> images{Picture(Qt::red), Picture(Qt::green), Picture(Qt::blue),
                              Picture(Qt::yellow)};
    tsimpletreeview view;
    QTreeWidgetItem* root = nullptr;
};

TEST_F(SimpleTreeViewTest, IsOneColumnWithoutHeader) {
    EXPECT_TRUE(view.isHeaderHidden());
    EXPECT_EQ(view.columnCount(), 1);
    EXPECT_EQ(view.rootnode(), root);
    // Before setroot is called there is no root, and null is returned.
    EXPECT_EQ(tsimpletreeview().rootnode(), nullptr);
}

TEST_F(SimpleTreeViewTest, AddItemTakesTheParentIndicesOrItsOwn) {
    QTreeWidgetItem* plain = view.additem("plain");
    // A single index given here serves as both the normal and the selected one, replacing the
    // defaults 1 and 2.
    QTreeWidgetItem* own = view.additem("own", 3);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0), plain);
    EXPECT_EQ(plain->text(0).toStdString(), "plain");
    EXPECT_EQ(tsimpletreeview::imageindex(plain), 1);
    EXPECT_EQ(tsimpletreeview::selectedindex(plain), 2);
    EXPECT_EQ(tsimpletreeview::imageindex(own), 3);
    EXPECT_EQ(tsimpletreeview::selectedindex(own), 3);
    EXPECT_EQ(Shows(plain), 1);
    EXPECT_EQ(Shows(own), 3);
}

TEST_F(SimpleTreeViewTest, SelectedIndexCountsOnlyTheRootsChildren) {
    view.additem("a");
    QTreeWidgetItem* b = view.additem("b");
    QTreeWidgetItem* grandchild = view.addnode(b, "b1", 0, 0);
    EXPECT_EQ(view.selecteditemindex(), -1) << "nothing selected";
    view.selectitem(1);
    EXPECT_EQ(view.selecteditemindex(), 1);
    EXPECT_EQ(view.currentItem(), b);

    // The grandchild is the first child of its own parent, so a bare row number would wrongly give
    // 0. It and the root must both report -1.
    for (QTreeWidgetItem* other : {root, grandchild}) {
        view.setCurrentItem(other);
        EXPECT_EQ(view.selecteditemindex(), -1) << other->text(0).toStdString();
    }
}

TEST_F(SimpleTreeViewTest, SelectItemOutOfRangeLeavesTheSelection) {
    view.additem("a");
    view.additem("b");
    // With two items the valid positions are 0 and 1, so 2 is the first one past the end.
    for (const int position : {2, -1, 100}) {
        view.selectitem(position);
        EXPECT_TRUE(view.selectedItems().isEmpty()) << position;
    }
    view.selectitem(0);
    // An invalid position does not clear an existing selection either: item 0 stays selected.
    view.selectitem(2);
    EXPECT_EQ(view.selecteditemindex(), 0);
}

TEST_F(SimpleTreeViewTest, ClearItemsKeepsTheRoot) {
    view.additem("a");
    view.additem("b");
    view.selectitem(1);
    view.clearitems();
    EXPECT_EQ(view.rootnode(), root);
    EXPECT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_EQ(view.selecteditemindex(), -1);

    QTreeWidgetItem* again = view.additem("c");
    view.selectitem(0);
    EXPECT_EQ(view.selecteditemindex(), 0);
    // The default indices outlive the clearing: the new item is selected and shows picture 2.
    EXPECT_EQ(Shows(again), 2);
}

TEST_F(SimpleTreeViewTest, OnlyTheSelectedNodeShowsItsSelectedPicture) {
    QTreeWidgetItem* a = view.additem("a");
    QTreeWidgetItem* b = view.addnode(root, "b", 0, 3);
    // Only indices 0 to 3 have pictures; 9 lies past the end and -1 before the start.
    QTreeWidgetItem* none = view.addnode(root, "none", 9, -1);
    EXPECT_TRUE(none->icon(0).isNull()) << "an index without a picture shows none";

    view.selectitem(0);
    EXPECT_EQ(Shows(a), 2);
    EXPECT_EQ(Shows(b), 0);
    // Moving the selection changes two nodes: the one left goes back to its normal picture and the
    // new one takes its selected picture.
    view.selectitem(1);
    EXPECT_EQ(Shows(a), 1);
    EXPECT_EQ(Shows(b), 3);
    view.clearSelection();
    EXPECT_EQ(Shows(b), 0);

    view.selectitem(1);
    // The list is reversed, and the fixture's copy with it, since Shows looks keys up there. Index
    // 1 now means blue where it meant green, so a node that kept its old icon would be found at 2.
    std::vector<QIcon> swapped{images[3], images[2], images[1], images[0]};
    images = swapped;
    view.setimages(swapped);
    EXPECT_EQ(Shows(a), 1) << "new pictures under the same indices";
    EXPECT_EQ(Shows(b), 3);
}

} // namespace
} // namespace zimo
