#include "log/log_analyzer.h"

#include "log/line_events.h"
#include "log/log_lines.h"
#include "log/log_stamp_reader.h"
#include "log/record_builders.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Lines are taken apart in runs of this many.
constexpr int kRunLines = 4096;
// Runs taken apart ahead of the builders, at most.
constexpr int kRunsAhead = 4;
// Below this many lines a second thread costs more than it saves.
constexpr int kLinesForTwoThreads = 50000;
// Give back the text of analysed lines every so many lines.
constexpr int kReleaseEvery = 1 << 16;

// Runs taken apart on a thread of their own and handed over in order.
class RunsAhead {
public:
    RunsAhead(LineParser& parser, int lines) : parser_(parser), lines_(lines), runs_(kRunsAhead)
    {
        thread_ = std::thread([this] { parseAll(); });
    }

    ~RunsAhead()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    // The next run, or nullptr after the last; valid until the next call.
    const LineEventChunk* next()
    {
        std::unique_lock lock(mutex_);
        if (taken_ > 0) {
            --ready_; // the run handed out last time is done with
            changed_.notify_all();
        }
        changed_.wait(lock, [this] { return ready_ > 0 || (finished_ && ready_ == 0); });
        if (ready_ == 0)
            return nullptr;
        return &runs_[std::size_t(taken_++ % kRunsAhead)];
    }

private:
    void parseAll()
    {
        int made = 0;
        for (int first = 1; first <= lines_; first += kRunLines) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return stop_ || ready_ < kRunsAhead; });
                if (stop_)
                    return;
            }
            // The slot is the builders' no longer: taken apart without the lock.
            parser_.parse(first, std::min(lines_, first + kRunLines - 1),
                          runs_[std::size_t(made++ % kRunsAhead)]);
            {
                const std::lock_guard lock(mutex_);
                ++ready_;
            }
            changed_.notify_all();
        }
        const std::lock_guard lock(mutex_);
        finished_ = true;
        changed_.notify_all();
    }

    LineParser& parser_;
    const int lines_;
    std::vector<LineEventChunk> runs_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int ready_ = 0; // runs taken apart and not yet done with (the one handed out included)
    int taken_ = 0; // runs handed out
    bool finished_ = false;
    bool stop_ = false;
};

} // namespace

QString skippedLinesMessage(qint64 count)
{
    return QString::number(count) + QStringLiteral(" lines could not be analysed");
}

LogAnalyzer::LogAnalyzer(const QLocale& locale, DayMonthOrder logDateOrder)
    : locale_(locale), logDateOrder_(logDateOrder)
{
}

std::unique_ptr<AnalysisResult> LogAnalyzer::run(LogLines& lines, const Progress& progress) const
{
    auto result = std::make_unique<AnalysisResult>();
    LogStampReader stamps(locale_, logDateOrder_);
    LineParser parser(lines, locale_, stamps);
    RecordBuilders builders(*result);
    LogEntries& entries = *result->logEntries;
    const int count = lines.count();
    int released = 0;

    // Applies a run's events in order; false when the progress asks to stop.
    const auto apply = [&](const LineEventChunk& run) {
        if (progress && !progress(run.firstLine))
            return false;
        for (const LineEvent& event : run.events)
            builders.apply(event);
        if (run.lastLine - released >= kReleaseEvery) {
            // The pages of the lines analysed so far hold the next records: they
            // are in memory already, where new pages would first be cleared.
            released = run.lastLine;
            lines.releaseThrough(
                released, [&entries](char* data, qsizetype size, LineBuffer::Release release) {
                    return entries.adopt(data, size, release);
                });
        }
        return true;
    };

    // The lines are taken apart on a second thread while the records are built
    // here from what it has taken apart: the builders' work depends on the
    // records made so far, the taking apart on nothing but the line.
    if (count >= kLinesForTwoThreads && std::thread::hardware_concurrency() > 1) {
        RunsAhead ahead(parser, count);
        while (const LineEventChunk* run = ahead.next())
            if (!apply(*run))
                return nullptr;
    } else {
        LineEventChunk run;
        for (int first = 1; first <= count; first += kRunLines) {
            parser.parse(first, std::min(count, first + kRunLines - 1), run);
            if (!apply(run))
                return nullptr;
        }
    }
    if (progress && count > 0 && !progress(count))
        return nullptr;

    const Statistics& counts = parser.counts();
    result->statistics.resumeCount = counts.resumeCount;
    result->statistics.resumedKBytes = counts.resumedKBytes;
    result->statistics.restartCount = counts.restartCount;
    result->statistics.finishCount = counts.finishCount;
    result->skippedLines = parser.skippedLines();
    result->wideDate = parser.wideDate();

    // Nothing reads the text of the lines after the analysis.
    lines.releaseThrough(count);
    entries.releaseSpare();
    result->formats =
        std::make_unique<DisplayFormats>(locale_, logDateOrder_, stamps.days(), stamps.keptTexts());
    return result;
}
