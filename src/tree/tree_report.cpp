#include "tree/tree_report.h"

#include "base/byte_scan.h"
#include "tree/node_text.h"

#include <QIODevice>

#include <string>
#include <vector>

namespace {

// Written out whenever this much has gathered.
constexpr std::size_t kPiece = 1 << 20;

// Appends Latin-1 bytes as UTF-8; plain ASCII, the usual case, as it is.
void appendAsUtf8(const std::string& latin1, std::string& out)
{
    if (ByteScan::isAscii(latin1.data(), qsizetype(latin1.size()))) {
        out.append(latin1);
        return;
    }
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(char(0xC0 | (b >> 6)));
            out.push_back(char(0x80 | (b & 0x3F)));
        }
    }
}

class ReportWriter {
public:
    ReportWriter(const DownloadTree& tree, QIODevice& device) : tree_(tree), device_(device) {}

    bool line(int position, int depth)
    {
        const std::size_t start = lines_.size();
        lines_.append(std::size_t(depth) * 2, ' ');
        Latin1Sink sink(lines_);
        if (NodeText::writeKey(sink, tree_, position) && sink.append('\t') &&
            NodeText::writeText(sink, tree_, position)) {
            lines_.push_back('\n');
        } else {
            // A character beyond Latin-1: this line goes through QString.
            lines_.resize(start);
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
        appendAsUtf8(lines_, out_);
        lines_.clear();
    }

    const DownloadTree& tree_;
    QIODevice& device_;
    std::string lines_; // Latin-1, not yet in out_
    std::string out_;   // UTF-8
};

} // namespace

bool writeTreeReport(const DownloadTree& tree, QIODevice& device)
{
    ReportWriter writer(tree, device);
    // Depth first with a stack of its own: a deep tree must not exhaust the call stack.
    struct Frame {
        DownloadTree::Children children;
        qint32 next;
    };
    std::vector<Frame> stack{{tree.children(0), 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.children.size()) {
            stack.pop_back();
            continue;
        }
        const int node = top.children[top.next++];
        if (!writer.line(node, int(stack.size()) - 1))
            return false;
        const DownloadTree::Children children = tree.children(node);
        if (!children.empty())
            stack.push_back({children, 0});
    }
    return writer.flush();
}
