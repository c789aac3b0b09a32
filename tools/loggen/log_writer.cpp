/*
 * Collects log lines in a string buffer and writes the buffer to the output file when it nears its
 * reserved size and once more at the end. A dated line first moves a seconds counter forward by a
 * random step, turns it into a civil date and time, and prefixes it; an undated line is written as
 * given. Both kinds stop counting once the wanted number of lines is reached.
 */
#include "log_writer.h"

#include <utility>

namespace {

// flushWhenLarge writes the buffer out within 4096 bytes of this size, so lines shorter than that
// keep it inside its reserved capacity.
constexpr std::size_t kBufferSize = 1 << 20;

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(long long z, int* y, int* m, int* d)
{
    // The shift makes days count from a 1 March, so February, with its leap day, comes last in
    // each computed year; 146097 is the number of days in 400 Gregorian years.
    z += 719468;
    // Subtracting 146096 first makes negative days divide toward minus infinity.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11), which is why January and February belong
    // to the next calendar year.
    const long long mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = int(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

} // namespace

LogWriter::LogWriter(Random& random, long long lines, std::vector<Stretch> fourDigitYears,
                     std::FILE* out)
    : random_(random), lines_(lines), fourDigitYears_(std::move(fourDigitYears)), out_(out)
{
    buffer_.reserve(kBufferSize);
    // 16 March 2001, 08:00:00
    seconds_ = 11397LL * 86400 + 8 * 3600;
}

bool LogWriter::fourDigitYear() const
{
    for (const Stretch& s : fourDigitYears_)
        if (written_ >= lines_ * s.fromPercent / 100 && written_ < lines_ * s.toPercent / 100)
            return true;
    return false;
}

void LogWriter::dated(const std::string& message)
{
    if (full())
        return;
    // The step is 1 to 300 seconds, or now and then up to 20000, so the time always moves forward.
    seconds_ += 1 + static_cast<long long>(random_.below(random_.chance(3) ? 20000 : 300));
    const long long days = seconds_ / 86400;
    const int daySeconds = int(seconds_ % 86400);
    int y = 0, m = 0, d = 0;
    civilFromDays(days, &y, &m, &d);
    char head[32];
    if (fourDigitYear())
        std::snprintf(head, sizeof head, "%02d/%02d/%04d %02d:%02d:%02d - ", m, d, y,
                      daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60);
    else
        std::snprintf(head, sizeof head, "%02d/%02d/%02d %02d:%02d:%02d - ", m, d, y % 100,
                      daySeconds / 3600, daySeconds / 60 % 60, daySeconds % 60);
    buffer_ += head;
    buffer_ += message;
    buffer_ += "\r\n";
    ++written_;
}

void LogWriter::undated(const std::string& text)
{
    if (full())
        return;
    buffer_ += text;
    buffer_ += "\r\n";
    ++written_;
}

bool LogWriter::flushWhenLarge()
{
    return buffer_.size() <= kBufferSize - 4096 || flush();
}

bool LogWriter::flush()
{
    // On a short write the buffer is kept and false is returned.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
        return false;
    buffer_.clear();
    return true;
}
