#include "tree/download_tree_builder.h"

#include "base/hash_index.h"
#include "base/text_sink.h"
#include "tree/text_order.h"

#include <string>
#include <thread>

namespace {

// Below this many records a second thread costs more than it saves.
constexpr int kRecordsForTwoThreads = 20000;

// Finds the group of each record, making groups as their first records come:
// by the record's start date (the date text the tree shows, which a few days
// may share) or by its URL or local folder.
class GroupFinder {
public:
    GroupFinder(SortOrder order, const DisplayFormats& formats) : order_(order), formats_(formats)
    {
    }

    // The group number of a record, and whether it was made for this record.
    std::pair<int, bool> groupOf(const LogEntry& record, std::vector<DownloadTree::Group>& groups)
    {
        return order_ == SortOrder::SortByDate ? byDate(record, groups) : byFolder(record, groups);
    }

private:
    std::pair<int, bool> byDate(const LogEntry& record, std::vector<DownloadTree::Group>& groups)
    {
        const LogStamp started = record.started;
        // Records come in log order: the day of the last one, mostly.
        if (started.hasDate() && started.day == lastDay_ && lastGroup_ >= 0)
            return {lastGroup_, false};
        QString text;
        QStringSink sink(text);
        formats_.part(sink, started, DisplayFormats::Part::DateTrimmed);
        const quint32 hash = hashBytes(text.utf16(), std::size_t(text.size()) * 2);
        const qint64 found = index_.find(hash, [&](quint32 g) { return dateTexts_[g] == text; });
        std::pair<int, bool> result{int(found), false};
        if (found < 0) {
            result = {int(groups.size()), true};
            index_.insert(hash, quint32(groups.size()));
            dateTexts_.push_back(text);
            groups.push_back({RecordText(), started});
        }
        lastDay_ = started.hasDate() ? started.day : 0;
        lastGroup_ = result.first;
        return result;
    }

    std::pair<int, bool> byFolder(const LogEntry& record, std::vector<DownloadTree::Group>& groups)
    {
        const RecordText& whole = order_ == SortOrder::SortByURL ? record.url : record.localName;
        const RecordText folder = whole.mid(0, lastSeparator(whole) + 1);
        if (lastGroup_ >= 0 && sameText(folder, groups[std::size_t(lastGroup_)].folder))
            return {lastGroup_, false};
        const quint32 hash = hashOf(folder);
        const qint64 found =
            index_.find(hash, [&](quint32 g) { return sameText(folder, groups[g].folder); });
        std::pair<int, bool> result{int(found), false};
        if (found < 0) {
            result = {int(groups.size()), true};
            index_.insert(hash, quint32(groups.size()));
            groups.push_back({folder, LogStamp()});
        }
        lastGroup_ = result.first;
        return result;
    }

    // The last "/" or "\\" of a text, or -1.
    static qsizetype lastSeparator(const RecordText& t)
    {
        if (t.latin1View()) {
            const char* p = t.latin1().data();
            qsizetype at = t.size() - 1;
            while (at >= 0 && p[at] != '/' && p[at] != '\\')
                --at;
            return at;
        }
        qsizetype at = t.size() - 1;
        while (at >= 0 && t.at(at) != u'/' && t.at(at) != u'\\')
            --at;
        return at;
    }

    // Equal texts hash alike whichever way they are kept: a view of a wide text
    // may hold Latin-1 characters only, and hashes as their bytes do.
    quint32 hashOf(const RecordText& t)
    {
        if (t.latin1View())
            return hashBytes(t.latin1().data(), std::size_t(t.size()));
        scratch_.clear();
        if (scratch_.append(t.utf16()))
            return hashBytes(scratch_.data(), scratch_.size());
        return hashBytes(t.utf16().utf16(), std::size_t(t.size()) * 2);
    }

    static bool sameText(const RecordText& a, const RecordText& b)
    {
        if (a.size() != b.size())
            return false;
        if (a.isEmpty())
            return true; // an empty text may have no data at all, and memcmp wants some
        if (a.latin1View() && b.latin1View())
            return std::memcmp(a.latin1().data(), b.latin1().data(), std::size_t(a.size())) == 0;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i))
                return false;
        return true;
    }

    const SortOrder order_;
    const DisplayFormats& formats_;
    HashIndex index_;
    std::vector<QString> dateTexts_; // by group number, in the order by date
    Latin1Sink scratch_;
    qint32 lastDay_ = 0;
    int lastGroup_ = -1;
};

} // namespace

std::shared_ptr<const DownloadTree>
DownloadTreeBuilder::build(std::shared_ptr<const AnalysisResult> analysis, SortOrder order,
                           const Progress& progress)
{
    auto tree = std::make_shared<DownloadTree>();
    tree->order_ = order;
    if (!analysis)
        return tree;
    tree->analysis_ = analysis;
    const LogEntries& entries = *analysis->logEntries;

    auto& records = tree->records_;
    records.reserve(std::size_t(entries.count()));
    std::size_t nodes = 0;
    entries.forEach([&](const LogEntry& record) {
        records.push_back(&record);
        nodes += 1;
        for (const NodeKind kind : kDetailKinds)
            nodes += hasDetail(record, kind) ? 1 : 0;
    });
    const bool grouped = order == SortOrder::SortByDate || order == SortOrder::SortByURL ||
                         order == SortOrder::SortByLocal;
    const NodeKind groupKind = order == SortOrder::SortByDate  ? NodeKind::DateGroup
                               : order == SortOrder::SortByURL ? NodeKind::UrlGroup
                                                               : NodeKind::LocalGroup;
    auto& all = tree->nodes_;
    all.reserve(nodes + (grouped ? records.size() : 0));

    // The downloads by file name, sorted on a thread of their own while the
    // nodes are made here: the sort reads nothing but the records. The folder
    // groups take their downloads from all over the log: sorted once for all,
    // the records are read in the order they lie in memory, where sorting each
    // group would seek every record out on its own. A date group's downloads
    // lie together: sorted group by group. Equal names stay in order of
    // addition either way.
    const int count = int(records.size());
    const bool sortEachGroup = order == SortOrder::SortByDate;
    std::vector<qint32> dealt(records.size()); // record numbers, in the order dealt out
    for (int number = 1; number <= count; ++number)
        dealt[std::size_t(number - 1)] = number;
    const auto sortByName = [&dealt, &records] {
        TextSorter().sort(std::span<qint32>(dealt), [&](qint32 number) -> const RecordText& {
            return records[std::size_t(number - 1)]->fName;
        });
    };
    std::jthread nameSort; // joined on every way out
    if ((grouped && !sortEachGroup) || order == SortOrder::SortByName) {
        if (count >= kRecordsForTwoThreads)
            nameSort = std::jthread(sortByName);
        else
            sortByName();
    }

    // The nodes in order of addition; each group's downloads noted by group.
    GroupFinder groups(order, *analysis->formats);
    std::vector<qint32> groupOfDownload; // by record number - 1
    std::vector<qint32> groupNode;       // by group number: its position
    std::vector<qint32> downloadNode;    // by record number - 1: its position
    downloadNode.reserve(records.size());
    if (grouped)
        groupOfDownload.reserve(records.size());
    for (int number = 1; number <= count; ++number) {
        if (progress && !progress(number))
            return nullptr;
        const LogEntry& record = *records[std::size_t(number - 1)];
        qint32 parent = 0;
        if (grouped) {
            const auto [group, made] = groups.groupOf(record, tree->groups_);
            if (made) {
                all.push_back({0, group, groupKind, 0});
                groupNode.push_back(qint32(all.size()));
                tree->roots_.push_back(qint32(all.size()));
            }
            parent = groupNode[std::size_t(group)];
            groupOfDownload.push_back(group);
        }
        all.push_back({parent, number, NodeKind::Download, 0});
        const qint32 download = qint32(all.size());
        downloadNode.push_back(download);
        if (!grouped)
            tree->roots_.push_back(download);
        quint8 details = 0;
        for (const NodeKind kind : kDetailKinds) {
            if (hasDetail(record, kind)) {
                all.push_back({download, number, kind, 0});
                ++details;
            }
        }
        all[std::size_t(download - 1)].detailCount = details;
    }

    // The groups by their folders, while the names may still be sorting; by
    // group number, in the order they were made, which reads the groups where
    // they lie.
    if (order == SortOrder::SortByURL || order == SortOrder::SortByLocal) {
        std::vector<qint32> byFolder(tree->groups_.size());
        for (std::size_t g = 0; g < byFolder.size(); ++g)
            byFolder[g] = qint32(g);
        TextSorter().sort(std::span<qint32>(byFolder), [&](qint32 g) -> const RecordText& {
            return tree->groups_[std::size_t(g)].folder;
        });
        for (std::size_t i = 0; i < byFolder.size(); ++i)
            tree->roots_[i] = groupNode[std::size_t(byFolder[i])];
    }
    if (nameSort.joinable())
        nameSort.join();

    // Each group's downloads, dealt out to their groups.
    if (grouped) {
        auto& start = tree->groupChildStart_;
        start.assign(tree->groups_.size() + 1, 0);
        for (const qint32 g : groupOfDownload)
            ++start[std::size_t(g) + 1];
        for (std::size_t g = 1; g < start.size(); ++g)
            start[g] += start[g - 1];
        std::vector<qint32> next(start.begin(), start.end() - 1);
        tree->groupChildren_.resize(groupOfDownload.size());
        for (const qint32 number : dealt)
            tree->groupChildren_[std::size_t(
                next[std::size_t(groupOfDownload[std::size_t(number - 1)])]++)] =
                downloadNode[std::size_t(number - 1)];
        if (sortEachGroup) {
            const auto fileName = [&](qint32 position) -> const RecordText& {
                return tree->record(position).fName;
            };
            TextSorter sorter;
            for (std::size_t g = 0; g + 1 < start.size(); ++g)
                if (start[g + 1] - start[g] > 1)
                    sorter.sort(std::span<qint32>(tree->groupChildren_.data() + start[g],
                                                  std::size_t(start[g + 1] - start[g])),
                                fileName);
        }
    }
    // The roots by their texts: the file names of the downloads (dealt out
    // above), the folders of the groups (dates stay in the order they first
    // occur).
    if (order == SortOrder::SortByName)
        for (std::size_t i = 0; i < dealt.size(); ++i)
            tree->roots_[i] = downloadNode[std::size_t(dealt[i] - 1)];

    // The downloads in display order, for a walk to look ahead in.
    auto& shown = tree->downloadsShown_;
    shown.reserve(records.size());
    tree->rootFirstShown_.clear();
    tree->rootFirstShown_.reserve(tree->roots_.size() + 1);
    for (const qint32 root : tree->roots_) {
        tree->rootFirstShown_.push_back(qint32(shown.size()));
        if (!grouped) {
            shown.push_back(root);
            continue;
        }
        const std::size_t g = std::size_t(tree->node(root).ref);
        shown.insert(shown.end(), tree->groupChildren_.begin() + tree->groupChildStart_[g],
                     tree->groupChildren_.begin() + tree->groupChildStart_[g + 1]);
    }
    tree->rootFirstShown_.push_back(qint32(shown.size()));

    // Rows in display order.
    auto& rows = tree->rows_;
    rows.resize(all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        const qint32 parent = all[p].parent;
        if (parent > 0 && all[std::size_t(parent - 1)].kind == NodeKind::Download)
            rows[p] = qint32(p + 1) - parent - 1;
    }
    const auto number = [&rows](const std::vector<qint32>& list, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            rows[std::size_t(list[i] - 1)] = qint32(i - from);
    };
    number(tree->roots_, 0, tree->roots_.size());
    for (std::size_t g = 0; g + 1 < tree->groupChildStart_.size(); ++g)
        number(tree->groupChildren_, std::size_t(tree->groupChildStart_[g]),
               std::size_t(tree->groupChildStart_[g + 1]));
    return tree;
}
