#pragma once

#include "base/hash_index.h"
#include "log/date_test.h"
#include "records/log_stamp.h"

#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>

#include <vector>

// Reads the date and time pieces of log lines as LogStamp values: the date in
// the day/month order the loaded log settles (else the locale's), the time as
// the log writes it (24-hour hh:mm:ss) or in a form already formatted. A piece
// that does not read is kept as text. The days met are noted, so their texts
// can be made once for the whole log (DisplayFormats).
class LogStampReader {
public:
    LogStampReader(const QLocale& locale, DayMonthOrder logOrder);

    LogStamp read(QLatin1StringView datePiece, QLatin1StringView timePiece);
    LogStamp read(QStringView datePiece, QStringView timePiece);

    // Every day read so far, each once.
    const std::vector<qint32>& days() const { return days_; }
    // The pieces kept as text, numbered as the stamps name them.
    const QStringList& keptTexts() const { return kept_; }

private:
    qint32 readDay(QLatin1StringView piece);
    qint32 readDay(QStringView piece);
    qint32 readSecond(QStringView piece);
    qint32 noteDay(const std::optional<QDate>& date, QStringView piece);
    qint32 keep(QStringView text);

    DateTest dates_;
    // The lines of a log share their date for hours: the last piece read.
    char lastPiece_[16] = {};
    qsizetype lastSize_ = -1;
    qint32 lastDay_ = 0;
    // Date pieces (up to 16 bytes) by their bytes, for logs that alternate.
    struct Piece {
        char bytes[16];
        qsizetype size;
        qint32 day;
    };
    std::vector<Piece> pieces_;
    HashIndex pieceIndex_;
    std::vector<qint32> days_;
    HashIndex dayIndex_;
    QStringList kept_;
};

// The second of the day of a time as the log writes it or as it was formatted
// before (hh:mm:ss, h:mm:ss AP, hh:mm, ...), read under the locale; -1 when the
// text is no time of day.
int secondOfDay(QStringView text, const QLocale& locale);
