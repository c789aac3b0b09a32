#pragma once

#include <QDate>
#include <QTime>
#include <QtGlobal>

// When a line of the log was written: the values that the line's date and time
// pieces read as. A piece that does not read as a date (a time) is kept as
// text beside the records, and the stamp holds its number there; the texts the
// window shows are made from the values when they are shown.
struct LogStamp {
    // Julian day (> 0); 0 for no stamp at all; -(n + 1) for the n-th kept text.
    qint32 day = 0;
    // Second of the day (>= 0); -(n + 1) for the n-th kept text.
    qint32 second = 0;

    bool isNull() const { return day == 0; }
    bool hasDate() const { return day > 0; }
    bool hasTime() const { return second >= 0; }
    int dayText() const { return -day - 1; }     // when !hasDate()
    int timeText() const { return -second - 1; } // when !hasTime()

    QDate date() const { return hasDate() ? QDate::fromJulianDay(day) : QDate(); }
    QTime time() const { return hasTime() ? QTime(0, 0).addSecs(second) : QTime(); }

    static LogStamp of(const QDate& date, const QTime& time)
    {
        return {qint32(date.toJulianDay()), time.msecsSinceStartOfDay() / 1000};
    }

    friend bool operator==(const LogStamp&, const LogStamp&) = default;
};
