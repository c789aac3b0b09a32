// tavrin-report: the analysis of a GetRight log as text, without a window.
#include "log/log_analyzer.h"
#include "log/log_session.h"
#include "log/messages.h"
#include "log/statistics_text.h"
#include "platform/wine_path_resolver.h"
#include "platform/wine_prefix.h"
#include "tree/download_tree_builder.h"
#include "tree/tree_report.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace {

// The one-line synopsis: written to standard output ahead of kHelp for --help, and to standard
// error by usage() on every usage error.
const char kUsage[] = "usage: tavrin-report [--order none|date|name|url|local] LOGFILE|-\n";

// The rest of the --help text. It states the output layout and the exit statuses 0, 1 and 2 that
// main keeps, so a change to either must be made here too.
const char kHelp[] =
    "\n"
    "Analyses a GetRight log and prints its statistics and its download tree.\n"
    "\n"
    "Options:\n"
    "  --order ORDER  order of the tree: none (log order, the default), date,\n"
    "                 name, url or local\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "LOGFILE is a path, or a Windows path (C:\\...) resolved through the Wine prefix;\n"
    "- reads the log from standard input.\n"
    "\n"
    "Output: seven lines \"Caption: value\" (Total Files, Total Resumes, Total\n"
    "Restarts, Total Completed, Bytes Recovered, Log Started, Log Finished), an\n"
    "empty line, then the tree, one node per line: two spaces of indent per level,\n"
    "the node's key, a tab and the node's text. Counts of ignored or unanalysed\n"
    "lines go to standard error.\n"
    "\n"
    "Exit status: 0 when the log was read, 1 when it cannot be read or the output\n"
    "cannot be written, 2 on a usage error.\n"
    "\n"
    "Environment:\n"
    "  WINEPREFIX     the Wine prefix for Windows paths (default ~/.wine)\n"
    "  LC_ALL, LANG   the locale in which the log's dates are read and dates and\n"
    "                 numbers are written\n";

// Every usage error ends here. It writes the synopsis and a hint to standard error and returns 2,
// which main returns as it stands.
int usage(QTextStream& err)
{
    err << kUsage << "Try 'tavrin-report --help' for more information.\n";
    return 2;
}

// Names the rejected value before the usage text. Both spellings, "--order X" and "--order=X", use
// it, so they report alike.
int unknownOrder(QTextStream& err, const QString& name)
{
    err << "tavrin-report: unknown order '" << name << "': use none, date, name, url or local\n";
    return usage(err);
}

// What went wrong with the log file, naming it: "cannot read X: no such file".
QString loadFailure(const QString& logFile, const LogSession::LoadOutcome& outcome)
{
    using Problem = LogLoadResult::Problem;
    // A folder or a file that is not regular is described by its kind alone, with no "cannot read"
    // prefix and no system error text. Every other problem falls through to the general message.
    switch (outcome.problem) {
    case Problem::Folder:
        return logFile + QStringLiteral(" is a folder");
    case Problem::NotRegular:
        return logFile + QStringLiteral(" is not a regular file");
    default:
        break;
    }
    // The cause may be empty. The message then ends at the name, e.g. "cannot read log.txt" rather
    // than "cannot read log.txt: ".
    const QString cause = Messages::problemText(outcome.problem, outcome.systemError);
    return QStringLiteral("cannot read ") + logFile +
           (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
}

// Standard input copied to a file of its own, which the loader reads like any
// log; nothing when it cannot be copied.
bool copyStandardInput(QTemporaryFile& copy)
{
    // The temporary file is created and opened first. If either open fails, nothing is read and
    // the result is false.
    QFile in;
    if (!copy.open() || !in.open(stdin, QIODevice::ReadOnly))
        return false;
    QByteArray piece;
    // Reads in pieces of 1 << 20 = 1048576 bytes until a read returns nothing, which happens at
    // end of input or on a read error. Any short write stops the copy with false.
    while (!(piece = in.read(1 << 20)).isEmpty())
        if (copy.write(piece) != piece.size())
            return false;
    // The flush puts the bytes in the file before the loader reads it by name. The QTemporaryFile
    // in main owns the file and removes it when destroyed.
    return copy.flush();
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef M_MMAP_THRESHOLD
    // Large blocks (the tree's arrays, the record blocks) straight from the
    // system and back to it when freed. glibc would otherwise raise this bound
    // after the first large free, and the blocks the tree outgrows would stay
    // in the heap for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrin-report"));
    // The same TAVRIN_VERSION macro is printed by --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The default is log order. A later --order overrides an earlier one.
    SortOrder order = SortOrder::SortNone;
    QString logFile;
    const QStringList args = app.arguments().mid(1);
    // Options and the file may come in any order. Only one non-option argument is accepted, and
    // "-" counts as that file (standard input), not as an option.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--order")) {
            // An --order with nothing after it is a usage error. Otherwise the next argument is
            // consumed as its value.
            if (++i >= args.size())
                return usage(err);
            if (!sortOrderFromName(args[i], &order))
                return unknownOrder(err, args[i]);
        } else if (arg.startsWith(QLatin1String("--order="))) {
            // 8 is the length of "--order=", so "--order=url" yields "url".
            if (!sortOrderFromName(arg.mid(8), &order))
                return unknownOrder(err, arg.mid(8));
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // Help is printed as soon as it is met and the program exits 0. Arguments after it are
            // not checked.
            out << kUsage << kHelp;
            return 0;
        } else if (arg == QLatin1String("--version")) {
            out << "tavrin-report " << TAVRIN_VERSION << '\n';
            return 0;
        } else if (arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-")) {
            // Any other dash argument, e.g. "-x" or "--foo", is a usage error. A lone "-" falls
            // through to become the log file.
            return usage(err);
        } else if (logFile.isEmpty()) {
            logFile = arg;
        } else {
            // A second file name is a usage error.
            return usage(err);
        }
    }
    if (logFile.isEmpty())
        return usage(err);

    const WinePathResolver resolver(winePrefix());
    const QLocale locale = QLocale::system();
    LogSession session(resolver, locale);
    session.resetRecords();
    // Declared in main's scope so the copy outlives the load that reads it.
    QTemporaryFile standardInput;
    if (logFile == QLatin1String("-")) {
        if (!copyStandardInput(standardInput)) {
            err << "tavrin-report: cannot read the log from standard input\n";
            return 1;
        }
    }
    // The loader always gets a real path: for "-" it is the copy's name. Failures are still
    // reported with the name the user gave.
    const QString readFrom = logFile == QLatin1String("-") ? standardInput.fileName() : logFile;
    const LogSession::LoadOutcome outcome = session.loadLogFile(readFrom);
    // Only a file error stops the run, with status 1. Bad records and a log without dated lines
    // are reported on standard error, and the report still follows.
    switch (outcome.message) {
    case LogSession::LoadOutcome::Message::FileError:
        err << "tavrin-report: " << loadFailure(logFile, outcome) << '\n';
        return 1;
    case LogSession::LoadOutcome::Message::BadRecords:
        err << Messages::badRecords(outcome.badRecords) << '\n';
        break;
    case LogSession::LoadOutcome::Message::NoDatedLines:
        err << Messages::noDatedLines() << '\n';
        break;
    case LogSession::LoadOutcome::Message::None:
        break;
    }

    // Seven "0" labels and an empty tree stand in when the log has no lines. The output then keeps
    // its shape: seven caption lines, an empty line and no nodes.
    QStringList labels(7, QStringLiteral("0"));
    std::shared_ptr<const DownloadTree> tree = std::make_shared<DownloadTree>();
    if (session.lineCount() > 0) {
        LogLines lines = session.takeLines();
        std::shared_ptr<const AnalysisResult> result =
            LogAnalyzer(locale, session.logDateOrder).run(lines);
        labels = statisticsTexts(result->statistics, session.firstLogDate, session.lastLogDate,
                                 *result->formats, labels);
        // Skipped lines are reported on standard error only, so standard output holds just the
        // report.
        if (result->skippedLines > 0)
            err << skippedLinesMessage(result->skippedLines) << '\n';
        tree = DownloadTreeBuilder::build(result, order);
    }

    // The tree can run to millions of lines: written as UTF-8 in large pieces.
    const QStringList captions = statisticsCaptions();
    QString head;
    // Each caption is paired with the label at the same index, e.g. "Total Files: 0". The captions
    // list must hold at least seven entries.
    for (int i = 0; i < 7; ++i)
        head += captions[i] + QStringLiteral(": ") + labels[i] + QLatin1Char('\n');
    head += QLatin1Char('\n');
    // Anything buffered in the QTextStream on stdout goes out before the raw QFile writes, so the
    // two cannot appear out of order.
    out.flush();
    QFile stdOut;
    // The QFile writes bytes on the stdout handle with no text codec. If it cannot be opened, that
    // counts as an output error (status 1).
    if (!stdOut.open(stdout, QIODevice::WriteOnly))
        return 1;
    const QByteArray headBytes = head.toUtf8();
    // A short header write, a failed tree report or a failed flush each give status 1, the status
    // the help gives for output that cannot be written.
    if (stdOut.write(headBytes) != headBytes.size() || !writeTreeReport(*tree, stdOut) ||
        !stdOut.flush())
        return 1;
    return 0;
}
