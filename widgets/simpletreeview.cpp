// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/simpletreeview.h"

#include <QString>
#include <QTreeWidgetItemIterator>

namespace zimo {

namespace {

// Keeps two picture indices in each node's item data and sets the node's icon from one or the
// other, depending on whether it is selected. Qt's selection signal drives RefreshPictures, which
// swaps the icons of the node that last showed its selected picture and of the one selected now.
// Positions count the children of the first top-level item, so a root must exist before additem or
// selectitem can do anything.
constexpr int kImageRole = Qt::UserRole;
constexpr int kSelectedRole = Qt::UserRole + 1;

QTreeWidgetItem* MakeNode(const std::string& text, int imageindex, int selectedindex) {
    auto* node = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
    node->setData(0, kImageRole, imageindex);
    node->setData(0, kSelectedRole, selectedindex);
    return node;
}

// A null item gives -1, which Picture turns into an empty icon; an item without the role reads as
// 0.
int IndexData(const QTreeWidgetItem* item, int role) {
    return item != nullptr ? item->data(0, role).toInt() : -1;
}

} // namespace

tsimpletreeview::tsimpletreeview(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshPictures(); });
}

int tsimpletreeview::imageindex(const QTreeWidgetItem* item) {
    return IndexData(item, kImageRole);
}

int tsimpletreeview::selectedindex(const QTreeWidgetItem* item) {
    return IndexData(item, kSelectedRole);
}

QIcon tsimpletreeview::Picture(int index) const {
    // An index without a picture is allowed, so nodes can be added before setimages supplies the
    // icons.
    if (index < 0 || index >= static_cast<int>(images_.size())) {
        return QIcon();
    }
    return images_[static_cast<std::size_t>(index)];
}

void tsimpletreeview::setimages(std::vector<QIcon> images) {
    images_ = std::move(images);
    QTreeWidgetItem* selected = SelectedNode();
    // Items hold icons, not references into images_, so each node has to be given its new one.
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        QTreeWidgetItem* node = *it;
        node->setIcon(0, Picture(node == selected ? selectedindex(node) : imageindex(node)));
    }
}

QTreeWidgetItem* tsimpletreeview::setroot(const std::string& text, int imageindex,
                                          int selectedindex) {
    // This deletes the old nodes: pointers to them must not be used afterwards.
    clear();
    return addnode(nullptr, text, imageindex, selectedindex);
}

QTreeWidgetItem* tsimpletreeview::rootnode() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* tsimpletreeview::additem(const std::string& text, int imageindex) {
    QTreeWidgetItem* root = rootnode();
    if (root == nullptr) {
        return nullptr;
    }
    if (imageindex == -1) {
        return addnode(root, text, ParentImageIndex, ParentSelectedIndex);
    }
    return addnode(root, text, imageindex, imageindex);
}

QTreeWidgetItem* tsimpletreeview::addnode(QTreeWidgetItem* parent, const std::string& text,
                                          int imageindex, int selectedindex) {
    QTreeWidgetItem* node = MakeNode(text, imageindex, selectedindex);
    node->setIcon(0, Picture(imageindex));
    if (parent != nullptr) {
        parent->addChild(node);
        parent->setExpanded(true); // the list is the view's content, never folded away
    } else {
        addTopLevelItem(node);
    }
    return node;
}

void tsimpletreeview::clearitems() {
    if (QTreeWidgetItem* root = rootnode()) {
        // Detaching the children first means their deletion no longer alters the tree; the root
        // itself stays.
        qDeleteAll(root->takeChildren());
    }
    RefreshPictures();
}

void tsimpletreeview::selectitem(int position) {
    QTreeWidgetItem* root = rootnode();
    if (root == nullptr || position < 0 || position >= root->childCount()) {
        return;
    }
    setCurrentItem(root->child(position), 0, QItemSelectionModel::ClearAndSelect);
}

int tsimpletreeview::selecteditemindex() const {
    QTreeWidgetItem* root = rootnode();
    QTreeWidgetItem* node = SelectedNode();
    // The root itself and deeper nodes are selectable too, but have no position in the list.
    if (root == nullptr || node == nullptr || node->parent() != root) {
        return -1;
    }
    return root->indexOfChild(node);
}

QTreeWidgetItem* tsimpletreeview::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void tsimpletreeview::RefreshPictures() {
    QTreeWidgetItem* selected = SelectedNode();
    // The index turns invalid when its node is deleted, so a dead node is never touched. When the
    // selection goes from child 0 to child 2, child 0 gets its plain picture back and child 2
    // becomes the remembered one.
    QTreeWidgetItem* shown = shownselected_.isValid() ? itemFromIndex(shownselected_) : nullptr;
    if (shown == selected) {
        return;
    }
    if (shown != nullptr) {
        shown->setIcon(0, Picture(imageindex(shown)));
    }
    if (selected != nullptr) {
        selected->setIcon(0, Picture(selectedindex(selected)));
        shownselected_ = indexFromItem(selected);
    } else {
        shownselected_ = QPersistentModelIndex();
    }
}

} // namespace zimo
