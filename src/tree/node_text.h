#pragma once

#include "base/text_sink.h"
#include "tree/download_tree.h"

#include <QString>

// The one writer of a node's key and text, over any text sink: the window's
// model writes QStrings, the search and the report Latin-1 bytes. Each gives
// false when the sink refused a character (write again into a QStringSink).
//
//   key:  a download "Entry: 12"; its details the kind's prefix before it
//         ("URL Entry: 12"); a group its prefix and its part ("Date: 6/9/26")
//   text: the kind's label, then its field (and suffix)
namespace NodeText {

template <typename Sink> bool writeRecordText(Sink& sink, const RecordText& text)
{
    if (text.latin1View())
        return sink.append(text.latin1());
    if (text.utf16View())
        return sink.append(text.utf16());
    return sink.append(QStringView(text.toString())); // an upper-cased view
}

template <typename Sink> bool writeNumber(Sink& sink, qint64 number)
{
    // Two digits at a time, from the right.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char digits[24];
    char* const end = digits + sizeof digits;
    char* p = end;
    const bool negative = number < 0;
    quint64 v = negative ? quint64(0) - quint64(number) : quint64(number);
    while (v >= 100) {
        const std::size_t pair = std::size_t(v % 100) * 2;
        v /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (v >= 10) {
        *--p = kPairs[v * 2 + 1];
        *--p = kPairs[v * 2];
    } else {
        *--p = char('0' + v);
    }
    if (negative)
        *--p = '-';
    return sink.append(QLatin1StringView(p, end - p));
}

// The start text of the record as the order shows it.
template <typename Sink>
bool writeStarted(Sink& sink, LogStamp started, SortOrder order, const DisplayFormats& formats)
{
    using Part = DisplayFormats::Part;
    switch (order) {
    case SortOrder::SortByDate:
        return formats.part(sink, started, Part::TimeTrimmed);
    case SortOrder::SortByURL:
        return formats.part(sink, started, Part::LongDate) &&
               sink.append(QLatin1StringView(" / ")) &&
               formats.part(sink, started, Part::TimeAgain);
    case SortOrder::SortByLocal:
        return formats.part(sink, started, Part::ShortDateAgain) &&
               sink.append(QLatin1StringView(" / ")) &&
               formats.part(sink, started, Part::TimeAgain);
    case SortOrder::SortNone:
    case SortOrder::SortByName:
        break;
    }
    return formats.dateTime(sink, started);
}

// The label a node's text begins with ("URL: "), empty for most groups.
inline QLatin1StringView label(const DownloadTree& tree, int position)
{
    const NodeKindInfo& info = nodeKindInfo(tree.kind(position));
    return tree.order() == SortOrder::SortByDate ? info.labelByDate : info.label;
}

// The text a node's text ends with after its label, nothing following it,
// when that is a record's or a group's text as it is kept (a file name, URL,
// local path or folder); nullptr when the rest is written from values (dates,
// counts). The writer and the search both take these texts from here.
inline const RecordText* keptText(const DownloadTree& tree, int position)
{
    switch (nodeKindInfo(tree.kind(position)).field) {
    case NodeField::FileName:
        return &tree.record(position).fName;
    case NodeField::Url:
        return &tree.record(position).url;
    case NodeField::LocalPath:
        return &tree.record(position).localName;
    case NodeField::GroupPart:
        return tree.kind(position) == NodeKind::DateGroup ? nullptr : &tree.group(position).folder;
    default:
        return nullptr;
    }
}

template <typename Sink> bool writeText(Sink& sink, const DownloadTree& tree, int position)
{
    const NodeKindInfo& info = nodeKindInfo(tree.kind(position));
    const DisplayFormats& formats = tree.formats();
    if (info.kind == NodeKind::DateGroup)
        return formats.part(sink, tree.group(position).started, DisplayFormats::Part::LongDate);
    const QLatin1StringView label = NodeText::label(tree, position);
    if (!label.isEmpty() && !sink.append(label))
        return false;
    if (const RecordText* kept = keptText(tree, position))
        return writeRecordText(sink, *kept);
    const LogEntry& record = tree.record(position);
    bool written = true;
    switch (info.field) {
    case NodeField::Started:
        written = writeStarted(sink, record.started, tree.order(), formats);
        break;
    case NodeField::Restarts:
        written = writeNumber(sink, record.restarts);
        break;
    case NodeField::Mirrors:
        written = writeNumber(sink, record.mirrors);
        break;
    case NodeField::Resumes:
        written = writeNumber(sink, record.resumes);
        break;
    case NodeField::KBytes:
        written = formats.groupedDigits(sink, record.num);
        break;
    case NodeField::Finished:
        written = formats.dateTime(sink, record.finished);
        break;
    case NodeField::FileName:
    case NodeField::Url:
    case NodeField::LocalPath:
    case NodeField::GroupPart:
        break; // kept texts, written above
    }
    return written && (info.suffix.isEmpty() || sink.append(info.suffix));
}

template <typename Sink> bool writeKey(Sink& sink, const DownloadTree& tree, int position)
{
    const NodeKindInfo& info = nodeKindInfo(tree.kind(position));
    if (!sink.append(info.keyPrefix))
        return false;
    if (isGroup(info.kind)) {
        const DownloadTree::Group& group = tree.group(position);
        if (info.kind == NodeKind::DateGroup)
            return tree.formats().part(sink, group.started, DisplayFormats::Part::DateTrimmed);
        return writeRecordText(sink, group.folder);
    }
    return sink.append(QLatin1StringView("Entry: ")) &&
           writeNumber(sink, tree.recordNumber(position));
}

inline QString text(const DownloadTree& tree, int position)
{
    QString out;
    QStringSink sink(out);
    writeText(sink, tree, position);
    return out;
}

inline QString key(const DownloadTree& tree, int position)
{
    QString out;
    QStringSink sink(out);
    writeKey(sink, tree, position);
    return out;
}

} // namespace NodeText
