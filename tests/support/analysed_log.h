#pragma once
// A log analysed the way the window does it, for tests and benchmarks that
// need records or a tree without a window.

#include "log/analysis_result.h"
#include "tree/download_tree.h"

#include <QLocale>
#include <QString>

#include <memory>

// The analysis of the log file at path (read as the user's locale would have
// it, here the given one); an empty analysis for a log without lines.
std::shared_ptr<const AnalysisResult> analyseLogFile(const QString& path, const QLocale& locale);

// The same for lines given as text, written to a temporary file first.
std::shared_ptr<const AnalysisResult> analyseLogText(const QByteArray& text, const QLocale& locale);

// Records made directly, one per entry of fields, in that order, with the
// formats of the locale.
std::shared_ptr<const AnalysisResult> analysisOf(const QList<LogEntries::Fields>& records,
                                                 const QLocale& locale);
