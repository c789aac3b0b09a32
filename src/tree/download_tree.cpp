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
