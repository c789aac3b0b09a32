#include "tree/download_tree.h"

DownloadTree::Children DownloadTree::children(int position) const
{
    if (position == 0)
        return {roots_.data(), qint32(roots_.size())};
    const Node& n = node(position);
    if (n.kind == NodeKind::Download)
        return {qint32(position + 1), qint32(n.detailCount)}; // details follow their download
    if (isGroup(n.kind)) {
        const std::size_t g = std::size_t(n.ref);
        return {groupChildren_.data() + groupChildStart_[g],
                groupChildStart_[g + 1] - groupChildStart_[g]};
    }
    return {};
}

DownloadTree::Walk::Walk(const DownloadTree& tree) : tree_(tree)
{
    stack_.push_back({tree.children(0), 0});
}

bool DownloadTree::Walk::next(int& position, int& depth)
{
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next >= top.children.size()) {
            stack_.pop_back();
            continue;
        }
        lookAhead(top);
        position = top.children[top.next++];
        depth = int(stack_.size()) - 1;
        const Children children = tree_.children(position);
        if (!children.empty())
            stack_.push_back({children, 0});
        return true;
    }
    return false;
}

// Long lists (the roots, a group's downloads) are read in an order of their
// own: the node some way ahead is asked for first, and once it is in, a little
// nearer, its record, which the download's details read too.
void DownloadTree::Walk::lookAhead(const Frame& frame) const
{
    constexpr qint32 kNodeAhead = 16;
    constexpr qint32 kRecordAhead = 8;
    const qint32 count = frame.children.size();
    if (count < 64)
        return;
    if (frame.next + kNodeAhead < count)
        __builtin_prefetch(&tree_.node(frame.children[frame.next + kNodeAhead]));
    if (frame.next + kRecordAhead < count) {
        const Node& ahead = tree_.node(frame.children[frame.next + kRecordAhead]);
        if (ahead.kind == NodeKind::Download) {
            const char* record =
                reinterpret_cast<const char*>(tree_.records_[std::size_t(ahead.ref - 1)]);
            for (int line = 0; line < 4; ++line)
                __builtin_prefetch(record + 64 * line);
        }
    }
}
