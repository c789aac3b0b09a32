/*
 * Runs one piece of work at a time on a std::thread of its own: an analysis followed by a fill, or
 * a fill alone. The worker writes its progress into relaxed atomics that progress() reads at any
 * moment, and the return value of report() tells the analyzer and the builder whether to go on.
 * The result comes back through a queued call on this object's thread. That call is dropped unless
 * its generation is still the current one and work is still marked running. start() cancels and
 * joins any earlier worker first.
 */
#include "tree/analysis_work.h"

#include "log/log_analyzer.h"
#include "tree/download_tree_builder.h"

AnalysisWork::AnalysisWork(QObject* parent) : QObject(parent) {}

AnalysisWork::~AnalysisWork()
{
    // A std::thread that is still joinable when destroyed ends the program; cancel() joins it, so
    // the worker never outlives this object.
    cancel();
}

AnalysisWork::Progress AnalysisWork::progress() const
{
    return {Phase(phase_.load()), value_.load(), maximum_.load()};
}

bool AnalysisWork::report(Phase phase, int value, int maximum)
{
    phase_.store(int(phase), std::memory_order_relaxed);
    value_.store(value, std::memory_order_relaxed);
    maximum_.store(maximum, std::memory_order_relaxed);
    // Turns false once cancel() has set the flag, and the analyzer and the builder stop when they
    // get false.
    return !cancelled_.load(std::memory_order_relaxed);
}

void AnalysisWork::analyse(LogLines lines, const QLocale& locale, DayMonthOrder logDateOrder,
                           SortOrder sortOrder)
{
    // Held by shared_ptr so the lambda stays cheap to copy, because std::function needs a copyable
    // callable.
    auto owned = std::make_shared<LogLines>(std::move(lines));
    start([this, owned, locale, logDateOrder, sortOrder](quint64 generation) {
        const int count = owned->count();
        report(Phase::Analysing, 0, count);
        std::shared_ptr<const AnalysisResult> analysis =
            LogAnalyzer(locale, logDateOrder).run(*owned, [this, count](int line) {
                return report(Phase::Analysing, line, count);
            });
        // The lines' text went into the records as it was analysed; the rest goes now.
        *owned = LogLines();
        // With no analysis, nothing is filled and nothing is handed over.
        if (analysis)
            fillAndHandOver(std::move(analysis), sortOrder, generation);
    });
}

void AnalysisWork::fill(std::shared_ptr<const AnalysisResult> analysis, SortOrder sortOrder)
{
    start([this, analysis, sortOrder](quint64 generation) {
        fillAndHandOver(analysis, sortOrder, generation);
    });
}

void AnalysisWork::fillAndHandOver(std::shared_ptr<const AnalysisResult> analysis,
                                   SortOrder sortOrder, quint64 generation)
{
    const int records = analysis ? analysis->logEntries->count() : 0;
    report(Phase::Filling, 0, records);
    std::shared_ptr<const DownloadTree> tree =
        DownloadTreeBuilder::build(analysis, sortOrder, [this, records](int record) {
            return report(Phase::Filling, record, records);
        });
    if (!tree)
        return; // cancelled
    QMetaObject::invokeMethod(
        this,
        [this, analysis, tree, generation] {
            // Example: work A starts with generation 1, and a fill is started before A's call
            // arrives. cancel() raises the generation to 2 and start() raises it to 3, so A's call
            // carries 1, which is not 3, and it is dropped.
            if (generation != generation_ || !running_)
                return; // cancelled meanwhile
            // The worker queues this as its last step; the join waits for it to return, so thread_
            // can be assigned again later.
            if (thread_.joinable())
                thread_.join(); // it has nothing left to do
            running_ = false;
            phase_ = int(Phase::Idle);
            Q_EMIT finished(analysis, tree);
        },
        Qt::QueuedConnection);
}

void AnalysisWork::start(std::function<void(quint64 generation)> work)
{
    cancel();
    cancelled_ = false;
    running_ = true;
    const quint64 generation = ++generation_;
    thread_ = std::thread([work = std::move(work), generation] { work(generation); });
}

void AnalysisWork::cancel()
{
    cancelled_ = true;
    if (thread_.joinable())
        thread_.join();
    // Raised only while work is running, so a hand-over that is already queued but not yet
    // delivered is dropped.
    if (running_)
        ++generation_;
    running_ = false;
    phase_ = int(Phase::Idle);
}
