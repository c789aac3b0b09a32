#pragma once

#include "profile.h"
#include "random.h"

#include <cstdio>
#include <string>
#include <vector>

// Writes the lines of the log: a date and time before each message, CR LF after
// it, stopping at the wanted number of lines. The clock moves on a random step
// before each dated line; the year has four digits in the stretches given.
class LogWriter {
public:
    LogWriter(Random& random, long long lines, std::vector<Stretch> fourDigitYears, std::FILE* out);

    bool full() const { return written_ >= lines_; }
    void dated(const std::string& message);
    void undated(const std::string& text);
    // Writes out what is buffered once there is enough of it.
    bool flushWhenLarge();
    bool flush();

private:
    bool fourDigitYear() const;

    Random& random_;
    long long lines_;
    std::vector<Stretch> fourDigitYears_;
    std::FILE* out_;
    std::string buffer_;
    long long written_ = 0;
    long long seconds_;
};
