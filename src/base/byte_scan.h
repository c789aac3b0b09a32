#pragma once

#include <QtGlobal>

// Scans over runs of bytes, sixteen or thirty-two at a time: the processor's
// widest path is chosen once, when the program first scans.
namespace ByteScan {

// The first CR or LF in bytes [from, end), or end. Sets `high` when a byte
// before it is beyond ASCII (and leaves it as it was otherwise).
qsizetype findLineEnd(const char* bytes, qsizetype from, qsizetype end, bool& high);
// The same as a function of this processor's widest path, for a loop that
// calls it once a line and should not choose every time.
using LineEndFinder = qsizetype (*)(const char* bytes, qsizetype from, qsizetype end, bool& high);
LineEndFinder lineEndFinder();

// The first index of a or b in bytes [0, size), or -1.
qsizetype findEither(const char* bytes, qsizetype size, char a, char b);

// The first byte beyond ASCII in bytes [0, size), or size.
qsizetype findHigh(const char* bytes, qsizetype size);

// How many bytes are beyond ASCII (0 when the text is plain ASCII).
qsizetype countHigh(const char* bytes, qsizetype size);

inline bool isAscii(const char* bytes, qsizetype size)
{
    return countHigh(bytes, size) == 0;
}

} // namespace ByteScan
