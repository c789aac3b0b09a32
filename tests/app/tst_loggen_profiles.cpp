// getright-loggen's profiles: the default's bytes stay those that benchmarks and
// the stored reports were made from; every profile gives the same bytes for the
// same seed, lines that tavrin-report takes in, and a "fouryear" log that
// reports as the default does, its years being only wider.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs getright-loggen and tavrin-report as child processes and checks what they produce. run()
// starts a program with a fixed locale, waits up to two minutes and gathers its exit code, stdout
// and stderr into a Run. generated() asks loggen for one profile, line count and seed, and stops
// the whole test binary if loggen fails. report() writes a log into a temporary directory and
// hands that path to tavrin-report with an order. The slots check the default output against
// stored SHA-256 digests, repeatability and line endings for each profile, the profile list, the
// error for an unknown name, and that a fouryear log reports exactly as the default does in every
// order.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // One locale for every run, so output compared with stored digests does not change with the
    // machine's own setting.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    // waitForFinished is false on a timeout or a failed start; qFatal then ends the binary instead
    // of returning a partial Run.
    if (!process.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Run loggen(const QStringList& args)
{
    return run(QStringLiteral(TAVRIN_BIN_DIR "/getright-loggen"), args);
}

QByteArray generated(const QString& profile, int lines, int seed)
{
    const Run r = loggen({QStringLiteral("--profile"), profile, QStringLiteral("--lines"),
                          QString::number(lines), QStringLiteral("--seed"), QString::number(seed)});
    // Callers get only stdout, so a failed generation must stop here rather than pass on an empty
    // log.
    if (r.exitCode != 0)
        qFatal("getright-loggen --profile %s failed", qPrintable(profile));
    return r.out;
}

// tavrin-report reads a log from a file.
Run report(const QString& order, const QByteArray& log)
{
    // The directory and its file are removed when dir goes out of scope, which happens after run()
    // has waited for tavrin-report to finish.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("generated.log"));
    QFile file(path);
    // A short write is fatal, because a partial log would give wrong counts instead of a clear
    // failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(log) != log.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    return run(QStringLiteral(TAVRIN_BIN_DIR "/tavrin-report"),
               {QStringLiteral("--order"), order, path});
}

// The order matters: listNamesEveryProfile compares this list, in order, with what `--profile
// list` prints.
const QStringList Profiles = {"default", "dense", "fouryear", "long"};
const QStringList Orders = {"none", "date", "name", "url", "local"};

} // namespace

class TestLoggenProfiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultBytes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("sha256");
        // Two rows share this digest, one with no --profile and one with --profile default, so
        // leaving the option out must select the default.
        const QByteArray seed1 = "4a3b4d58135ac4d36b1a4c1720bc631df6b90ffc57beaa2f68b7b8bae5e15736";
        QTest::newRow("4000 lines, seed 1")
            << QStringList{"--lines", "4000", "--seed", "1"} << seed1;
        QTest::newRow("4000 lines, seed 1, --profile default")
            << QStringList{"--lines", "4000", "--seed", "1", "--profile", "default"} << seed1;
        QTest::newRow("4000 lines, seed 2")
            << QStringList{"--lines", "4000", "--seed", "2"}
            << QByteArray("c6ee892571fee4ad7048bdc28aedaffdc5dc48a933f541d7aac15739fedf45fa");
        QTest::newRow("4000 lines, seed 3")
            << QStringList{"--lines", "4000", "--seed", "3"}
            << QByteArray("240a7a3974e52165393864357f7b0fdb09dd2048635325f926974cfedaa9bd6d");
        // Large enough that the buffer is written out several times.
        QTest::newRow("100000 lines, seed 1")
            << QStringList{"--lines", "100000", "--seed", "1"}
            << QByteArray("38c027a0d3c50fce033d317a74164333860b39df6ec3ba489c9f85be6be0cc2b");
    }

    void defaultBytes()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, sha256);
        const Run r = loggen(args);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QCryptographicHash::hash(r.out, QCryptographicHash::Sha256).toHex(), sha256);
    }

    void everyProfile_data()
    {
        QTest::addColumn<QString>("profile");
        for (const QString& profile : Profiles)
            QTest::newRow(qPrintable(profile)) << profile;
    }

    void everyProfile()
    {
        QFETCH(QString, profile);
        constexpr int lines = 5000;
        const QByteArray log = generated(profile, lines, 7);
        // The same seed must give identical bytes, and another seed must give different ones.
        QCOMPARE(generated(profile, lines, 7), log);
        QVERIFY(generated(profile, lines, 8) != log);

        // Both counts must equal lines, e.g. 5000 of each for 5000 lines, so every line ends in
        // CRLF and none in a bare LF.
        QCOMPARE(log.count("\r\n"), lines);
        QCOMPARE(log.count('\n'), lines);
        QVERIFY(log.endsWith("\r\n"));

        // Every download added is one tavrin-report counts; no line is left over.
        const Run r = report(QStringLiteral("none"), log);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains("could not be analysed"), r.err.constData());
        // Each " - File: " line adds one download. More than a tenth of the lines, over 500 here,
        // must be such lines.
        const qsizetype added = log.count(" - File: ");
        QVERIFY(added > lines / 10);
        // The report must begin with exactly this total, so every added download was counted.
        QVERIFY2(r.out.startsWith("Total Files: " + QByteArray::number(added) + "\n"),
                 r.out.left(200).constData());
    }

    void listNamesEveryProfile()
    {
        const Run r = loggen({QStringLiteral("--profile"), QStringLiteral("list")});
        QCOMPARE(r.exitCode, 0);
        QStringList names;
        for (const QByteArray& line : r.out.trimmed().split('\n'))
            names << QString::fromUtf8(line.split(' ').first());
        QCOMPARE(names, Profiles);
    }

    void unknownProfileWritesNothing()
    {
        const Run r = loggen({QStringLiteral("--lines"), QStringLiteral("10"),
                              QStringLiteral("--profile"), QStringLiteral("sparse")});
        // A bad profile gives exit code 2 and no output, even with --lines given.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("no profile sparse"), r.err.constData());
    }

    void fourYearReportsAsDefault_data()
    {
        QTest::addColumn<QString>("order");
        for (const QString& order : Orders)
            QTest::newRow(qPrintable(order)) << order;
    }

    // The same downloads at the same times; only the width of the years differs.
    void fourYearReportsAsDefault()
    {
        QFETCH(QString, order);
        const QByteArray wide = generated(QStringLiteral("fouryear"), 4000, 1);
        // Counts lines starting with a dd/dd/dddd date. At least 3600 of the 4000 must use
        // four-digit years.
        const qsizetype wideLines = QString::fromLatin1(wide).count(QRegularExpression(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4} "), QRegularExpression::MultilineOption));
        QVERIFY2(wideLines >= 4000 * 90 / 100, qPrintable(QString::number(wideLines)));
        const Run fourYear = report(order, wide);
        const Run usual = report(order, generated(QStringLiteral("default"), 4000, 1));
        QCOMPARE(fourYear.exitCode, 0);
        // stderr is compared as well, so any bad-record message must match the default's.
        QCOMPARE(fourYear.err, usual.err);
        QVERIFY(fourYear.out == usual.out);
    }
};

QTEST_GUILESS_MAIN(TestLoggenProfiles)
#include "tst_loggen_profiles.moc"
