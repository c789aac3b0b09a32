/*
 * Applies per-line events to an AnalysisResult in log order, dispatching each event by its kind.
 * result_.logCurEntries maps a case-folded file name to the record open for it, and
 * result_.logEntries holds the records. A file line adds a record and opens its name; resumed and
 * start lines change the open record's counters; a finished line stamps the record and closes the
 * name. Events whose name has no open record are skipped.
 */
#include "log/record_builders.h"

#include "log/analysis_result.h"
#include "log/kilobytes.h"
#include "log/line_events.h"

RecordBuilders::RecordBuilders(AnalysisResult& result) : result_(result) {}

void RecordBuilders::apply(const LineEvent& event)
{
    switch (event.kind) {
    case LineEvent::Kind::File:
        fileLine(event);
        break;
    case LineEvent::Kind::Resumed:
        resumedLine(event);
        break;
    case LineEvent::Kind::Restart:
        startLine(event, false);
        break;
    case LineEvent::Kind::Mirror:
        startLine(event, true);
        break;
    case LineEvent::Kind::Finished:
        finishedLine(event);
        break;
    }
}

FoldedKey RecordBuilders::nameKey(const LineEvent& event)
{
    // When the line's name was already folded and hashed (foldedKeys), the key is built from those
    // bytes without folding again; otherwise it is folded here.
    return event.foldedKeys ? FoldedKey::ofFoldedAscii(event.nameKey, event.nameHash)
                            : FoldedKey(event.name.any());
}

LogEntry* RecordBuilders::openRecordFor(const LineEvent& event)
{
    const LogKeys* open = result_.logCurEntries->find(nameKey(event));
    // An open key still goes through itemFor to reach its record, and callers check the result for
    // nullptr.
    return open ? result_.logEntries->itemFor(*open) : nullptr;
}

void RecordBuilders::fileLine(const LineEvent& event)
{
    const FoldedKey name = nameKey(event);
    // A new file line closes any record still open under the same name, so later lines update only
    // the newest record.
    result_.logCurEntries->removeIfPresent(name);
    // The file is counted even when addDownload returns no record.
    ++result_.statistics.fileCount;

    // A record made for a URL seen before starts with its own count of
    // kilobytes; the earlier record loses its key.
    LogEntry* entry;
    if (event.foldedKeys)
        entry = result_.logEntries->addDownload(
            event.url.latin1(), FoldedKey::ofFoldedAscii(event.urlKey, event.urlHash),
            event.fileName.latin1(), event.localPath.latin1(), event.stamp);
    else
        entry = result_.logEntries->addDownload(event.url.any(), event.fileName.any(),
                                                event.localPath.any(), event.stamp);
    // The name is opened only for a record that exists and has a non-empty file name; otherwise
    // later resumed, start and finished lines for it find nothing and are skipped.
    if (entry && !event.fileName.isEmpty())
        result_.logCurEntries->addFor(entry, *result_.logEntries, name);
}

void RecordBuilders::resumedLine(const LineEvent& event)
{
    LogEntry* entry = openRecordFor(event);
    if (!entry)
        return;
    ++entry->resumes;
    // The resume is counted even without a byte count; kilobytes are added only when the line
    // gives one.
    if (event.bytes)
        entry->num = addKilobytes(entry->num, *event.bytes);
}

void RecordBuilders::startLine(const LineEvent& event, bool mirror)
{
    LogEntry* entry = openRecordFor(event);
    if (!entry)
        return;
    // Mirror and restart events share the lookup and differ only in which counter they raise.
    if (mirror)
        ++entry->mirrors;
    else
        ++entry->restarts;
}

void RecordBuilders::finishedLine(const LineEvent& event)
{
    const FoldedKey name = nameKey(event);
    const LogKeys* open = result_.logCurEntries->find(name);
    if (!open)
        return;
    if (LogEntry* entry = result_.logEntries->itemFor(*open))
        entry->finished = event.stamp;
    // The name is closed even when itemFor found no record, so later lines for that name no longer
    // reach this key.
    result_.logCurEntries->removeIfPresent(name);
}
