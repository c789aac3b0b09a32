#pragma once

#include "records/folded_key.h"

struct AnalysisResult;
struct LineEvent;
struct LogEntry;

// Build and update download records from the events of single log lines, in
// log order: a file line makes a record and opens its file name; resumed,
// start and finished lines update the open record of the file they name, and
// a finished line closes the name again.
class RecordBuilders {
public:
    explicit RecordBuilders(AnalysisResult& result);

    void apply(const LineEvent& event);

private:
    void fileLine(const LineEvent& event);
    void resumedLine(const LineEvent& event);
    void startLine(const LineEvent& event, bool mirror);
    void finishedLine(const LineEvent& event);
    static FoldedKey nameKey(const LineEvent& event);
    // The record that the event's file name leads to, or nullptr.
    LogEntry* openRecordFor(const LineEvent& event);

    AnalysisResult& result_;
};
