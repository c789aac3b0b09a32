#pragma once

#include "tree/download_tree.h"

#include <QAbstractItemModel>

#include <memory>

// The download tree as a Qt item model: one column, a node's text as its
// display text, its image (1-based index into the tree's image list), key
// and position as roles of their own. The model only reads the tree it is
// given; a new fill gives it a new tree.
class TreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ImageRole = Qt::UserRole + 1;    // int
    static constexpr int KeyRole = Qt::UserRole + 2;      // QString
    static constexpr int PositionRole = Qt::UserRole + 3; // int, order of addition

    explicit TreeModel(QObject* parent = nullptr);

    // Shows this tree (an empty one for nullptr); views are reset.
    void setTree(std::shared_ptr<const DownloadTree> tree);
    const DownloadTree& tree() const { return *tree_; }
    int nodeCount() const { return tree_->nodeCount(); }

    QModelIndex indexOfPosition(int position) const;
    int positionOf(const QModelIndex& index) const; // 0 for an invalid index

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;

private:
    std::shared_ptr<const DownloadTree> tree_;
};
