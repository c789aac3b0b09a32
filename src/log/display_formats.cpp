/*
 * Implements the constructor's precomputation and the slow paths of DisplayFormats. The
 * constructor checks once whether the locale's grouped digits can be written by hand, and builds
 * each hour's time template. It also formats every listed day into four texts and indexes them by
 * distance from the earliest day, or through a HashIndex when the span is too wide. The header's
 * templates read these tables and fall back to the functions here, which format a stamp through
 * QLocale and take the text apart again as the tree does.
 */
#include "log/display_formats.h"

#include "log/line_views.h"
#include "log/log_stamp_reader.h"

#include <QTime>

#include <algorithm>

namespace {

// Stops at the first character above 0xFF, returning false with out partly filled.
bool toLatin1(const QString& text, std::string& out)
{
    out.clear();
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
        out.push_back(char(c.unicode()));
    }
    return true;
}

// The date-time text taken apart at its first " - ": the date before, the time after.
std::pair<QStringView, QStringView> splitDateTime(QStringView text)
{
    // Only the first " - " splits. With none, the whole text is the date and the time is empty.
    const qsizetype at = text.indexOf(QStringLiteral(" - "));
    if (at < 0)
        return {text, QStringView()};
    return {text.first(at), text.sliced(at + 3)};
}

} // namespace

DisplayFormats::DisplayFormats(const QLocale& locale, DayMonthOrder logOrder,
                               const std::vector<qint32>& days, const QStringList& keptTexts)
    : locale_(locale), localeDates_(locale), logDates_(locale),
      timeFormat_(QStringLiteral("hh:mm:ss AP")), kept_(keptTexts)
{
    logDates_.setReadingOrder(logOrder);

    // Grouping by threes with ASCII digits and one separator can be written
    // directly; any other form of the locale goes through QLocale every time.
    QLocale grouped = locale_;
    // Grouping is forced on, because groupedDigits groups even when the locale omits separators.
    grouped.setNumberOptions(locale_.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString separator = grouped.groupSeparator();
    auto manual = [&](qint64 n) {
        QString digits = QString::number(n);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, separator);
        return digits;
    };
    // The hand-written form needs one non-digit Latin-1 separator, and it must equal QLocale on
    // samples from 1 to 2^62. With ",", manual(1234567) inserts at 4 and then at 1, giving
    // "1,234,567".
    plainGrouping_ =
        separator.size() == 1 && separator[0].unicode() <= 0xFF && !separator[0].isDigit();
    for (const qint64 n : {1LL, 12LL, 999LL, 1000LL, 12345LL, 123456LL, 1234567LL, 987654321012LL,
                           4611686018427387904LL})
        plainGrouping_ = plainGrouping_ && grouped.toString(n) == manual(n);
    if (plainGrouping_)
        groupSeparator_ = char(separator[0].unicode());

    buildHours();

    days_.reserve(days.size());
    for (const qint32 day : days) {
        const QString shortText = shortDate(QDate::fromJulianDay(day));
        if (shortText.contains(QStringLiteral(" - ")))
            continue; // taken apart elsewhere than after the date: the slow way
        const QString trimmed = LineViews::trimSpaces(QStringView(shortText)).toString();
        DayTexts texts;
        texts.day = day;
        // These texts come from the trimmed short date read back in the locale's order, so they
        // equal what slowPart would produce for this day.
        texts.shortDate = textOf(shortText);
        texts.trimmed = textOf(trimmed);
        texts.longDate = textOf(longDateOf(trimmed));
        texts.shortAgain = textOf(shortDateOf(trimmed));
        days_.push_back(std::move(texts));
    }
    if (days_.empty())
        return;
    const auto [first, last] =
        std::minmax_element(days_.begin(), days_.end(),
                            [](const DayTexts& a, const DayTexts& b) { return a.day < b.day; });
    constexpr qint64 kMostDays = 1 << 17; // about 360 years
    // Within the span, a dense array maps day - firstDay_ to index + 1, with 0 for a gap. Days
    // 2460000 and 2460003 at indexes 0 and 1 give the array {1, 0, 0, 2}.
    if (qint64(last->day) - first->day < kMostDays) {
        firstDay_ = first->day;
        dayByOffset_.assign(std::size_t(last->day - first->day + 1), 0);
        for (std::size_t i = 0; i < days_.size(); ++i)
            dayByOffset_[std::size_t(days_[i].day - firstDay_)] = qint32(i + 1);
    } else {
        // Otherwise each day is hashed by its four bytes, with its position in days_ as the id.
        dayIndex_.reserve(days_.size());
        for (std::size_t i = 0; i < days_.size(); ++i)
            dayIndex_.insert(hashBytes(&days_[i].day, sizeof(qint32)), quint32(i));
    }
}

DisplayFormats::Text DisplayFormats::textOf(const QString& text)
{
    Text t;
    t.text = text;
    t.fitsLatin1 = toLatin1(text, t.latin1);
    return t;
}

const DisplayFormats::DayTexts* DisplayFormats::dayTextsByHash(qint32 day) const
{
    // Different days may share a hash, so a candidate matches only when its stored day is equal.
    const qint64 found = dayIndex_.find(hashBytes(&day, sizeof day),
                                        [&](quint32 id) { return days_[id].day == day; });
    return found < 0 ? nullptr : &days_[std::size_t(found)];
}

// A log has up to 86,400 different times, and formatting one through QLocale
// costs microseconds. Within an hour the text differs only in the digits of
// the minutes and seconds, so each hour's text is made once and the digits are
// set in it. That holds for a locale that writes ASCII digits at fixed places;
// each hour is checked on samples, and an hour that fails goes through QLocale.
void DisplayFormats::buildHours()
{
    qsizetype size = 0;
    bool placed = false;
    for (int h = 0; h < 24; ++h) {
        Hour& hour = hours_[std::size_t(h)];
        std::string zero, sample;
        // Formats 00:00 and 12:34 of the hour. An hour whose two texts leave Latin-1, differ in
        // length or exceed kMaxTimeText keeps fromTemplate false and always goes through QLocale.
        if (!toLatin1(formatTime(h * 3600), zero) ||
            !toLatin1(formatTime(h * 3600 + 12 * 60 + 34), sample) ||
            zero.size() != sample.size() || zero.size() > kMaxTimeText)
            continue;
        // Where the minutes and the seconds stand: the only places that differ.
        int minuteAt = -1, secondAt = -1;
        // The digit pairs are found where "00" becomes "12" for the minutes and "34" for the
        // seconds; the first match of each wins.
        for (std::size_t i = 0; i + 1 < zero.size(); ++i) {
            if (minuteAt < 0 && zero.compare(i, 2, "00") == 0 && sample.compare(i, 2, "12") == 0)
                minuteAt = int(i);
            else if (secondAt < 0 && zero.compare(i, 2, "00") == 0 &&
                     sample.compare(i, 2, "34") == 0)
                secondAt = int(i);
        }
        if (minuteAt < 0 || secondAt < 0)
            continue;
        // The first usable hour fixes the size and places for all hours, since time() uses a
        // single timeSize_, minuteAt_ and secondAt_. A later hour laid out otherwise stays on
        // QLocale.
        if (!placed) {
            size = qsizetype(zero.size());
            timeSize_ = size;
            minuteAt_ = minuteAt;
            secondAt_ = secondAt;
            placed = true;
        } else if (size != qsizetype(zero.size()) || minuteAt_ != minuteAt ||
                   secondAt_ != secondAt) {
            continue;
        }
        std::memcpy(hour.text, zero.data(), zero.size());
        bool fromTemplate = true;
        bool kept = true;
        std::string made;
        // Checks four samples against the template with digits set in. keptWhenReadBack further
        // needs the expected text, read back and formatted again, to come out unchanged, as
        // Part::TimeAgain requires.
        for (const auto& [m, s] : {std::pair{0, 0}, {12, 34}, {59, 59}, {7, 3}}) {
            std::string expected = zero;
            // For m = 7 and s = 3, the pairs become "07" and "03".
            expected[std::size_t(minuteAt)] = char('0' + m / 10);
            expected[std::size_t(minuteAt) + 1] = char('0' + m % 10);
            expected[std::size_t(secondAt)] = char('0' + s / 10);
            expected[std::size_t(secondAt) + 1] = char('0' + s % 10);
            fromTemplate = fromTemplate && toLatin1(formatTime(h * 3600 + m * 60 + s), made) &&
                           made == expected;
            kept =
                kept && toLatin1(timeOf(QString::fromLatin1(expected)), made) && made == expected;
        }
        hour.fromTemplate = fromTemplate;
        hour.keptWhenReadBack = fromTemplate && kept;
        // Lets Part::TimeTrimmed write the template text, which trimming would leave as it is.
        hour.trimmed = fromTemplate && !zero.empty() && zero.front() != ' ' && zero.back() != ' ';
    }
}

QString DisplayFormats::shortDate(const QDate& date) const
{
    return locale_.toString(date, QLocale::ShortFormat);
}

QString DisplayFormats::formatTime(int second) const
{
    return locale_.toString(QTime(0, 0).addSecs(second), timeFormat_);
}

QString DisplayFormats::dateTimeText(LogStamp stamp) const
{
    // A stamp without a parsed date or time takes its text from kept_. QStringList::value gives an
    // empty string for an index outside the list.
    const QString date = stamp.hasDate() ? shortDate(stamp.date()) : kept_.value(stamp.dayText());
    const QString time = stamp.hasTime() ? formatTime(stamp.second) : kept_.value(stamp.timeText());
    return date + QStringLiteral(" - ") + time;
}

QString DisplayFormats::slowDateTime(LogStamp stamp) const
{
    return dateTimeText(stamp);
}

QString DisplayFormats::slowPart(LogStamp stamp, Part part) const
{
    const QString text = dateTimeText(stamp);
    const auto [date, time] = splitDateTime(text);
    // Repeats the tree's own steps on the full text: split at " - ", trim, and for the read-back
    // parts parse and format again, keeping the text when it does not read.
    switch (part) {
    case Part::DateTrimmed:
        return LineViews::trimSpaces(date).toString();
    case Part::LongDate:
        return longDateOf(LineViews::trimSpaces(date));
    case Part::ShortDateAgain:
        return shortDateOf(LineViews::trimSpaces(date));
    case Part::TimeTrimmed:
        return LineViews::trimSpaces(time).toString();
    case Part::TimeAgain:
        return timeOf(time);
    }
    return QString();
}

QString DisplayFormats::groupedByLocale(qint64 number) const
{
    QLocale grouped = locale_;
    // The same forced grouping as in the constructor, for a locale the hand-written path refused
    // and for negative numbers.
    grouped.setNumberOptions(locale_.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(number);
}

QString DisplayFormats::longDateOf(QStringView text) const
{
    const auto date = localeDates_.read(text);
    return date ? locale_.toString(*date, QLocale::LongFormat) : text.toString();
}

QString DisplayFormats::shortDateOf(QStringView text) const
{
    const auto date = localeDates_.read(text);
    return date ? shortDate(*date) : text.toString();
}

QString DisplayFormats::timeOf(QStringView text) const
{
    // Only a second of 0 or more is formatted again; otherwise the text comes back unchanged.
    const int second = secondOfDay(text, locale_);
    return second >= 0 ? formatTime(second) : text.toString();
}

std::optional<QString> DisplayFormats::logDateAsShortDate(QStringView text) const
{
    // Reads in the log's day/month order, set in the constructor, while localeDates_ reads the
    // locale's short dates.
    const auto date = logDates_.read(text);
    if (!date)
        return std::nullopt;
    return shortDate(*date);
}
