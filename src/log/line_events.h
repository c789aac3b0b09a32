#pragma once

#include "log/date_test.h"
#include "log/statistics.h"
#include "records/log_stamp.h"

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class LogLines;
class LogStampReader;

// A piece of a line: Latin-1 bytes (of a line of ASCII characters) or UTF-16
// (of a line decoded from text beyond ASCII).
class LinePiece {
public:
    LinePiece() = default;
    LinePiece(QLatin1StringView text) : data_(text.data()), size_(text.size()) {}
    LinePiece(QStringView text) : data_(text.utf16()), size_(text.size()), wide_(true) {}

    bool isEmpty() const { return size_ == 0; }
    QLatin1StringView latin1() const { return {static_cast<const char*>(data_), size_}; }
    QAnyStringView any() const
    {
        if (wide_)
            return QStringView(static_cast<const char16_t*>(data_), size_);
        return latin1();
    }

private:
    const void* data_ = nullptr;
    qsizetype size_ = 0;
    bool wide_ = false;
};

// What one line asks of the records, taken apart from the line alone: the
// pieces the record builders need, cut out, lower-cased and their keys folded
// and hashed. Taking lines apart needs nothing of the records, so it can run
// ahead of the builders on a thread of its own.
struct LineEvent {
    enum class Kind : quint8 {
        File,     // a "File: " line: a new record
        Resumed,  // "Resumed:": one resume and kilobytes for the open record
        Restart,  // "Could not resume (restarting from 0):"
        Mirror,   // "(Re)Started"
        Finished, // "Finished downloading"
    };
    Kind kind = Kind::File;
    // The keys below are folded ASCII with their hashes; otherwise the
    // builders fold the texts themselves.
    bool foldedKeys = false;
    LogStamp stamp;              // of a file or finished line
    std::optional<double> bytes; // of a resumed line, for the record
    // A file line's URL, file name (lower case) and local path.
    LinePiece url;
    LinePiece fileName;
    LinePiece localPath;
    QLatin1StringView urlKey;
    quint32 urlHash = 0;
    // The file name the line leads to (a file line's own), as looked up.
    LinePiece name;
    QLatin1StringView nameKey;
    quint32 nameHash = 0;
};

// The events of a run of lines, with the texts they point into that are not
// the lines' own bytes (lower-cased names, folded keys, lines decoded from
// text beyond ASCII).
class LineEventChunk {
public:
    int firstLine = 0;
    int lastLine = 0;
    std::vector<LineEvent> events;

    void clear();
    // Room for n bytes that stays where it is as long as the chunk.
    char* room(qsizetype n);
    QStringView keep(QString text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> spare_;
    char* next_ = nullptr;
    qsizetype left_ = 0;
    std::deque<QString> texts_;
};

// Takes the dated lines apart in order, one run after another. The lines must
// keep their text until the chunk's events have been applied.
class LineParser {
public:
    LineParser(const LogLines& lines, const QLocale& locale, LogStampReader& stamps);

    // Lines first..last (1-based) into the chunk, emptied first. Runs must
    // come in order: the totals run on from one to the next.
    void parse(int first, int last, LineEventChunk& chunk);

    // The totals of the lines so far that the builders do not keep: resumes
    // and kilobytes resumed, restarts, finishes.
    const Statistics& counts() const { return counts_; }
    // Dated lines that could not be taken apart.
    qint64 skippedLines() const { return skipped_; }
    // Whether the last line had a 10-character date.
    bool wideDate() const { return wide_; }

private:
    template <typename View> void parseLine(View line, LineEventChunk& chunk);
    template <typename View> bool fileLine(View line, LineEvent& event, LineEventChunk& chunk);
    template <typename View>
    LinePiece nameOf(View nameText, LineEvent& event, LineEventChunk& chunk);
    template <typename View> LogStamp stampOf(View line);

    const LogLines& lines_;
    const DateTest dateTest_;
    DateHeadTest<10> wideDate_;
    LogStampReader& stamps_;
    bool wide_ = false;
    Statistics counts_;
    qint64 skipped_ = 0;
};
