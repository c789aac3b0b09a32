#pragma once

#include "log/analysis_result.h"
#include "log/date_test.h"
#include "log/log_lines.h"
#include "log/log_loader.h"

#include <QString>

#include <memory>

class PathResolver;

// The state of the loaded log, shared by the window and tavrin-report: the
// loaded log (its accepted lines, what was loaded from where), written only
// by loadLogFile(), and the result of its analysis, written only by
// setAnalysis().
class LogSession {
public:
    // What a load asks the user to be told.
    struct LoadOutcome {
        enum class Message { None, BadRecords, FileError, NoDatedLines };
        Message message = Message::None;
        qint64 badRecords = 0;
        bool hasLines = false;
        // What the message box adds below its text: the path and the cause.
        QString detail;
        LogLoadResult::Problem problem = LogLoadResult::Problem::None;
        QString systemError;
    };

    explicit LogSession(const PathResolver& resolver, const QLocale& locale = QLocale::system());

    // The record side of resetting before a load: no analysis, so no records
    // and counters at 0.
    void resetRecords();

    // Reads the log at the stored path (resolved for this machine) into logLines
    // and updates the loaded-log texts as far as the load got. Call resetRecords()
    // (with the window's own reset) first. progress, when given, is told how the
    // reading goes.
    //
    // loadedLogPath and loadedLogStamp always name the same file: a load that
    // read the file (with or without lines) takes both from it, one that could
    // not read it keeps both. A load that keeps no line leaves no log loaded,
    // so the first and last log dates are emptied.
    LoadOutcome loadLogFile(const QString& storedPath, const LoadProgress& progress = {});

    const DateTest& dateTest() const { return dateTest_; }
    const PathResolver& resolver() const { return resolver_; }

    // The number of accepted lines of the loaded log; it stays when the lines
    // are taken for the analysis.
    int lineCount() const { return lineCount_; }
    // The accepted lines, for the analysis to read and give back as it goes.
    LogLines takeLines();

    // The loaded log's analysis, once it has been made; nothing before.
    const std::shared_ptr<const AnalysisResult>& analysis() const { return analysis_; }
    void setAnalysis(std::shared_ptr<const AnalysisResult> analysis);
    // The analysis's totals, or all 0 without one.
    const Statistics& statistics() const;

    QString loadedLogPath;  // as stored (what the file row shows)
    QString loadedLogStamp; // last-modified text of the file taken at loading
    QString firstLogDate;
    QString lastLogDate;
    QString defaultLogPath;
    // How the loaded log's dates are read: in the day/month order they settle
    // among themselves, else the locale's. Give it to the Formats that format them.
    DayMonthOrder logDateOrder = DayMonthOrder::Locale;

private:
    const PathResolver& resolver_;
    DateTest dateTest_;
    LogLines logLines_;
    int lineCount_ = 0;
    std::shared_ptr<const AnalysisResult> analysis_;
};
