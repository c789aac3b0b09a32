/*
 * Builds the AnalysisResult a test needs in one of three ways. A log file goes through LogSession,
 * whose lines and date order feed LogAnalyzer. Text is written to a temporary file and read back
 * the same way. Ready records are added directly, with display formats built from the distinct
 * days their start and finish stamps fall on.
 */
#include "support/analysed_log.h"

#include "log/log_analyzer.h"
#include "log/log_session.h"
#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

std::shared_ptr<const AnalysisResult> analyseLogFile(const QString& path, const QLocale& locale)
{
    const SamePath resolver;
    LogSession session(resolver, locale);
    session.loadLogFile(path);
    LogLines lines = session.takeLines();
    return LogAnalyzer(locale, session.logDateOrder).run(lines);
}

std::shared_ptr<const AnalysisResult> analyseLogText(const QByteArray& text, const QLocale& locale)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.log"));
    QFile file(path);
    // A failed or short write stops the run at once rather than letting a partial log be analysed.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write a fixture log");
    file.close();
    return analyseLogFile(path, locale);
}

std::shared_ptr<const AnalysisResult> analysisOf(const QList<LogEntries::Fields>& records,
                                                 const QLocale& locale)
{
    auto result = std::make_shared<AnalysisResult>();
    std::vector<qint32> days;
    for (const LogEntries::Fields& fields : records) {
        result->logEntries->add(fields);
        for (const LogStamp stamp : {fields.started, fields.finished})
            if (stamp.hasDate())
                days.push_back(stamp.day);
    }
    // Sorting and then unique leaves each day once, in ascending order: days 7, 3, 7 become 3, 7.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    result->formats = std::make_unique<DisplayFormats>(locale, DayMonthOrder::Locale, days);
    return result;
}
