/*
 * Presents a shared, read-only DownloadTree as a one-column Qt item model. Each index stores its
 * node's position in its internal id. parent, rowCount and data turn an index back into that
 * position and ask the tree, with 0 standing for the invisible top level. setTree swaps trees
 * between begin and end reset so views drop their old indexes.
 */
#include "tree/tree_model.h"

#include "tree/node_text.h"

TreeModel::TreeModel(QObject* parent)
    : QAbstractItemModel(parent), tree_(std::make_shared<DownloadTree>())
{
}

void TreeModel::setTree(std::shared_ptr<const DownloadTree> tree)
{
    beginResetModel();
    // A null tree becomes an empty one, so tree_ is never null and every method may dereference
    // it.
    tree_ = tree ? std::move(tree) : std::make_shared<DownloadTree>();
    endResetModel();
}

QModelIndex TreeModel::indexOfPosition(int position) const
{
    if (position < 1 || position > tree_->nodeCount())
        return {};
    return createIndex(tree_->rowOf(position), 0, quintptr(position));
}

int TreeModel::positionOf(const QModelIndex& index) const
{
    // An index from another model also reads as the top level.
    return index.isValid() && index.model() == this ? int(index.internalId()) : 0;
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const DownloadTree::Children children = tree_->children(positionOf(parent));
    if (row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children[row]));
}

QModelIndex TreeModel::parent(const QModelIndex& child) const
{
    const int position = positionOf(child);
    // A parent position outside 1..nodeCount yields an invalid index, which is the top level.
    return position > 0 ? indexOfPosition(tree_->parentOf(position)) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return tree_->children(positionOf(parent)).size();
}

int TreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool TreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant TreeModel::data(const QModelIndex& index, int role) const
{
    const int position = positionOf(index);
    if (position == 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return NodeText::text(*tree_, position);
    case ImageRole:
        return tree_->image(position);
    case KeyRole:
        return NodeText::key(*tree_, position);
    case PositionRole:
        return position;
    default:
        return {};
    }
}
