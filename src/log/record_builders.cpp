#include "log/record_builders.h"

#include "base/latin1_case.h"
#include "log/analysis_result.h"
#include "log/kilobytes.h"
#include "log/line_views.h"
#include "log/log_stamp_reader.h"

#include <optional>
#include <type_traits>

using namespace LineViews;

namespace {

const QLatin1StringView kGetRightSuffix(".GETRIGHT");

// A file name as SplitPath gives it: lower case. ASCII names are lowered into
// the buffer; other names as QString::toLower() does.
QLatin1StringView lowerName(QLatin1StringView name, std::string& buffer)
{
    buffer.assign(name.data(), std::size_t(name.size()));
    for (char& c : buffer)
        c = Latin1Case::asciiLower(c);
    return QLatin1StringView(buffer.data(), qsizetype(buffer.size()));
}

QString lowerName(QStringView name, std::string&)
{
    return name.toString().toLower();
}

// A file name to look up: keys are compared upper-cased, and an ASCII name
// upper-cases alike whether lowered first or not; any other name is lowered
// first, as SplitPath gives it.
QLatin1StringView lookupName(QLatin1StringView name, std::string&)
{
    return name;
}

QString lookupName(QStringView name, std::string&)
{
    return name.toString().toLower();
}

} // namespace

RecordBuilders::RecordBuilders(AnalysisResult& result, LogStampReader& stamps)
    : result_(result), stamps_(stamps)
{
}

int RecordBuilders::dateWidth() const
{
    return result_.wideDate ? 10 : 8;
}

int RecordBuilders::prefixWidth() const
{
    return dateWidth() + 12;
}

template <typename View> LogStamp RecordBuilders::stampOf(View line)
{
    const int w = dateWidth();
    return stamps_.read(line.first(qMin<qsizetype>(w, line.size())), midOf(line, w + 1, 8));
}

template <typename View> LogEntry* RecordBuilders::openRecordFor(View nameText)
{
    const auto name = lookupName(namePart(nameText), name_);
    const LogKeys* open = result_.logCurEntries->find(name);
    if (!open)
        return nullptr;
    return result_.logEntries->itemFor(*open);
}

template <typename View> bool RecordBuilders::fileLine(View line)
{
    const int pathStart = prefixWidth() + 5;
    const qsizetype equals = find(line, '=', pathStart);
    if (pathStart > line.size() || equals < 0)
        return false;
    View localPath = trimSpaces(line.sliced(pathStart, equals - pathStart));
    if (endsWithIgnoringCase(localPath, kGetRightSuffix))
        localPath = localPath.first(localPath.size() - kGetRightSuffix.size());

    const View tail = trimSpaces(from(line, 20));
    const qsizetype urlEquals = find(tail, '=', 0);
    const View url = trimSpaces(tail.sliced(urlEquals + 1));
    std::optional<FoldedKey> urlKey;
    if constexpr (std::is_same_v<View, QLatin1StringView>)
        urlKey.emplace(url);
    const auto fileName = lowerName(namePart(url), name_);
    const FoldedKey nameKey(fileName);

    result_.logCurEntries->removeIfPresent(nameKey);
    ++result_.statistics.fileCount;

    // A record made for a URL seen before starts with its own count of
    // kilobytes; the earlier record loses its key.
    const LogStamp started = stampOf(line);
    LogEntry* entry;
    if constexpr (std::is_same_v<View, QLatin1StringView>)
        entry = result_.logEntries->addDownload(url, *urlKey, fileName, localPath, started);
    else
        entry = result_.logEntries->addDownload(url, fileName, localPath, started);
    if (entry && !fileName.isEmpty())
        result_.logCurEntries->addFor(entry, *result_.logEntries, nameKey);
    return true;
}

template <typename View> void RecordBuilders::resumedLine(View line)
{
    View nameText = trimSpaces(from(line, prefixWidth() + 9));
    const qsizetype at = find(nameText, QLatin1StringView(" at:"));
    nameText = at < 0 ? View() : trimSpaces(nameText.first(at));
    LogEntry* entry = openRecordFor(nameText);
    if (!entry)
        return;
    ++entry->resumes;
    const qsizetype count = find(line, QLatin1StringView("at:"));
    if (count < 0)
        return;
    if (const auto bytes = readByteCount(line.sliced(count + 3)))
        entry->num = addKilobytes(entry->num, *bytes);
}

template <typename View> void RecordBuilders::startLine(View line)
{
    LogEntry* entry = openRecordFor(trimSpaces(from(line, prefixWidth() + 22)));
    if (!entry)
        return;
    if (find(line, QLatin1StringView("(Re)Started")) >= 0)
        ++entry->mirrors;
    else
        ++entry->restarts;
}

template <typename View> void RecordBuilders::finishedLine(View line)
{
    const FoldedKey name(lookupName(namePart(trimSpaces(from(line, prefixWidth() + 22))), name_));
    const LogKeys* open = result_.logCurEntries->find(name);
    if (!open)
        return;
    if (LogEntry* entry = result_.logEntries->itemFor(*open))
        entry->finished = stampOf(line);
    result_.logCurEntries->removeIfPresent(name);
}

bool RecordBuilders::handleFileLine(const QString& line)
{
    return fileLine(QStringView(line));
}

void RecordBuilders::handleResumedLine(const QString& line)
{
    resumedLine(QStringView(line));
}

void RecordBuilders::handleStartLine(const QString& line)
{
    startLine(QStringView(line));
}

void RecordBuilders::handleFinishedLine(const QString& line)
{
    finishedLine(QStringView(line));
}

bool RecordBuilders::handleFileLine(QLatin1StringView line)
{
    return fileLine(line);
}

void RecordBuilders::handleResumedLine(QLatin1StringView line)
{
    resumedLine(line);
}

void RecordBuilders::handleStartLine(QLatin1StringView line)
{
    startLine(line);
}

void RecordBuilders::handleFinishedLine(QLatin1StringView line)
{
    finishedLine(line);
}
