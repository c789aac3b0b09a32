#pragma once

#include "log/analysis_result.h"
#include "log/log_lines.h"
#include "tree/download_tree.h"

#include <QLocale>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The long work on a loaded log, off the window's thread: the analysis of its
// lines followed by the first fill of its tree, or a later fill in another
// order. One piece of work at a time. What it is at can be read at any moment
// (for a progress bar); its outcome comes by the finished() signal, on the
// thread this object lives in. Cancelling stops the work within a line or a
// record and waits for it; nothing is told after that.
class AnalysisWork : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, Analysing, Filling };
    struct Progress {
        Phase phase = Phase::Idle;
        int value = 0;   // the line being analysed, the record being filled
        int maximum = 0; // lines, records
    };

    explicit AnalysisWork(QObject* parent = nullptr);
    ~AnalysisWork() override;

    // Analyses the lines (their dates read in the log's day/month order) and
    // fills the tree in the sort order.
    void analyse(LogLines lines, const QLocale& locale, DayMonthOrder logDateOrder,
                 SortOrder sortOrder);
    // Fills the tree of an analysis in another order.
    void fill(std::shared_ptr<const AnalysisResult> analysis, SortOrder sortOrder);

    // From the start of a piece of work until its finished() has been emitted.
    bool isRunning() const { return running_; }
    Progress progress() const;
    // Stops the work under way, if any, and waits for it.
    void cancel();

Q_SIGNALS:
    // The analysis (the one given, for a fill) and its tree in the order asked for.
    void finished(std::shared_ptr<const AnalysisResult> analysis,
                  std::shared_ptr<const DownloadTree> tree);

private:
    void start(std::function<void(quint64 generation)> work);
    // On the worker: fills the tree and hands both over.
    void fillAndHandOver(std::shared_ptr<const AnalysisResult> analysis, SortOrder sortOrder,
                         quint64 generation);
    bool report(Phase phase, int value, int maximum);

    std::thread thread_;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> phase_{int(Phase::Idle)};
    std::atomic<int> value_{0};
    std::atomic<int> maximum_{0};
    bool running_ = false;
    quint64 generation_ = 0; // a hand-over of an earlier piece of work is dropped
};
