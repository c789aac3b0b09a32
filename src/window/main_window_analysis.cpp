// The window's side of the analysis and of the tree: AnalyzeLog, PopulateTree
// and the five sort commands. The work itself runs on AnalysisWork's thread;
// the window shows how it goes and takes what it gives when it comes.
#include "window/main_window.h"

#include "controls/fitting_label.h"
#include "controls/hot_command.h"
#include "controls/uc_pbar.h"
#include "log/log_analyzer.h"
#include "log/messages.h"
#include "log/statistics_text.h"
#include "tree/analysis_work.h"
#include "tree/tree_model.h"
#include "window/progress_pacer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

// AnalyzeLog
void MainWindow::analyzeLog()
{
    if (session_.lineCount() == 0) {
        endProgress();
        return;
    }
    monitorWasOn_ = chkMonitor->isChecked();
    chkMonitor->setChecked(false);
    chkMonitor->setEnabled(false);

    PBar1->show();
    PBar1->setCaption(QStringLiteral("Analyzing"));
    PBar1->setMax(session_.lineCount());
    PBar1->setMin(1);
    repaint();
    tvwFiles->hide();
    // Until the result comes, the commands ResetLog disabled stay disabled.
    work_->analyse(session_.takeLines(), QLocale::system(), session_.logDateOrder, sortOrder_);
    beginWork(WorkKind::Analysis);
}

// PopulateTree: the tree of the loaded analysis in the current order.
void MainWindow::populateTree()
{
    tvwFiles->hide();
    const std::shared_ptr<const AnalysisResult>& analysis = session_.analysis();
    PBar1->setCaption(QStringLiteral("Populating"));
    PBar1->setMax(analysis ? analysis->logEntries->count() : 0);
    if (sortOrder_ != SortOrder::SortNone && sortOrder_ != SortOrder::SortByName)
        PBar1->setMin(1);
    PBar1->show();
    work_->fill(analysis, sortOrder_);
    beginWork(WorkKind::Fill);
}

void MainWindow::beginWork(WorkKind kind)
{
    workKind_ = kind;
    workProgress_->start();
    workStarted();
}

// What the work is at, a few times a tenth of a second.
void MainWindow::showWorkProgress()
{
    const AnalysisWork::Progress progress = work_->progress();
    switch (progress.phase) {
    case AnalysisWork::Phase::Idle:
        return;
    case AnalysisWork::Phase::Analysing:
        if (progress.value >= 1)
            PBar1->setValue(progress.value);
        return;
    case AnalysisWork::Phase::Filling:
        showFillProgress(progress.value, progress.maximum);
        return;
    }
}

void MainWindow::showFillProgress(int record, int records)
{
    if (PBar1->caption() != QLatin1String("Populating")) {
        // The analysis is done and its tree is being filled.
        PBar1->setCaption(QStringLiteral("Populating"));
        PBar1->setMax(records);
        if (sortOrder_ != SortOrder::SortNone && sortOrder_ != SortOrder::SortByName)
            PBar1->setMin(1);
    }
    if (record >= 1)
        PBar1->setValue(record);
}

void MainWindow::workFinished(const std::shared_ptr<const AnalysisResult>& analysis,
                              const std::shared_ptr<const DownloadTree>& tree)
{
    workProgress_->stop();
    if (closeRequested_)
        return;
    const bool analysed = workKind_ == WorkKind::Analysis;
    if (analysed) {
        session_.setAnalysis(analysis);
        QStringList texts;
        for (const FittingLabel* label : lblStatTxt)
            texts << label->text();
        texts = statisticsTexts(analysis->statistics, session_.firstLogDate, session_.lastLogDate,
                                *analysis->formats, texts);
        for (int i = 0; i < StatCount; ++i)
            setStatText(i, texts[i]);
        chkMonitor->setEnabled(true);
        chkMonitor->setChecked(monitorWasOn_);
        for (HotCommand* command :
             {cmdCase, cmdSearch, cmdSearchNext, cmdSearchPrev, cmdPlay, cmdReRead})
            command->setEnabled(true);
        txtSearch->setEnabled(true);
    }

    // However quick the fill, the bar ends where a fill ends it.
    const int records = analysis ? analysis->logEntries->count() : 0;
    showFillProgress(records, records);
    treeModel->setTree(tree);
    for (HotCommand* command : sortCommands())
        command->setEnabled(true);
    sortCommands()[static_cast<int>(sortOrder_)]->setEnabled(false);
    if (treeModel->nodeCount() > 0)
        tvwFiles->setCurrentIndex(treeModel->indexOfPosition(1));
    tvwFiles->show();
    endProgress();
    Q_EMIT workSettled();

    // A line that could not be taken apart was skipped, not the rest of the log.
    if (analysed && analysis->skippedLines > 0)
        showMessage(skippedLinesMessage(analysis->skippedLines), QMessageBox::Information,
                    Messages::appTitle());
}

bool MainWindow::isWorking() const
{
    return work_->isRunning();
}

std::array<HotCommand*, 5> MainWindow::sortCommands() const
{
    // In the order of the sort orders' values.
    return {cmdNoSort, cmdByDate, cmdByName, cmdByURL, cmdByLocal};
}

void MainWindow::sortCommand(SortOrder order)
{
    if (occupied() || sortOrder_ == order)
        return;
    sortOrder_ = order;
    populateTree();
}

void MainWindow::cmdNoSort_Click()
{
    sortCommand(SortOrder::SortNone);
}

void MainWindow::cmdByDate_Click()
{
    sortCommand(SortOrder::SortByDate);
}

void MainWindow::cmdByName_Click()
{
    sortCommand(SortOrder::SortByName);
}

void MainWindow::cmdByURL_Click()
{
    sortCommand(SortOrder::SortByURL);
}

void MainWindow::cmdByLocal_Click()
{
    sortCommand(SortOrder::SortByLocal);
}
