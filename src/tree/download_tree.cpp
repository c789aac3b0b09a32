/*
 * Answers the child lists of the tree's nodes and walks them in display order without recursion.
 * Each kind of parent keeps its children in its own shape: the roots in a list, the details as the
 * run of positions after their download, and a group as a slice of groupChildren_. Walk keeps an
 * explicit stack of Children frames and counts the downloads it has given, which indexes
 * downloadsShown_. From that index, lookAhead() prefetches the node, the record and the texts of
 * downloads still to come.
 */
#include "tree/download_tree.h"

DownloadTree::Children DownloadTree::children(int position) const
{
    if (position == 0)
        return {roots_.data(), qint32(roots_.size())};
    const Node& n = node(position);
    // Example: a download at position 5 with 3 details has the children 6, 7 and 8.
    if (n.kind == NodeKind::Download)
        return {qint32(position + 1), qint32(n.detailCount)}; // details follow their download
    if (isGroup(n.kind)) {
        const std::size_t g = std::size_t(n.ref);
        // groupChildStart_ holds one more entry than there are groups, so the next entry ends the
        // slice. Example: with start[2] = 4 and start[3] = 7, group 2 has 3 children.
        return {groupChildren_.data() + groupChildStart_[g],
                groupChildStart_[g + 1] - groupChildStart_[g]};
    }
    // Details have no children.
    return {};
}

DownloadTree::Walk::Walk(const DownloadTree& tree) : Walk(tree, 0, tree.rootCount()) {}

DownloadTree::Walk::Walk(const DownloadTree& tree, int firstRoot, int endRoot)
    : tree_(tree), downloads_(std::size_t(tree.downloadsBefore(firstRoot)))
{
    // An empty range pushes nothing, and next() then returns false at once.
    if (firstRoot < endRoot)
        stack_.push_back({Children(tree.roots_.data() + firstRoot, endRoot - firstRoot), 0});
}

bool DownloadTree::Walk::next(int& position, int& depth)
{
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (top.next >= top.children.size()) {
            stack_.pop_back();
            continue;
        }
        position = top.children[top.next++];
        // The depth counts the frames below the current one, so a root has depth 0.
        depth = int(stack_.size()) - 1;
        const Children children = tree_.children(position);
        if (tree_.kind(position) == NodeKind::Download) {
            // Called before the count is raised, so downloads_ is still the index of this download
            // in downloadsShown_, and the targets lie 16, 8 and 4 past it.
            lookAhead();
            ++downloads_;
        }
        // The children are pushed after the node is given, which makes the order depth first with
        // each parent before its children.
        if (!children.empty())
            stack_.push_back({children, 0});
        return true;
    }
    return false;
}

// Asks for the download some way ahead first, and once it is in, a little
// nearer, its record, and nearer still the texts of the record, which its
// details read too.
void DownloadTree::Walk::lookAhead() const
{
    constexpr std::size_t kNodeAhead = 16;
    constexpr std::size_t kRecordAhead = 8;
    constexpr std::size_t kTextsAhead = 4;
    const std::vector<qint32>& shown = tree_.downloadsShown_;
    const auto recordAt = [&](std::size_t i) -> const LogEntry& {
        // A record number starts at 1, so the record sits at ref - 1.
        return *tree_.records_[std::size_t(tree_.node(shown[i]).ref - 1)];
    };
    if (downloads_ + kNodeAhead < shown.size())
        __builtin_prefetch(&tree_.node(shown[downloads_ + kNodeAhead]));
    if (downloads_ + kRecordAhead < shown.size()) {
        const char* record = reinterpret_cast<const char*>(&recordAt(downloads_ + kRecordAhead));
        // Touches the record every 64 bytes across its whole size. Example: if LogEntry were 150
        // bytes, this would prefetch offsets 0, 64 and 128.
        for (std::size_t line = 0; line * 64 < sizeof(LogEntry); ++line)
            __builtin_prefetch(record + 64 * line);
    }
    if (downloads_ + kTextsAhead < shown.size()) {
        const LogEntry& record = recordAt(downloads_ + kTextsAhead);
        __builtin_prefetch(record.fName.rawLatin1());
        __builtin_prefetch(record.url.rawLatin1());
        __builtin_prefetch(record.localName.rawLatin1());
    }
}
