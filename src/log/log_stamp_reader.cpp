/*
 * Turns the date and time pieces of a log line into a LogStamp of a day number and a second of the
 * day. Times first take a fixed-width parse and fall back to secondOfDay, which tries several
 * formats. Dates are read through DateTest, behind a one-entry cache of the last piece and a hash
 * of earlier pieces. A piece that reads as neither is appended to kept_ and appears in the stamp
 * as a negative number. Each day read successfully is recorded once in days_.
 */
#include "log/log_stamp_reader.h"

#include "log/line_views.h"

#include <QTime>

#include <cstring>

int secondOfDay(QStringView text, const QLocale& locale)
{
    // Spaces are trimmed first, since each format must match the whole text.
    const QString trimmed = LineViews::trimSpaces(text).toString();
    // The log writes 24-hour times; texts formatted already carry the designator.
    static const QString formats[] = {
        QStringLiteral("H:mm:ss"), QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm:ss ap"),
        QStringLiteral("H:mm"),    QStringLiteral("h:mm AP"),
    };
    // Formats are tried in order, each first with QTime's own parsing and then with the locale's,
    // and the first valid time wins; for example, "14:05:30" reads by H:mm:ss as 50730.
    for (const QString& format : formats) {
        QTime time = QTime::fromString(trimmed, format);
        if (!time.isValid())
            time = locale.toTime(trimmed, format);
        if (time.isValid())
            return time.msecsSinceStartOfDay() / 1000;
    }
    // -1 means no format matched, and readSecond then keeps the text.
    return -1;
}

namespace {

// hh:mm:ss with hh < 24, mm and ss < 60 (the log's own form): its second of the
// day, else -1 (another form, or none: read the slow way).
int clockSecond(QLatin1StringView p)
{
    // Only the exact eight-byte form, with colons at offsets 2 and 5, takes this path; "9:05:30"
    // has seven bytes and goes to secondOfDay.
    if (p.size() != 8 || p[2] != QLatin1Char(':') || p[5] != QLatin1Char(':'))
        return -1;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const char a = p.data()[i * 3], b = p.data()[i * 3 + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9')
            return -1;
        v[i] = (a - '0') * 10 + (b - '0');
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return -1;
    // For example, "23:59:59" gives 82800 + 3540 + 59 = 86399.
    return v[0] * 3600 + v[1] * 60 + v[2];
}

} // namespace

LogStampReader::LogStampReader(const QLocale& locale, DayMonthOrder logOrder) : dates_(locale)
{
    // The reader's DateTest takes the log's day/month order, so every date piece reads in that
    // same order.
    dates_.setReadingOrder(logOrder);
}

LogStamp LogStampReader::read(QLatin1StringView datePiece, QLatin1StringView timePiece)
{
    const int clock = clockSecond(timePiece);
    // The Latin-1 piece is converted to a QString for the slower format search only when the
    // fixed-width parse fails.
    const qint32 second = clock >= 0 ? clock : readSecond(QString(timePiece));
    return {readDay(datePiece), second};
}

LogStamp LogStampReader::read(QStringView datePiece, QStringView timePiece)
{
    // The UTF-16 overload skips both the fixed-width time parse and the date caches.
    return {readDay(datePiece), readSecond(timePiece)};
}

qint32 LogStampReader::readSecond(QStringView piece)
{
    const int second = secondOfDay(piece, dates_.locale());
    return second >= 0 ? second : keep(piece);
}

qint32 LogStampReader::readDay(QLatin1StringView piece)
{
    // Consecutive lines usually repeat the date, so the same bytes as the last piece return its
    // day with no lookup; lastSize_ starts at -1, so the first call never matches here.
    if (piece.size() == lastSize_ &&
        std::memcmp(piece.data(), lastPiece_, std::size_t(lastSize_)) == 0)
        return lastDay_;
    // A piece longer than the 16-byte buffers is read every time and is cached neither in pieces_
    // nor as the last piece.
    if (piece.size() > qsizetype(sizeof lastPiece_))
        return noteDay(dates_.read(QByteArrayView(piece.data(), piece.size())), QString(piece));
    const quint32 hash = hashBytes(piece.data(), std::size_t(piece.size()));
    // The lambda compares length and bytes, so two pieces with the same hash cannot share a day.
    const qint64 found = pieceIndex_.find(hash, [&](quint32 id) {
        const Piece& p = pieces_[id];
        return p.size == piece.size() &&
               std::memcmp(p.bytes, piece.data(), std::size_t(p.size)) == 0;
    });
    qint32 day;
    if (found >= 0) {
        day = pieces_[std::size_t(found)].day;
    } else {
        // A piece that fails to read is cached too, with its negative kept number as the day, so a
        // repeat of it returns that number instead of being kept again.
        day = noteDay(dates_.read(QByteArrayView(piece.data(), piece.size())), QString(piece));
        Piece p{};
        std::memcpy(p.bytes, piece.data(), std::size_t(piece.size()));
        p.size = piece.size();
        p.day = day;
        pieceIndex_.insert(hash, quint32(pieces_.size()));
        pieces_.push_back(p);
    }
    // Updated on both the found and the new path, so the next identical piece returns at the first
    // check.
    std::memcpy(lastPiece_, piece.data(), std::size_t(piece.size()));
    lastSize_ = piece.size();
    lastDay_ = day;
    return day;
}

qint32 LogStampReader::readDay(QStringView piece)
{
    return noteDay(dates_.read(piece), piece);
}

qint32 LogStampReader::noteDay(const std::optional<QDate>& date, QStringView piece)
{
    if (!date)
        return keep(piece);
    const qint32 day = qint32(date->toJulianDay());
    const quint32 hash = hashBytes(&day, sizeof day);
    // dayIndex_ hashes the day's four bytes and the lambda confirms equality, so days() holds each
    // day once, in order of first appearance.
    if (dayIndex_.find(hash, [&](quint32 id) { return days_[id] == day; }) == HashIndex::NotFound) {
        dayIndex_.insert(hash, quint32(days_.size()));
        days_.push_back(day);
    }
    return day;
}

qint32 LogStampReader::keep(QStringView text)
{
    // The first kept text returns -1 and the second -2, so a stamp's negative value gives the
    // text's position in keptTexts() counted from 1.
    kept_.append(text.toString());
    return -qint32(kept_.size());
}
