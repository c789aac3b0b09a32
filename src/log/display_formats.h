#pragma once

#include "base/hash_index.h"
#include "log/date_test.h"
#include "records/log_stamp.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The locale's named formats as the window, the search and the report show
// the analysed log: a record's date-time text (short date, " - ", the time as
// "hh:mm:ss AMPM"), the date and time texts of the tree's orders, and grouped
// digits. Each writer takes a text sink (base/text_sink.h) and gives false when
// the sink refused a character.
//
// A log has few days and at most 86,400 times, while a tree shows them a
// million times: the texts of every day are made when the formats are made,
// and a time is set into its hour's text, made once. After that nothing
// changes, so any thread may read the same formats.
//
// The tree's texts of a date are made from the record's short date read back
// (a short date with a two-digit year reads back into 1930-2029), and its
// texts of a time from the formatted time read back, as they always were.
class DisplayFormats {
public:
    // A formatted text, as QString and, when it fits, as Latin-1 bytes.
    struct Text {
        QString text;
        std::string latin1;
        bool fitsLatin1 = true;
        template <typename Sink> bool writeTo(Sink& sink) const
        {
            return fitsLatin1
                       ? sink.append(QLatin1StringView(latin1.data(), qsizetype(latin1.size())))
                       : sink.append(QStringView(text));
        }
    };

    // Formats of the locale, reading log dates in the log's day/month order;
    // the texts of these days and the kept pieces are made now.
    DisplayFormats(const QLocale& locale, DayMonthOrder logOrder,
                   const std::vector<qint32>& days = {}, const QStringList& keptTexts = {});

    const QLocale& locale() const { return locale_; }

    // The record's date-time text: short date, " - ", time.
    template <typename Sink> bool dateTime(Sink& sink, LogStamp stamp) const
    {
        const DayTexts* day = dayTexts(stamp);
        if (!day)
            return sink.append(QStringView(slowDateTime(stamp)));
        return day->shortDate.writeTo(sink) && sink.append(QLatin1StringView(" - ")) &&
               time(sink, stamp);
    }

    // What the tree reads of the date-time text, by how it takes it apart at
    // its first " - ": the date part trimmed, that part as a long date or
    // again as a short date, and the time part formatted again.
    enum class Part { DateTrimmed, LongDate, ShortDateAgain, TimeTrimmed, TimeAgain };
    template <typename Sink> bool part(Sink& sink, LogStamp stamp, Part part) const
    {
        const DayTexts* day = dayTexts(stamp);
        if (!day || (!stamp.hasTime() && part == Part::TimeTrimmed))
            return sink.append(QStringView(slowPart(stamp, part)));
        switch (part) {
        case Part::DateTrimmed:
            return day->trimmed.writeTo(sink);
        case Part::LongDate:
            return day->longDate.writeTo(sink);
        case Part::ShortDateAgain:
            return day->shortAgain.writeTo(sink);
        case Part::TimeTrimmed:
        case Part::TimeAgain:
            break;
        }
        if (!stamp.hasTime())
            return sink.append(QStringView(kept_[stamp.timeText()])); // read back, it stays
        const Hour& hour = hours_[std::size_t(stamp.second / 3600)];
        if (part == Part::TimeAgain ? !hour.keptWhenReadBack : !hour.trimmed)
            return sink.append(QStringView(slowPart(stamp, part)));
        return time(sink, stamp);
    }

    // The time as "hh:mm:ss AMPM".
    template <typename Sink> bool time(Sink& sink, LogStamp stamp) const
    {
        if (!stamp.hasTime())
            return sink.append(QStringView(kept_[stamp.timeText()]));
        const Hour& hour = hours_[std::size_t(stamp.second / 3600)];
        if (!hour.fromTemplate)
            return sink.append(QStringView(formatTime(stamp.second)));
        // Every hour's text has the same size and its digits at the same places.
        char text[kMaxTimeText];
        std::memcpy(text, hour.text, kMaxTimeText);
        const char* minute = kTwoDigits + 2 * (stamp.second / 60 % 60);
        const char* second = kTwoDigits + 2 * (stamp.second % 60);
        text[minuteAt_] = minute[0];
        text[minuteAt_ + 1] = minute[1];
        text[secondAt_] = second[0];
        text[secondAt_ + 1] = second[1];
        return sink.append(QLatin1StringView(text, timeSize_));
    }

    // "###,###" and "###,###,###": digits grouped by threes, nothing for 0.
    template <typename Sink> bool groupedDigits(Sink& sink, qint64 number) const
    {
        if (number == 0)
            return true;
        if (!plainGrouping_ || number < 0)
            return sink.append(QStringView(groupedByLocale(number)));
        char text[32];
        char* const end = text + sizeof text;
        char* p = end;
        int inGroup = 0;
        for (quint64 v = quint64(number); v; v /= 10) {
            if (inGroup == 3) {
                *--p = groupSeparator_;
                inGroup = 0;
            }
            *--p = char('0' + v % 10);
            ++inGroup;
        }
        return sink.append(QLatin1StringView(p, end - p));
    }

    // The first or last log date of the statistics: the text read as a log
    // date and written as a short date; nothing when it does not read.
    std::optional<QString> logDateAsShortDate(QStringView text) const;

    DisplayFormats(const DisplayFormats&) = delete;
    DisplayFormats& operator=(const DisplayFormats&) = delete;

private:
    static constexpr std::size_t kMaxTimeText = 32;
    static constexpr char kTwoDigits[] =
        "000102030405060708091011121314151617181920212223242526272829"
        "303132333435363738394041424344454647484950515253545556575859";

    struct DayTexts {
        qint32 day = 0;
        Text shortDate;  // as the record's date-time text has it
        Text trimmed;    // the date part as the tree takes it
        Text longDate;   // of the date part read back
        Text shortAgain; // of the date part read back
    };
    struct Hour {
        char text[kMaxTimeText] = {}; // the hour's text with minutes and seconds 00
        bool fromTemplate = false;
        bool keptWhenReadBack = false; // formatting the text again keeps it
        bool trimmed = false;          // no blanks around the text
    };

    static Text textOf(const QString& text);
    // The texts of a stamp's day, or nullptr when they must be made the slow
    // way (a date kept as text, or one whose short date holds " - "). The days
    // of a log lie close together: they are found by their distance from the
    // first, unless they span centuries.
    const DayTexts* dayTexts(LogStamp stamp) const
    {
        if (!stamp.hasDate())
            return nullptr;
        if (!dayByOffset_.empty()) {
            const quint64 offset = quint64(qint64(stamp.day) - firstDay_);
            if (offset >= dayByOffset_.size())
                return nullptr;
            const qint32 at = dayByOffset_[std::size_t(offset)];
            return at > 0 ? &days_[std::size_t(at - 1)] : nullptr;
        }
        return dayTextsByHash(stamp.day);
    }
    const DayTexts* dayTextsByHash(qint32 day) const;
    void buildHours();

    QString shortDate(const QDate& date) const;
    QString formatTime(int second) const;
    QString dateTimeText(LogStamp stamp) const;
    QString slowDateTime(LogStamp stamp) const;
    QString slowPart(LogStamp stamp, Part part) const;
    QString groupedByLocale(qint64 number) const;
    // Texts as the tree reads them back: read in the locale's order, unchanged
    // when they do not read.
    QString longDateOf(QStringView text) const;
    QString shortDateOf(QStringView text) const;
    QString timeOf(QStringView text) const;

    QLocale locale_;
    DateTest localeDates_; // short dates as the locale writes them
    DateTest logDates_;    // dates as the log writes them
    QString timeFormat_;
    std::vector<DayTexts> days_;
    qint32 firstDay_ = 0;
    std::vector<qint32> dayByOffset_; // days_ index + 1 by day - firstDay_; 0: none
    HashIndex dayIndex_;              // when the days lie too far apart for that
    QStringList kept_;
    std::array<Hour, 24> hours_;
    qsizetype timeSize_ = 0; // of every hour's text made from its template
    int minuteAt_ = 0;
    int secondAt_ = 0;
    bool plainGrouping_ = false;
    char groupSeparator_ = ',';
};
