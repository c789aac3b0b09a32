/*
 * Holds the state of one loaded log. loadLogFile resolves the stored path and passes the read to
 * the free loader. It then copies the loader's result into the public texts and the private line
 * list, as far as the load status allows. The accepted lines stay in logLines_ until takeLines
 * moves them out for the analysis, while lineCount_ keeps their number. The analysis arrives later
 * through setAnalysis and is dropped by resetRecords; statistics reads it, or falls back to a
 * default Statistics.
 */
#include "log/log_session.h"

#include "log/log_loader.h"
#include "log/messages.h"
#include "platform/path_resolver.h"

LogSession::LogSession(const PathResolver& resolver, const QLocale& locale)
    : resolver_(resolver), dateTest_(locale)
{
}

void LogSession::resetRecords()
{
    analysis_.reset();
}

void LogSession::setAnalysis(std::shared_ptr<const AnalysisResult> analysis)
{
    analysis_ = std::move(analysis);
}

const Statistics& LogSession::statistics() const
{
    // A function-local static outlives every call, so the reference returned stays valid even when
    // no analysis is set.
    static const Statistics none;
    return analysis_ ? analysis_->statistics : none;
}

LogLines LogSession::takeLines()
{
    // Leaves logLines_ moved-from but does not touch lineCount_, so lineCount() still reports the
    // loaded number after the lines are taken.
    return std::move(logLines_);
}

LogSession::LoadOutcome LogSession::loadLogFile(const QString& storedPath,
                                                const LoadProgress& progress)
{
    // The lines and count are cleared before the read, so every early return below leaves no lines
    // from an earlier load.
    logLines_ = LogLines();
    lineCount_ = 0;
    const QString localPath = resolver_.resolve(storedPath);
    // The leading :: calls the free loader function, not this member of the same name.
    LogLoadResult result = ::loadLogFile(localPath, dateTest_, progress);

    LoadOutcome outcome;
    outcome.problem = result.problem;
    outcome.systemError = result.systemError;
    switch (result.status) {
    case LogLoadResult::Status::Abandoned:
        // An abandoned load returns with message None and changes neither the path, the stamp nor
        // the dates.
        return outcome;
    case LogLoadResult::Status::CannotOpen:
    case LogLoadResult::Status::ReadFailed:
        // A read that failed part-way is reported like an unreadable path rather
        // than leaving an empty tree without a cause.
        firstLogDate.clear();
        lastLogDate.clear();
        outcome.message = LoadOutcome::Message::FileError;
        outcome.detail = Messages::aboutLog(
            storedPath, localPath, Messages::problemText(result.problem, result.systemError));
        return outcome;
    case LogLoadResult::Status::NoLines:
        // An empty or undated file was still read, so it gives both path and stamp, while the
        // dates are emptied because no line was kept.
        loadedLogPath = storedPath;
        loadedLogStamp = result.stamp;
        firstLogDate.clear();
        lastLogDate.clear();
        outcome.badRecords = result.badRecords;
        // For example, a file whose three lines all fail the date test gives BadRecords with
        // badRecords 3, while a zero-length file gives NoDatedLines.
        outcome.message = result.badRecords > 0 ? LoadOutcome::Message::BadRecords
                                                : LoadOutcome::Message::NoDatedLines;
        outcome.detail =
            Messages::aboutLog(storedPath, localPath,
                               result.badRecords > 0 ? QStringLiteral("no line begins with a date")
                                                     : QStringLiteral("the file is empty"));
        return outcome;
    case LogLoadResult::Status::Loaded:
        break;
    }
    loadedLogStamp = result.stamp;
    logLines_ = std::move(result.lines);
    lineCount_ = logLines_.count();
    logDateOrder = result.dateOrder;
    // The order the log settled on goes to dateTest_, so later reads through dateTest() follow it
    // instead of the locale's.
    dateTest_.setReadingOrder(logDateOrder);
    firstLogDate = result.firstLogDate;
    lastLogDate = result.lastLogDate;
    loadedLogPath = storedPath;
    outcome.hasLines = true;
    // A log that loaded lines alongside rejected ones still reports BadRecords; with none
    // rejected, the message stays None.
    if (result.badRecords > 0) {
        outcome.message = LoadOutcome::Message::BadRecords;
        outcome.badRecords = result.badRecords;
    }
    return outcome;
}
