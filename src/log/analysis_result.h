#pragma once

#include "log/display_formats.h"
#include "log/statistics.h"
#include "records/log_entries.h"

#include <memory>

// What the analysis of one log gives: the records, the open downloads, the
// totals and the formats that show the records' dates. Made by LogAnalyzer on
// whichever thread runs it, then handed over whole and never changed, so the
// window, the tree and the report may read it from any thread.
struct AnalysisResult {
    std::unique_ptr<LogEntries> logEntries = std::make_unique<LogEntries>();
    std::unique_ptr<LogCurEntries> logCurEntries = std::make_unique<LogCurEntries>();
    Statistics statistics;
    // Whether the last line analysed had a 10-character date.
    bool wideDate = false;
    // Dated lines that could not be taken apart.
    qint64 skippedLines = 0;
    std::unique_ptr<const DisplayFormats> formats;
};
