#include "tree/tree_report.h"

#include "base/byte_scan.h"
#include "tree/node_text.h"

#include <QIODevice>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Written out whenever this much has gathered.
constexpr std::size_t kPiece = 1 << 20;

// Appends Latin-1 bytes as UTF-8: the runs of plain ASCII, the usual case, as
// they are, each byte beyond ASCII as two.
void appendAsUtf8(std::string_view latin1, std::string& out)
{
    const char* p = latin1.data();
    const char* const end = p + latin1.size();
    while (p < end) {
        const qsizetype run = ByteScan::findHigh(p, end - p);
        out.append(p, std::size_t(run));
        p += run;
        if (p < end) {
            const auto b = static_cast<unsigned char>(*p++);
            out.push_back(char(0xC0 | (b >> 6)));
            out.push_back(char(0x80 | (b & 0x3F)));
        }
    }
}

class ReportWriter {
public:
    ReportWriter(const DownloadTree& tree, QIODevice& device) : tree_(tree), device_(device)
    {
        lines_.reserve(kPiece + 4096);
        out_.reserve(kPiece * 2 + 8192);
    }

    bool line(int position, int depth)
    {
        const std::size_t start = lines_.size();
        static constexpr char kSpaces[] = "                                ";
        for (int indent = depth * 2; indent > 0; indent -= 32)
            lines_.append(QLatin1StringView(kSpaces, qMin(indent, 32)));
        if (NodeText::writeKey(lines_, tree_, position) && lines_.append('\t') &&
            NodeText::writeText(lines_, tree_, position)) {
            lines_.append('\n');
        } else {
            // A character beyond Latin-1: this line goes through QString.
            lines_.truncate(start);
            gather();
            const QByteArray line =
                (QString(depth * 2, QLatin1Char(' ')) + NodeText::key(tree_, position) +
                 QLatin1Char('\t') + NodeText::text(tree_, position) + QLatin1Char('\n'))
                    .toUtf8();
            out_.append(line.constData(), std::size_t(line.size()));
        }
        return lines_.size() + out_.size() < kPiece || flush();
    }

    bool flush()
    {
        gather();
        const bool written =
            out_.empty() || device_.write(out_.data(), qint64(out_.size())) == qint64(out_.size());
        out_.clear();
        return written;
    }

private:
    void gather()
    {
        appendAsUtf8(lines_.view(), out_);
        lines_.clear();
    }

    const DownloadTree& tree_;
    QIODevice& device_;
    Latin1Sink lines_; // Latin-1, not yet in out_
    std::string out_;  // UTF-8
};

} // namespace

bool writeTreeReport(const DownloadTree& tree, QIODevice& device)
{
    ReportWriter writer(tree, device);
    DownloadTree::Walk walk(tree);
    int node = 0;
    int depth = 0;
    while (walk.next(node, depth))
        if (!writer.line(node, depth))
            return false;
    return writer.flush();
}
