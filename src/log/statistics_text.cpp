/*
 * Builds the caption and value strings of the seven statistics rows, starting the values from the
 * previous texts so that unreadable dates keep their old row text.
 */
#include "log/statistics_text.h"

#include "base/text_sink.h"
#include "log/display_formats.h"
#include "log/statistics.h"

QStringList statisticsCaptions()
{
    return {QStringLiteral("Total Files"),     QStringLiteral("Total Resumes"),
            QStringLiteral("Total Restarts"),  QStringLiteral("Total Completed"),
            QStringLiteral("Bytes Recovered"), QStringLiteral("Log Started"),
            QStringLiteral("Log Finished")};
}

QStringList statisticsTexts(const Statistics& stats, const QString& firstLogDate,
                            const QString& lastLogDate, const DisplayFormats& formats,
                            const QStringList& previous)
{
    QStringList texts = previous;
    // A shorter previous list is padded with "0"; an empty one, for example, gets seven entries
    // before the counts overwrite rows 0 to 4.
    while (texts.size() < 7)
        texts << QStringLiteral("0");
    texts[0] = QString::number(stats.fileCount);
    texts[1] = QString::number(stats.resumeCount);
    texts[2] = QString::number(stats.restartCount);
    texts[3] = QString::number(stats.finishCount);
    QString kilobytes;
    QStringSink sink(kilobytes);
    // groupedDigits writes through the sink into kilobytes, which then gets the " Kb" suffix.
    formats.groupedDigits(sink, stats.resumedKBytes);
    texts[4] = kilobytes + QStringLiteral(" Kb");
    // Only a date that logDateAsShortDate can read replaces the row; otherwise the padded or
    // previous text stays.
    if (const auto date = formats.logDateAsShortDate(firstLogDate))
        texts[5] = *date;
    if (const auto date = formats.logDateAsShortDate(lastLogDate))
        texts[6] = *date;
    return texts;
}
