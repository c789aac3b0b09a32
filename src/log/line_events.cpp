#include "log/line_events.h"

#include "log/kilobytes.h"
#include "log/line_views.h"
#include "log/log_lines.h"
#include "log/log_stamp_reader.h"
#include "log/text_decoding.h"
#include "records/folded_key.h"

#include <cmath>
#include <cstring>
#include <type_traits>

using namespace LineViews;

namespace {

const QLatin1StringView kAt("at: ");
const QLatin1StringView kGetRightSuffix(".GETRIGHT");
constexpr qsizetype kBlock = 64 * 1024;

// A byte count made whole, a half going to the even neighbour; whole counts,
// the usual ones, are whole already.
double wholeBytes(double bytes)
{
    return bytes == std::floor(bytes) ? bytes : roundHalfEven(bytes);
}

} // namespace

void LineEventChunk::clear()
{
    events.clear();
    texts_.clear();
    for (auto& block : blocks_)
        spare_.push_back(std::move(block));
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
}

char* LineEventChunk::room(qsizetype n)
{
    if (n > left_) {
        if (n > kBlock) {
            blocks_.emplace_back(new char[std::size_t(n)]);
            return blocks_.back().get(); // a block of its own; the open one stays open
        }
        if (!spare_.empty()) {
            blocks_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        } else {
            blocks_.emplace_back(new char[kBlock]);
        }
        next_ = blocks_.back().get();
        left_ = kBlock;
    }
    char* at = next_;
    next_ += n;
    left_ -= n;
    return at;
}

QStringView LineEventChunk::keep(QString text)
{
    texts_.push_back(std::move(text));
    return texts_.back();
}

LineParser::LineParser(const LogLines& lines, const QLocale& locale, LogStampReader& stamps)
    : lines_(lines), dateTest_(locale), wideDate_(dateTest_), stamps_(stamps)
{
}

void LineParser::parse(int first, int last, LineEventChunk& chunk)
{
    chunk.clear();
    chunk.firstLine = first;
    chunk.lastLine = last;
    for (int i = first; i <= last; ++i) {
        // Read beside the owner of the lines, who gives back earlier ones meanwhile.
        const QByteArrayView raw = lines_.kept(i);
        wide_ = wideDate_(raw);
        if (lines_.keptIsAscii(i)) {
            parseLine(QLatin1StringView(raw.data(), raw.size()), chunk);
        } else {
            // Decoded once and kept: the event's pieces point into it.
            parseLine(chunk.keep(decodeLogText(raw)), chunk);
        }
    }
}

template <typename View> LogStamp LineParser::stampOf(View line)
{
    const int w = wide_ ? 10 : 8;
    return stamps_.read(line.first(qMin<qsizetype>(w, line.size())), midOf(line, w + 1, 8));
}

// The file name a name text leads to: its last component, as SplitPath gives
// it (lower case). An ASCII name is looked up by its key, folded here; any
// other name is lowered here and folded by the builders.
template <typename View>
LinePiece LineParser::nameOf(View nameText, LineEvent& event, LineEventChunk& chunk)
{
    const View name = namePart(nameText);
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        char* folded = chunk.room(name.size());
        if (FoldedKey::foldAscii(name, folded, event.nameHash)) {
            event.nameKey = QLatin1StringView(folded, name.size());
            event.foldedKeys = true;
            return name;
        }
    }
    event.foldedKeys = false;
    return chunk.keep(name.toString().toLower());
}

template <typename View>
bool LineParser::fileLine(View line, LineEvent& event, LineEventChunk& chunk)
{
    const int pathStart = (wide_ ? 22 : 20) + 5;
    const qsizetype equals = find(line, '=', pathStart);
    if (pathStart > line.size() || equals < 0)
        return false;
    View localPath = trimSpaces(line.sliced(pathStart, equals - pathStart));
    if (endsWithIgnoringCase(localPath, kGetRightSuffix))
        localPath = localPath.first(localPath.size() - kGetRightSuffix.size());
    const View tail = trimSpaces(from(line, 20));
    const View url = trimSpaces(tail.sliced(find(tail, '=', 0) + 1));
    event.url = url;
    event.localPath = localPath;
    event.stamp = stampOf(line);

    const View name = namePart(url);
    if constexpr (std::is_same_v<View, QLatin1StringView>) {
        // An ASCII URL and name: both folded here, and the name lowered.
        char* urlKey = chunk.room(url.size());
        char* nameKey = chunk.room(name.size());
        char* lower = chunk.room(name.size());
        if (FoldedKey::foldAscii(url, urlKey, event.urlHash) &&
            FoldedKey::foldAscii(name, nameKey, event.nameHash)) {
            for (qsizetype i = 0; i < name.size(); ++i)
                lower[i] = Latin1Case::asciiLower(name.data()[i]);
            event.urlKey = QLatin1StringView(urlKey, url.size());
            event.nameKey = QLatin1StringView(nameKey, name.size());
            event.fileName = QLatin1StringView(lower, name.size());
            event.name = event.fileName;
            event.foldedKeys = true;
            return true;
        }
    }
    event.foldedKeys = false;
    event.fileName = chunk.keep(name.toString().toLower());
    event.name = event.fileName;
    return true;
}

// Classifies one line by its message's first words and takes it apart. View
// is the decoded text, or the bytes of a line whose characters are all ASCII:
// both read the same.
template <typename View> void LineParser::parseLine(View line, LineEventChunk& chunk)
{
    const int prefix = wide_ ? 22 : 20;
    if (line.size() < prefix) {
        // A dated line too short to carry a message cannot be taken apart.
        ++skipped_;
        return;
    }
    const View message = trimSpaces(line.sliced(prefix));
    if (message.isEmpty())
        return;
    // Every kind begins with one of four letters: most other messages stop here.
    const char16_t first = message[0].unicode();
    if (first != u'F' && first != u'R' && first != u'C' && first != u'(')
        return;

    LineEvent event;
    if (startsWith(message, "File: ")) {
        event.kind = LineEvent::Kind::File;
        if (!fileLine(line, event, chunk)) {
            ++skipped_;
            return;
        }
    } else if (startsWith(message, "Resumed:")) {
        const qsizetype at = find(message, kAt);
        const auto total =
            at < 0 ? std::nullopt : readByteCount(message.sliced(at + kAt.size() - 1));
        if (!total) {
            ++skipped_;
            return;
        }
        ++counts_.resumeCount;
        counts_.resumedKBytes = addKilobytes(counts_.resumedKBytes, wholeBytes(*total));
        event.kind = LineEvent::Kind::Resumed;
        View nameText = trimSpaces(from(line, prefix + 9));
        const qsizetype before = find(nameText, QLatin1StringView(" at:"));
        nameText = before < 0 ? View() : trimSpaces(nameText.first(before));
        event.name = nameOf(nameText, event, chunk);
        const qsizetype count = find(line, QLatin1StringView("at:"));
        if (count >= 0)
            event.bytes = readByteCount(line.sliced(count + 3));
    } else if (startsWith(message, "Could not resume (restarting from 0):") ||
               startsWith(message, "(Re)Started")) {
        ++counts_.restartCount;
        event.kind = find(line, QLatin1StringView("(Re)Started")) >= 0 ? LineEvent::Kind::Mirror
                                                                       : LineEvent::Kind::Restart;
        event.name = nameOf(trimSpaces(from(line, prefix + 22)), event, chunk);
    } else if (startsWith(message, "Finished downloading")) {
        ++counts_.finishCount;
        event.kind = LineEvent::Kind::Finished;
        event.name = nameOf(trimSpaces(from(line, prefix + 22)), event, chunk);
        event.stamp = stampOf(line);
    } else {
        return;
    }
    chunk.events.push_back(event);
}
