#pragma once

#include "log/analysis_result.h"
#include "tree/node_kinds.h"
#include "tree/sort_order.h"

#include <memory>
#include <vector>

// The download tree of one analysed log in one order, made whole by
// buildDownloadTree() and never changed after: for each node its parent, its
// children in display order, its kind and the record (or group) it shows.
// Nodes are numbered 1..nodeCount() in order of addition (their position),
// whatever order they show in: a group comes just before the first download
// of its group, a download just before its details.
//
// The tree keeps the analysis it was made from alive, so it can be read on
// any thread, and dropped on any, whatever becomes of the window.
class DownloadTree {
public:
    // A node's children in display order.
    class Children {
    public:
        Children() = default;
        Children(const qint32* list, qint32 count) : list_(list), count_(count) {}
        Children(qint32 first, qint32 count) : first_(first), count_(count) {}
        qint32 size() const { return count_; }
        bool empty() const { return count_ == 0; }
        qint32 operator[](qint32 row) const { return list_ ? list_[row] : first_ + row; }

    private:
        const qint32* list_ = nullptr; // nullptr: the positions first_, first_ + 1, ...
        qint32 first_ = 0;
        qint32 count_ = 0;
    };

    // What a group node shows: its URL or local folder, or for a date group the
    // start of the first record that made it (all its records share the date).
    struct Group {
        RecordText folder;
        LogStamp started;
    };

    // Visits the nodes in display order, depth first, each with its depth
    // (0 for a root). In the sorted orders that order jumps across the records
    // in memory: the walk asks for the downloads, their records and their
    // texts a little ahead of the one it gives, so they are in the cache when
    // they are read.
    class Walk {
    public:
        explicit Walk(const DownloadTree& tree);
        // Only the roots firstRoot..endRoot - 1 (in display order) and what
        // lies beneath them.
        Walk(const DownloadTree& tree, int firstRoot, int endRoot);
        // The next node; false at the end.
        bool next(int& position, int& depth);

    private:
        struct Frame {
            Children children;
            qint32 next;
        };
        void lookAhead() const;

        const DownloadTree& tree_;
        std::vector<Frame> stack_;  // of its own: a deep tree must not exhaust the call stack
        std::size_t downloads_ = 0; // shown before the next download to give
    };

    DownloadTree() = default; // empty

    int nodeCount() const { return int(nodes_.size()); }
    SortOrder order() const { return order_; }

    NodeKind kind(int position) const { return node(position).kind; }
    int parentOf(int position) const { return node(position).parent; } // 0 for a root
    int rowOf(int position) const { return rows_[std::size_t(position - 1)]; }
    // Position 0 stands for the roots.
    Children children(int position) const;
    int image(int position) const { return nodeKindInfo(kind(position)).image; }
    int rootCount() const { return int(roots_.size()); }
    // How many downloads show before the root at this row (rootCount() for all).
    int downloadsBefore(int rootRow) const { return rootFirstShown_[std::size_t(rootRow)]; }

    // The record a download or detail node shows, and its number.
    const LogEntry& record(int position) const
    {
        return *records_[std::size_t(node(position).ref - 1)];
    }
    int recordNumber(int position) const { return node(position).ref; }
    // What a group node shows.
    const Group& group(int position) const { return groups_[std::size_t(node(position).ref)]; }

    const DisplayFormats& formats() const { return *analysis_->formats; }

private:
    friend class DownloadTreeBuilder;

    struct Node {
        qint32 parent;
        qint32 ref; // the record number of a download or detail, the group number of a group
        NodeKind kind;
        quint8 detailCount; // of a download
    };
    const Node& node(int position) const { return nodes_[std::size_t(position - 1)]; }

    std::shared_ptr<const AnalysisResult> analysis_;
    SortOrder order_ = SortOrder::SortNone;
    std::vector<const LogEntry*> records_; // by record number - 1
    std::vector<Node> nodes_;              // by position - 1
    std::vector<qint32> rows_;             // by position - 1
    std::vector<Group> groups_;
    std::vector<qint32> roots_;             // in display order
    std::vector<qint32> groupChildStart_;   // by group number, into groupChildren_; one more
    std::vector<qint32> groupChildren_;     // the downloads of each group, in display order
    std::vector<qint32> downloadsShown_;    // all downloads, in display order
    std::vector<qint32> rootFirstShown_{0}; // by root row, into downloadsShown_; one more
};
