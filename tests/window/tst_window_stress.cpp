// The window driven by seeded random sequences of what a user and the world
// can do: the commands, typing, the monitor, the tray, closing; the log grown,
// cut, replaced, deleted or turned into a folder; GetRight answering, slow,
// malformed or gone. Actions are also queued, so that they arrive at the yield
// points of a load, an analysis or a fill. After every step the invariants
// hold: the tree and the statistics are what tavrin-report gives for the
// content that was loaded, in the window's order; one sort command (the
// current order's) is disabled; the selection is a node; the commands are
// enabled after a load that kept lines and disabled otherwise; nothing is
// shown after a close.
//
//   TAVRIN_STRESS_SEED=N      replay one seed (printed with every failure)
//   TAVRIN_STRESS_SECONDS=N   fresh seeds for N seconds after the fixed ones (default 20)
//   TAVRIN_STRESS_STEPS=N     steps per seed (default 150)

#include "controls/fitting_label.h"
#include "controls/hot_command.h"
#include "log/statistics_text.h"
#include "monitor/download_monitor.h"
#include "platform/local_socket_data_exchange.h"
#include "tree/tree_model.h"
#include "tree/tree_report.h"
#include "window/tray_icon.h"
#include "window/window_test_support.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

// Sorts and OrderNames are indexed alike. Index i names the command for an order and the --order
// argument tavrin-report gets for it. check compares such an index with int(w.sortOrder()), so the
// five entries must follow the window's numbering of its orders.
const char* const Sorts[] = {"cmdNoSort", "cmdByDate", "cmdByName", "cmdByURL", "cmdByLocal"};
const char* const OrderNames[] = {"none", "date", "name", "url", "local"};

// GetRight's stand-in on the local socket, in one of four moods.
class Peer : public QObject {
public:
    // Answering replies at once. Slow sends each reply 300 ms late. Malformed spoils the reply for
    // item 2 only. Gone stops listening.
    enum class Mood { Answering, Slow, Malformed, Gone };

    explicit Peer(QObject* parent = nullptr) : QObject(parent)
    {
        // One newConnection signal can stand for several clients, so the loop drains every pending
        // connection.
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                // Each socket deletes itself when its client disconnects, so the peer keeps no
                // list of sockets.
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    // A reply goes out only once a whole line has arrived; a partial request waits
                    // for a later readyRead.
                    if (!socket->canReadLine())
                        return;
                    // The request is an item number; text that is not a number gives 0 from toInt.
                    const int item = socket->readLine().trimmed().toInt();
                    QByteArray reply = item <= downloads_
                                           ? "f" + QByteArray::number(item) + ".zip|2048|" +
                                                 QByteArray::number(item * 7) + "%|http://h/\n"
                                           : QByteArray("\n");
                    // The other items keep their well-formed replies, so one answer in a batch is
                    // broken.
                    if (mood_ == Mood::Malformed && item == 2)
                        reply = "broken|reply\n";
                    if (mood_ == Mood::Slow) {
                        // Within the 300 ms the client may disconnect and the socket delete
                        // itself; the QPointer then turns null and the write is skipped.
                        QPointer<QLocalSocket> later(socket);
                        // 300 ms is longer than the 100 that runSeed passes to the monitor's
                        // setRequestTimeout.
                        QTimer::singleShot(300, this, [later, reply] {
                            if (later)
                                later->write(reply);
                        });
                        return;
                    }
                    socket->write(reply);
                });
            }
        });
    }

    void setMood(Mood mood, int downloads)
    {
        mood_ = mood;
        downloads_ = downloads;
        // QLocalServer::close stops new connections; sockets already connected keep working until
        // their clients leave.
        if (mood == Mood::Gone) {
            server_.close();
        } else if (!server_.isListening()) {
            // A socket file left by an earlier listen would make listen fail, so it is removed
            // first.
            QLocalServer::removeServer(
                LocalSocketDataExchange::socketPath("GetRight", "DownloadInfo"));
            server_.listen(LocalSocketDataExchange::socketPath("GetRight", "DownloadInfo"));
        }
    }

private:
    QLocalServer server_;
    // A new peer starts as Gone: nothing listens until a mood is set by a step.
    Mood mood_ = Mood::Gone;
    int downloads_ = 0;
};

// Ends the process, with what it was doing, when a step does not return.
class Watchdog {
public:
    // The thread checks every 100 ms, so a hang is reported between limitMs_ and limitMs_ + 100 ms
    // after begin.
    explicit Watchdog(int limitMs) : limitMs_(limitMs)
    {
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                const qint64 since = started_.load();
                // A started_ of 0 means no step is running, so time spent between end and the next
                // begin is never counted.
                if (since > 0 && now() - since > limitMs_) {
                    // begin stores trail_ before started_, both as sequentially consistent
                    // atomics, so once this thread sees a non-zero start it also sees the trail
                    // pointer.
                    std::fprintf(stderr, "HANG: a step ran over %d ms\n%s\n", limitMs_,
                                 trail_.load()->c_str());
                    // The main thread is stuck inside the step and cannot report a failure, so
                    // this thread ends the whole process.
                    std::abort();
                }
            }
        });
    }
    ~Watchdog()
    {
        stop_ = true;
        // The join waits for at most one 100 ms sleep before the loop sees stop_.
        thread_.join();
    }
    void begin(const std::string* trail)
    {
        trail_ = trail;
        started_ = now();
    }
    void end() { started_ = 0; }

private:
    static qint64 now()
    {
        // A steady clock is used so that a change of the wall clock during a step neither fakes a
        // hang nor hides one.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int limitMs_;
    std::atomic<qint64> started_{0};
    std::atomic<const std::string*> trail_{nullptr};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The fallback applies when the variable is unset or not a number; a value set to "0" gives 0.
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

// Each seed builds a fresh Run. contentByStamp_, reports_ and the stamp counter outlive the runs,
// so tavrin-report runs once for each content and order across all seeds.
class TestWindowStress : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // initTestCase points XDG_RUNTIME_DIR here, so the peer's socket lives in a temporary folder.
    QTemporaryDir runtimeDir_;
    QString logPath_;
    // Keyed by the file's modification time in ISO form with milliseconds. check looks up the
    // window's loadedLogStamp here, so both must use the same form.
    QHash<QString, QByteArray> contentByStamp_; // what the log held at each of its stamps
    // Keyed "hash/size/order", as built in report.
    QHash<QString, QString> reports_;           // tavrin-report's output by content and order
    QHash<QString, QString> errors_;            // and what it said on standard error
    // The count runs over the whole test, not per seed, so no two writes ever share a stamp.
    int stamps_ = 0;
    qint64 steps_ = 0;

    // One run: a window, a peer, a log, and the trail of what was done.
    struct Run {
        quint32 seed;
        // Seeded with seed, so the same seed replays the same choices and steps.
        QRandomGenerator random;
        QStringList trail;
        std::string trailText;
        FakeRegistry registry;
        SamePath resolver;
        RecordingOpener opener;
        Peer peer;
        // The window is declared last, so it is destroyed before the registry, resolver and opener
        // it was given.
        std::unique_ptr<TestWindow> window;
        bool closed = false;
        // The number of messages at the first close; check fails on any message that arrives after
        // it.
        qsizetype messagesAtClose = 0;
        // Index of the first message check has not yet examined.
        qsizetype messagesChecked = 0;

        explicit Run(quint32 s) : seed(s), random(s) {}
        // pick(n) is uniform over 0 to n - 1; chance(p) is true p times in 100.
        int pick(int n) { return int(random.bounded(quint32(n))); }
        bool chance(int percent) { return pick(100) < percent; }
        // The text is rebuilt on every note, so the watchdog's pointer and every failure show the
        // whole trail, including the step just begun.
        void note(const QString& step)
        {
            trail << step;
            trailText = QStringLiteral("seed %1, steps:\n  %2")
                            .arg(seed)
                            .arg(trail.join(u"\n  "))
                            .toStdString();
        }
    };

    // A GetRight-style log of `lines` lines, with bad records among them.
    QByteArray makeLog(Run& run, int lines)
    {
        static const char* const Names[] = {"setup.exe", "a.zip", "Straße.txt", "b.ZIP", "c d.iso"};
        QByteArray log;
        for (int i = 0; i < lines; ++i) {
            // Each date uses month 03 and year 01, with the day padded to two digits. For example,
            // day 7, the 09 branch and pick 4 give "03/07/01 09:04:00 - ".
            const int day = 1 + run.pick(28);
            const QByteArray date = (day < 10 ? "03/0" : "03/") + QByteArray::number(day) + "/01 " +
                                    (run.chance(50) ? "09" : "21") + ":0" +
                                    QByteArray::number(run.pick(10)) + ":00 - ";
            const QByteArray name = Names[run.pick(5)];
            const QByteArray folder = "C:\\dl" + QByteArray::number(run.pick(3)) + "\\";
            // Cases 0 and 1 both write a File line, so File lines come about twice as often as
            // each other kind. The default writes an undated line.
            switch (run.pick(8)) {
            case 0:
            case 1:
                log += date + "File: " + folder + name + (run.chance(50) ? ".GETRIGHT" : "") +
                       "=http://h" + QByteArray::number(run.pick(3)) + "/pub/" + name + "\r\n";
                break;
            case 2:
                log += date + "Resumed: " + name + " at: " + QByteArray::number(run.pick(900000)) +
                       "\r\n";
                break;
            case 3:
                log += date + "(Re)Started downloading " + folder + name + "\r\n";
                break;
            case 4:
                log += date + "Could not resume (restarting from 0): " + folder + name + "\r\n";
                break;
            case 5:
                log += date + "Finished downloading " + folder + name + "\r\n";
                break;
            case 6:
                log += date + "Connecting to h\r\n";
                break;
            default:
                log += "not a dated line\r\n";
                break;
            }
        }
        return log;
    }

    // The log's new content (or none: deleted, a folder), with a stamp of its own.
    void changeLog(Run& run)
    {
        // A folder left by an earlier step is removed first, so the content can be read and the
        // file written again.
        QFileInfo info(logPath_);
        if (info.isDir())
            QDir(logPath_).removeRecursively();
        QByteArray content;
        QFile current(logPath_);
        // A missing file leaves content empty, so growing a deleted log starts from nothing.
        if (current.open(QIODevice::ReadOnly))
            content = current.readAll();
        current.close();
        switch (run.pick(6)) {
        case 0:
            run.note(QStringLiteral("world: log grown"));
            content += makeLog(run, 1 + run.pick(40));
            break;
        case 1:
            run.note(QStringLiteral("world: log cut"));
            // Keeps 0 to size bytes. For a size of 100, pick(101) gives 0 to 100. A cut can split
            // a line or a multi-byte character.
            content.truncate(run.pick(int(content.size()) + 1));
            break;
        case 2:
            run.note(QStringLiteral("world: log replaced"));
            // One time in ten the log becomes 30000 lines; otherwise it has 0 to 119 lines.
            content = makeLog(run, run.chance(10) ? 30000 : run.pick(120));
            break;
        case 3:
            run.note(QStringLiteral("world: log deleted"));
            // Deleting the log and turning it into a folder return before writeLog, so these steps
            // record no stamp.
            QFile::remove(logPath_);
            return;
        case 4:
            run.note(QStringLiteral("world: log is a folder"));
            QFile::remove(logPath_);
            QDir().mkpath(logPath_);
            return;
        default:
            run.note(QStringLiteral("world: log emptied"));
            // Unlike a deleted log, an emptied one is written and gets a stamp, mapped to empty
            // content.
            content.clear();
            break;
        }
        writeLog(content);
    }

    void writeLog(const QByteArray& content)
    {
        if (QFileInfo(logPath_).isDir())
            QDir(logPath_).removeRecursively();
        QFile::remove(logPath_);
        QFile file(logPath_);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write the log");
        // A stamp of its own, so the loaded stamp tells which content was read.
        const QDateTime when = QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(++stamps_);
        file.setFileTime(when, QFileDevice::FileModificationTime);
        file.close();
        // The key is read back from the file system rather than taken from when, so it has
        // whatever precision the file keeps.
        contentByStamp_.insert(QFileInfo(logPath_).lastModified().toString(Qt::ISODateWithMs),
                               content);
    }

    QString report(const QByteArray& content, int order)
    {
        // The same content under a different order gets its own key and its own run of
        // tavrin-report.
        const QString key = QString::number(qHash(content)) + u'/' +
                            QString::number(content.size()) + u'/' + QString::number(order);
        if (reports_.contains(key))
            return reports_.value(key);
        // One oracle file is reused and truncated for every content.
        const QString path = dir_.filePath(QStringLiteral("oracle.log"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the oracle's log");
        file.write(content);
        file.close();
        QProcess process;
        // TAVRIN_BIN_DIR comes from the build; initTestCase checks that tavrin-report exists
        // there.
        process.start(QStringLiteral(TAVRIN_BIN_DIR "/tavrin-report"),
                      {QStringLiteral("--order"), QLatin1String(OrderNames[order]), path});
        // If tavrin-report takes over 60 s, qFatal ends the whole test.
        if (!process.waitForFinished(60000))
            qFatal("tavrin-report did not finish");
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        reports_.insert(key, out);
        // Standard error is kept under the same key, for reportErrors.
        errors_.insert(key, QString::fromUtf8(process.readAllStandardError()));
        return out;
    }

    // What tavrin-report says of the content on its standard error (the
    // counts of bad records and of lines that could not be analysed).
    QString reportErrors(const QByteArray& content)
    {
        // This makes sure the order-0 run exists, then reads its standard error under the same
        // "/0" key that report built.
        report(content, 0);
        return errors_.value(QString::number(qHash(content)) + u'/' +
                             QString::number(content.size()) + QStringLiteral("/0"));
    }

    // The statistics are written as "caption: value" lines, then a blank line, then the tree as
    // writeTreeReport gives it. check compares this text with tavrin-report's output character by
    // character.
    QString windowReport(TestWindow& w)
    {
        QString text;
        const QStringList captions = statisticsCaptions();
        for (int i = 0; i < MainWindow::StatCount; ++i)
            text += captions[i] + QStringLiteral(": ") +
                    w.findChild<FittingLabel*>(QStringLiteral("lblStatTxt%1").arg(i))->text() +
                    u'\n';
        text += u'\n';
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        writeTreeReport(w.control<TreeModel>("treeModel")->tree(), buffer);
        return text + QString::fromUtf8(buffer.data());
    }

    // One thing a user does, at once or queued for the next yield.
    void act(Run& run, TestWindow& w, bool queued)
    {
        std::function<void()> action;
        QString what;
        // A click reaches a command only while it is enabled, as with the mouse:
        // one that waited finds it as it is when it is delivered.
        const auto press = [&w](const char* name) {
            HotCommand* command = w.control<HotCommand>(name);
            if (command->isEnabled() && command->isVisible())
                Q_EMIT command->click();
        };
        // Returns a deferred press, so the enabled check happens when the action runs.
        const auto click = [press](const char* name) { return [press, name] { press(name); }; };
        // Cases 3 and 4 both sort, so a sort comes twice as often as the other kinds. Case 13
        // closes only 8 times in 100 and re-reads otherwise.
        switch (run.pick(14)) {
        case 0:
            what = QStringLiteral("D");
            action = click("cmdOpenDefault");
            break;
        case 1: {
            const bool cancel = run.chance(25);
            what = cancel ? QStringLiteral("... (cancelled)") : QStringLiteral("...");
            action = [&w, cancel, press, this] {
                // The choice is set inside the action, so a queued one sets it just before its own
                // press. An empty optional is the cancelled choice.
                w.chosenFile = cancel ? std::optional<QString>() : std::optional<QString>(logPath_);
                press("cmdGetLog");
            };
            break;
        }
        case 2:
            what = QStringLiteral("Re-read");
            action = click("cmdReRead");
            break;
        case 3:
        case 4: {
            const int order = run.pick(5);
            what = QLatin1String(Sorts[order]);
            action = click(Sorts[order]);
            break;
        }
        case 5: {
            // The texts cover case changes, a non-ASCII letter, an empty box and text that matches
            // nothing.
            static const char* const Texts[] = {"zip", "ZIP", "straße",         "SS",    "URL",
                                                "h1",  "",    "nothing at all", "Entry", "09:0"};
            const QString text = QString::fromUtf8(Texts[run.pick(10)]);
            static const char* const How[] = {"cmdSearch", "cmdSearchNext", "cmdSearchPrev"};
            const char* how = How[run.pick(3)];
            what = QStringLiteral("%1 \"%2\"").arg(QLatin1String(how), text);
            action = [&w, text, how, press] {
                w.control<QLineEdit>("txtSearch")->setText(text);
                press(how);
            };
            break;
        }
        case 6:
            what = QStringLiteral("case toggle");
            action = click("cmdCase");
            break;
        case 7: {
            // The node is reduced modulo the node count only when the action runs, since the tree
            // may change before then. Positions start at 1. For example, node 999 with 14 nodes
            // selects position 999 % 14 + 1 = 6.
            const int node = run.pick(1000);
            what = QStringLiteral("Execute on node %1 (mod count)").arg(node);
            action = [&w, node, press] {
                auto* model = w.control<TreeModel>("treeModel");
                // With no nodes the selection is left alone, but Execute is still pressed and
                // press then checks whether the command is enabled.
                if (model->nodeCount() > 0)
                    w.control<QTreeView>("tvwFiles")
                        ->setCurrentIndex(model->indexOfPosition(1 + node % model->nodeCount()));
                press("cmdPlay");
            };
            break;
        }
        case 8:
            what = QStringLiteral("Monitor toggle");
            action = [&w] {
                auto* box = w.control<QCheckBox>("chkMonitor");
                // Like a user, the box is toggled only while it is enabled.
                if (box->isEnabled())
                    box->toggle();
            };
            break;
        case 9:
            what = QStringLiteral("tray press");
            action = [&w] {
                if (auto* tray = w.findChild<TrayIcon*>())
                    Q_EMIT tray->pressed();
            };
            break;
        case 10: {
            static const char* const Typed[] = {"", "No log loaded...", "/nonexistent/x.log"};
            // Values 0 to 2 type a fixed text; 3 types the real log's path. The text is only set;
            // nothing is pressed.
            const int typed = run.pick(4);
            const QString text = typed == 3 ? logPath_ : QString::fromUtf8(Typed[typed]);
            what = QStringLiteral("type \"%1\" in the file box").arg(text);
            action = [&w, text] { w.control<QLineEdit>("txtFileName")->setText(text); };
            break;
        }
        case 11: {
            static const Peer::Mood Moods[] = {Peer::Mood::Answering, Peer::Mood::Slow,
                                               Peer::Mood::Malformed, Peer::Mood::Gone};
            const int mood = run.pick(4);
            const int downloads = run.pick(4);
            what = QStringLiteral("GetRight mood %1 with %2 downloads").arg(mood).arg(downloads);
            action = [&run, mood, downloads] { run.peer.setMood(Moods[mood], downloads); };
            break;
        }
        case 12:
            what = QStringLiteral("monitor poll");
            // Calls the monitor's poll directly rather than waiting for its timer.
            action = [&w] { w.timer1_Timer(); };
            break;
        default:
            if (!run.chance(8)) {
                what = QStringLiteral("Re-read");
                action = click("cmdReRead");
                break;
            }
            what = QStringLiteral("close");
            action = [&run, &w] {
                // Only the first close records the message count; later closes just close again.
                if (!run.closed) {
                    run.closed = true;
                    run.messagesAtClose = w.messages.size();
                }
                w.close();
            };
            break;
        }
        // The step is noted before it runs, so a hang or failure inside it shows in the trail.
        run.note((queued ? QStringLiteral("queued: ") : QString()) + what);
        if (queued)
            QMetaObject::invokeMethod(&w, action, Qt::QueuedConnection);
        else
            action();
    }

    // Returns false after recording the first broken invariant, with the seed and trail.
    bool check(Run& run, TestWindow& w)
    {
        const auto fail = [&run](const QString& why) {
            QTest::qFail(
                qPrintable(why + QStringLiteral("\n") + QString::fromStdString(run.trailText)),
                __FILE__, __LINE__);
            return false;
        };
        // After a close only two things are checked: no new message and no visible window.
        if (run.closed) {
            if (w.messages.size() != run.messagesAtClose)
                return fail(QStringLiteral("a message after the close: ") + w.messages.last().text);
            if (w.isVisible())
                return fail(QStringLiteral("the window is still shown after a close"));
            return true;
        }
        auto* model = w.control<TreeModel>("treeModel");
        const int current = int(w.sortOrder());
        // "Loaded" means the session kept at least one line.
        const bool loaded = w.session().lineCount() > 0;
        // A count of lines that could not be analysed is told only where
        // tavrin-report finds the same in what was loaded: never a false one.
        for (qsizetype i = run.messagesChecked; i < w.messages.size(); ++i) {
            const QString& text = w.messages[i].text;
            if (!text.endsWith(QStringLiteral(" lines could not be analysed")))
                continue;
            const QString stamp = w.session().loadedLogStamp;
            if (!loaded || !contentByStamp_.contains(stamp) ||
                !reportErrors(contentByStamp_.value(stamp)).contains(text))
                return fail(QStringLiteral("a false message: ") + text);
        }
        run.messagesChecked = w.messages.size();
        // These six commands must be enabled exactly when lines were kept.
        for (const char* name :
             {"cmdCase", "cmdSearch", "cmdSearchNext", "cmdSearchPrev", "cmdPlay", "cmdReRead"})
            if (w.control<HotCommand>(name)->isEnabled() != loaded)
                return fail(
                    QStringLiteral("%1 is %2 after a load that %3")
                        .arg(QLatin1String(name),
                             loaded ? QStringLiteral("disabled") : QStringLiteral("enabled"),
                             loaded ? QStringLiteral("kept lines") : QStringLiteral("kept none")));
        // With lines, exactly one sort command is disabled and it must be the current order's.
        // Without lines, all five are disabled.
        int disabled = 0;
        for (int i = 0; i < 5; ++i)
            if (!w.control<HotCommand>(Sorts[i])->isEnabled()) {
                ++disabled;
                if (loaded && i != current)
                    return fail(
                        QStringLiteral("%1 is disabled, the order is %2")
                            .arg(QLatin1String(Sorts[i]), QLatin1String(OrderNames[current])));
            }
        if (loaded && disabled != 1)
            return fail(QStringLiteral("%1 sort commands disabled").arg(disabled));
        if (!loaded && disabled != 5)
            return fail(QStringLiteral("sort commands enabled without a log"));
        // Checked only when the tree has nodes; a valid position is 1 to nodeCount.
        if (model->nodeCount() > 0) {
            const int selected =
                model->positionOf(w.control<QTreeView>("tvwFiles")->currentIndex());
            if (selected < 1 || selected > model->nodeCount())
                return fail(QStringLiteral("the selection is no node (%1)").arg(selected));
        }
        if (loaded) {
            const QString stamp = w.session().loadedLogStamp;
            // A stamp with no recorded content means the window read a log that writeLog did not
            // write.
            if (!contentByStamp_.contains(stamp))
                return fail(QStringLiteral("a stamp of no content: ") + stamp);
            const QString expected = report(contentByStamp_.value(stamp), current);
            const QString shown = windowReport(w);
            if (shown != expected) {
                // `at` is the first index where the texts differ; the message shows 120 characters
                // starting 40 before it.
                qsizetype at = 0;
                while (at < shown.size() && at < expected.size() && shown[at] == expected[at])
                    ++at;
                return fail(QStringLiteral("the window differs from tavrin-report at %1:\n"
                                           "window: %2\nreport: %3")
                                .arg(at)
                                .arg(shown.mid(qMax<qsizetype>(0, at - 40), 120),
                                     expected.mid(qMax<qsizetype>(0, at - 40), 120)));
            }
        }
        return true;
    }

    bool runSeed(quint32 seed, int steps, Watchdog& watchdog)
    {
        Run run(seed);
        run.note(QStringLiteral("start"));
        // The first log has 1 to 200 lines and exists before the window is made.
        writeLog(makeLog(run, 1 + run.pick(200)));
        run.registry.logFile = logPath_;
        // The skin is drawn from the seed's generator, so a replayed seed uses the same skin.
        const Skin skin = run.chance(50) ? Skin::Tavrin : Skin::Koslin;
        run.note(skin == Skin::Tavrin ? QStringLiteral("skin tavrin")
                                      : QStringLiteral("skin koslin"));
        run.window = std::make_unique<TestWindow>(skin, run.registry, run.resolver);
        TestWindow& w = *run.window;
        w.setDesktopOpener(&run.opener);
        w.show();
        // The short poll interval and timeout let polls and timeouts happen within a step's short
        // waits.
        if (auto* monitor = w.findChild<DownloadMonitor*>(QStringLiteral("monitor"))) {
            monitor->setPollInterval(20);
            monitor->setRequestTimeout(100);
        }
        for (int step = 0; step < steps && !run.closed; ++step) {
            // The watchdog covers the step and its event processing but not check, which can wait
            // up to 60 s on tavrin-report.
            watchdog.begin(&run.trailText);
            if (run.chance(20)) {
                changeLog(run);
            } else {
                // Often one or two more, queued, to arrive at the yields of the first.
                const int queuedCount = run.chance(40) ? 1 + run.pick(2) : 0;
                for (int i = 0; i < queuedCount; ++i)
                    act(run, w, true);
                act(run, w, false);
            }
            // Let what was queued, the monitor's polls and the peer's replies run.
            QCoreApplication::processEvents();
            // Waits 0, 10 or 20 ms.
            QTest::qWait(run.pick(3) * 10);
            watchdog.end();
            ++steps_;
            if (!check(run, w))
                return false;
        }
        // Every run ends with a close, at the last step if no earlier one came.
        if (!run.closed) {
            run.note(QStringLiteral("close at the end"));
            run.closed = true;
            run.messagesAtClose = w.messages.size();
            w.close();
        }
        // A final 50 ms wait, under the watchdog, lets queued actions and late replies arrive
        // before the last check.
        watchdog.begin(&run.trailText);
        QTest::qWait(50);
        watchdog.end();
        if (!check(run, w))
            return false;
        // The window is destroyed while the Run's other members still exist, and processEvents
        // then handles deferred deletions.
        run.window.reset();
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid() && runtimeDir_.isValid());
        // This is set before any window or peer exists, so every socket path is taken with it in
        // place.
        qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit());
        logPath_ = dir_.filePath(QStringLiteral("getright.log"));
        QVERIFY(QFile::exists(QStringLiteral(TAVRIN_BIN_DIR "/tavrin-report")));
    }

    // Seeds that found faults stay here, with the fixed ones.
    void randomSequences()
    {
        // Each step may run for 60 s before the process is aborted.
        Watchdog watchdog(60000);
        const int steps = envInt("TAVRIN_STRESS_STEPS", 150);
        if (qEnvironmentVariableIsSet("TAVRIN_STRESS_SEED")) {
            // A set but non-numeric seed replays seed 0.
            QVERIFY(runSeed(quint32(envInt("TAVRIN_STRESS_SEED", 0)), steps, watchdog));
            return;
        }
        QElapsedTimer clock;
        clock.start();
        // 1630451131: a tray press queued behind a close brought the closed window back.
        const quint32 fixed[] = {1, 2, 3, 4, 5, 6, 7, 8, 1630451131};
        int seeds = 0;
        for (const quint32 seed : fixed) {
            if (!runSeed(seed, steps, watchdog))
                return;
            ++seeds;
        }
        // The time budget for fresh seeds starts after the fixed seeds, however long they took.
        const qint64 fixedMs = clock.elapsed();
        const int seconds = envInt("TAVRIN_STRESS_SECONDS", 20);
        // Fresh seeds are base, base + 1 and so on; every failure prints its own seed.
        const quint32 base = QRandomGenerator::global()->generate();
        int fresh = 0;
        while (clock.elapsed() - fixedMs < qint64(seconds) * 1000) {
            if (!runSeed(base + quint32(fresh), steps, watchdog))
                return;
            ++fresh;
        }
        qInfo("%d fixed seeds and %d fresh ones (from %u), %lld steps in %lld ms", seeds, fresh,
              base, steps_, clock.elapsed());
    }
};

int main(int argc, char** argv)
{
    // A longer run than QtTest's own bound for one test function asks for more room.
    const int seconds = envInt("TAVRIN_STRESS_SECONDS", 20);
    // A value already set is kept. Otherwise the bound is the run's seconds plus 240; for example,
    // 20 seconds gives 260000 ms.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + 240) * 1000));
    // The environment is changed before QtTest starts, which is why this main is written out
    // instead of using QTEST_MAIN.
    QApplication app(argc, argv);
    TestWindowStress test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_stress.moc"
