#include "tree/tree_report.h"

#include "base/byte_scan.h"
#include "tree/node_text.h"

#include <QIODevice>

#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The report is made in pieces of about this many downloads, two at a time:
// one here, the next on a thread of its own, and written out in order. A
// piece's text stays in the cache until it is written.
constexpr int kDownloadsPerPiece = 2048;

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

// Where a piece is made: its Latin-1 lines, then, unless they are plain
// ASCII, its UTF-8 text. The room is kept from piece to piece.
struct PieceText {
    Latin1Sink lines;
    std::string out;
    bool ascii = false; // the lines are the text: plain ASCII reads the same as UTF-8

    std::string_view text() const { return ascii ? lines.view() : std::string_view(out); }
};

// The lines of the roots firstRoot..endRoot - 1 and what lies beneath them.
void makePiece(const DownloadTree& tree, int firstRoot, int endRoot, PieceText& piece)
{
    Latin1Sink& lines = piece.lines;
    std::string& out = piece.out;
    lines.clear();
    out.clear();
    DownloadTree::Walk walk(tree, firstRoot, endRoot);
    int position = 0;
    int depth = 0;
    while (walk.next(position, depth)) {
        const std::size_t start = lines.size();
        static constexpr char kSpaces[] = "                                ";
        for (int indent = depth * 2; indent > 0; indent -= 32)
            lines.append(QLatin1StringView(kSpaces, qMin(indent, 32)));
        if (NodeText::writeKey(lines, tree, position) && lines.append('\t') &&
            NodeText::writeText(lines, tree, position)) {
            lines.append('\n');
            continue;
        }
        // A character beyond Latin-1: this line goes through QString.
        lines.truncate(start);
        appendAsUtf8(lines.view(), out);
        lines.clear();
        const QByteArray line =
            (QString(depth * 2, QLatin1Char(' ')) + NodeText::key(tree, position) +
             QLatin1Char('\t') + NodeText::text(tree, position) + QLatin1Char('\n'))
                .toUtf8();
        out.append(line.constData(), std::size_t(line.size()));
    }
    piece.ascii = out.empty() && ByteScan::findHigh(lines.data(), qsizetype(lines.size())) ==
                                     qsizetype(lines.size());
    if (!piece.ascii)
        appendAsUtf8(lines.view(), out);
}

} // namespace

bool writeTreeReport(const DownloadTree& tree, QIODevice& device)
{
    // Where each piece begins: a root row, the first whose downloads reach
    // the piece's share.
    std::vector<int> starts;
    const int roots = tree.rootCount();
    for (int root = 0; root < roots; ++root)
        if (starts.empty() ||
            tree.downloadsBefore(root) - tree.downloadsBefore(starts.back()) >= kDownloadsPerPiece)
            starts.push_back(root);
    starts.push_back(roots);

    const auto make = [&tree, &starts](std::size_t i, PieceText& piece) {
        makePiece(tree, starts[i], starts[i + 1], piece);
    };
    const auto write = [&device](const PieceText& piece) {
        const std::string_view text = piece.text();
        return text.empty() ||
               device.write(text.data(), qint64(text.size())) == qint64(text.size());
    };
    const std::size_t pieces = starts.size() - 1;
    PieceText here;
    PieceText there;
    for (std::size_t i = 0; i < pieces; i += 2) {
        std::future<void> next;
        if (i + 1 < pieces)
            next = std::async(std::launch::async, make, i + 1, std::ref(there));
        make(i, here);
        const bool written = write(here);
        if (next.valid())
            next.get();
        if (!written || (i + 1 < pieces && !write(there)))
            return false;
    }
    return true;
}
