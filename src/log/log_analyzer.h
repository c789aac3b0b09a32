#pragma once

#include "log/analysis_result.h"
#include "log/date_test.h"

#include <QLocale>

#include <functional>
#include <memory>

class LogLines;

// Walks the loaded lines in file order, recognises each message by its first
// words, hands it to its record builder and keeps the totals.
class LogAnalyzer {
public:
    // Called now and then with the 1-based number of the line the analysis
    // has reached, and with the last at the end; return false to stop.
    using Progress = std::function<bool(int line)>;

    // Dates are read in the log's own day/month order (else the locale's) and
    // shown in the locale's formats.
    LogAnalyzer(const QLocale& locale, DayMonthOrder logDateOrder);

    // Analyses the lines, giving their text back as it goes (the count stays):
    // nothing reads it afterwards. Gives nothing when the progress stopped it.
    std::unique_ptr<AnalysisResult> run(LogLines& lines, const Progress& progress = {}) const;

private:
    QLocale locale_;
    DayMonthOrder logDateOrder_;
};

// The " N lines could not be analysed" message.
QString skippedLinesMessage(qint64 count);
