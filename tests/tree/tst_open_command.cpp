/*
 * Checks how a node of a download tree, or a bare node text, is turned into something to open, and
 * what happens when it is opened. The text-only and node-based classifications are tested
 * separately, and the results feed `openNodeTarget`. `openNodeTarget` resolves stored local paths
 * through `FolderResolver`, refuses some URLs and some files, and hands at most one `QUrl` to a
 * `RecordingOpener`. `initTestCase` must run first: it points the resolver at the temporary folder
 * and creates the files the opening rows expect to find.
 */
#include "platform/desktop_opener.h"
#include "platform/path_resolver.h"
#include "support/analysed_log.h"
#include "support/fakes.h"
#include "tree/download_tree_builder.h"
#include "tree/node_text.h"
#include "tree/open_command.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Maps the stored Windows folder C:\dl\ onto a temporary folder.
struct FolderResolver : PathResolver {
    // Empty until `initTestCase` sets it to the temporary folder, so paths resolved before then
    // keep a bare "/" in front of the file name.
    QString root;
    QString resolve(const QString& path) const override
    {
        QString local = path;
        // The case-sensitive prefix "C:\dl\" is six characters long, so `mid(6)` keeps only the
        // file name. For example, "C:\dl\setup.exe" becomes root + "/setup.exe". Any other path is
        // returned unchanged.
        if (local.startsWith(QLatin1String("C:\\dl\\")))
            local = root + QLatin1Char('/') + local.mid(6);
        return local;
    }
};

// The locale handed to every analysis these tests build.
const QLocale kUs(QStringLiteral("en_US"));

// The tree of one download, in an order.
std::shared_ptr<const DownloadTree> treeOf(const QString& url, const QString& local,
                                           const QString& name, SortOrder order,
                                           qint64 resumes = -1)
{
    LogEntries::Fields f;
    f.fName = name;
    f.url = url;
    // The record key is the URL in capitals, and `resumes` is passed through as given. Start and
    // finish fall on the same day.
    f.key = url.toUpper();
    f.localPath = local;
    f.resumes = resumes;
    f.started = LogStamp::of(QDate(2001, 3, 15), QTime(9, 0));
    f.finished = LogStamp::of(QDate(2001, 3, 15), QTime(21, 10));
    return DownloadTreeBuilder::build(analysisOf({f}, kUs), order);
}

// Scans positions 1 to `nodeCount` and returns the first whose key matches. `qFatal` ends the
// whole run, not just one data row, when a row names a key that the tree lacks.
int positionOf(const DownloadTree& tree, const QString& key)
{
    for (int p = 1; p <= tree.nodeCount(); ++p)
        if (NodeText::key(tree, p) == key)
            return p;
    qFatal("no node %s", qPrintable(key));
}

} // namespace

class TestOpenCommand : public QObject {
    Q_OBJECT
private:
    // Everything created here is removed together with the test object.
    QTemporaryDir dir;
    FolderResolver resolver;

    // A `QVERIFY` failure here returns from `touch` alone; `initTestCase` carries on with the next
    // file.
    void touch(const QString& name)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before any opening row, or local paths would not land in this folder.
        resolver.root = dir.path();
        touch(QStringLiteral("setup.exe"));
        // A real file whose name holds `&`, `;`, `$` and parentheses. The "file with
        // metacharacters" row expects it to be opened whole, as one argument.
        touch(QStringLiteral("My File & Co; $(rm).zip"));
        // The hidden file and the folder below both exist, yet the rows using them expect
        // `FileMissing`, so existence alone does not make a path openable.
        touch(QStringLiteral(".hidden.zip"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.zip")));
    }

    void targets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        const int none = int(OpenTarget::Kind::Nothing), url = int(OpenTarget::Kind::Url),
                  file = int(OpenTarget::Kind::LocalFile);
        // A text starting with http or ftp, in any case, is taken as a URL, and the whole text
        // becomes the target.
        QTest::newRow("URL-folder group") << "http://h/pub/" << url << "http://h/pub/";
        QTest::newRow("ftp download node") << "ftp.exe" << url << "ftp.exe";
        QTest::newRow("HTTP any case") << "HtTpd.conf" << url << "HtTpd.conf";
        // A text starting with the capital label URL counts as a URL detail, and only ".txt" is
        // expected as target. The same text in small letters leads nowhere.
        QTest::newRow("URL named node") << "URLs.txt" << url << ".txt";
        QTest::newRow("url in small letters") << "urls.txt" << none << "";
        // The "Local Path: " label is case-sensitive, and the blank after the path is dropped from
        // the target.
        QTest::newRow("Local Path named") << "Local Path: C:\\dl\\a b.zip " << file << "C:\\dl\\a b.zip";
        QTest::newRow("local path small") << "local path: C:\\x" << none << "";
        // Date and local-folder group texts lead nowhere.
        QTest::newRow("date group") << "Thursday, March 15, 2001" << none << "";
        QTest::newRow("local group") << "C:\\dl\\" << none << "";
        QTest::newRow("empty") << "" << none << "";
    }

    void targets()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, target);
        // Judged from the text alone, with no tree or record.
        const OpenTarget t = openTargetForText(text);
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.target, target);
    }

    // What a node leads to comes from its kind and its record, whatever its
    // text: a URL detail to the URL, a local-path detail to the file (without
    // the blanks around it), the other details nowhere.
    void targetsByKind_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        const int none = int(OpenTarget::Kind::Nothing), url = int(OpenTarget::Kind::Url),
                  file = int(OpenTarget::Kind::LocalFile);
        // Every row but the last two uses the order by URL folder. Only that order has URL-folder
        // groups.
        const int byUrl = int(SortOrder::SortByURL);
        QTest::newRow("URL detail") << byUrl << "URL Entry: 1" << url << "http://h/a.zip";
        QTest::newRow("local path") << byUrl << "Local Entry: 1" << file << "C:\\dl\\a b.zip";
        QTest::newRow("download") << byUrl << "Entry: 1" << none << "";
        QTest::newRow("start detail") << byUrl << "Started Entry: 1" << none << "";
        QTest::newRow("resumes") << byUrl << "Resumes Entry: 1" << none << "";
        QTest::newRow("finished") << byUrl << "Finished Entry: 1" << none << "";
        // A URL-folder group leads to the folder URL, not to a download.
        QTest::newRow("URL-folder group") << byUrl << "URL: http://h/" << url << "http://h/";
        QTest::newRow("local group") << int(SortOrder::SortByLocal) << "Local: C:\\dl\\" << none << "";
        QTest::newRow("date group") << int(SortOrder::SortByDate) << "Date: 3/15/01" << none << "";
    }

    void targetsByKind()
    {
        QFETCH(int, order);
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(QString, target);
        // The trailing blank in the stored path is what the local-path row expects to see
        // stripped.
        const auto tree = treeOf(QStringLiteral("http://h/a.zip"), QStringLiteral("C:\\dl\\a b.zip "),
                                 QStringLiteral("a.zip"), SortOrder(order), 3);
        const OpenTarget t = openTargetFor(*tree, positionOf(*tree, key));
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.target, target);
    }

    void opening_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key"); // of the node opened, in the order by URL folder
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("opened"); // what the opener received, as one argument
        const int opened = int(OpenResult::Outcome::Opened), refused = int(OpenResult::Outcome::Refused),
                  missing = int(OpenResult::Outcome::FileMissing), nothing = int(OpenResult::Outcome::Nothing);
        // This file exists in the temporary folder, so the URL rows differ only in their URL.
        const QString local = QStringLiteral("C:\\dl\\setup.exe");
        QTest::newRow("url") << "http://h/pub/a.zip" << local << "a.zip" << "URL Entry: 1" << opened << "http://h/pub/a.zip";
        QTest::newRow("https") << "https://h/a.zip" << local << "a.zip" << "URL Entry: 1" << opened << "https://h/a.zip";
        QTest::newRow("ftp folder") << "ftp://f/x/a.zip" << local << "a.zip" << "URL: ftp://f/x/" << opened << "ftp://f/x/";
        // Blanks and backticks are expected percent-encoded, while `&`, `;`, `$` and parentheses
        // stay as they are. The URL reaches the opener as one value.
        QTest::newRow("shell metacharacters stay in one url")
            << "http://x/&calc;$(rm -rf ~)`id`" << local << "a" << "URL Entry: 1" << opened
            << "http://x/&calc;$(rm%20-rf%20~)%60id%60";
        QTest::newRow("blanks and quotes") << "http://x/a \"b\".zip" << local << "a" << "URL Entry: 1" << opened
                                           << "http://x/a%20%22b%22.zip";
        // Existing escapes are not encoded a second time: "%20" stays "%20", not "%2520".
        QTest::newRow("percent escapes kept") << "http://x/a%20b.zip" << local << "a" << "URL Entry: 1" << opened
                                              << "http://x/a%20b.zip";
        // Every scheme outside the http, https and ftp rows above is expected to be refused, and
        // the opener gets nothing.
        QTest::newRow("file scheme refused") << "file:///etc/passwd" << local << "a" << "URL Entry: 1" << refused << "";
        QTest::newRow("javascript refused") << "javascript:alert(1)" << local << "a" << "URL Entry: 1" << refused << "";
        QTest::newRow("custom handler refused") << "steam://run/1" << local << "a" << "URL Entry: 1" << refused << "";
        // The download node of a file named httpd.conf is expected to be refused, not opened.
        QTest::newRow("bare file name refused") << "http://h/httpd.conf" << local << "httpd.conf" << "Entry: 1"
                                                << refused << "";
        // For local files the expected value is a name inside the temporary folder. The check
        // below compares it as a local path.
        QTest::newRow("existing file") << "http://h/a" << local << "a" << "Local Entry: 1" << opened << "setup.exe";
        QTest::newRow("file with metacharacters")
            << "http://h/a" << "C:\\dl\\My File & Co; $(rm).zip" << "a" << "Local Entry: 1" << opened
            << "My File & Co; $(rm).zip";
        // A missing file, a hidden file and a folder all give `FileMissing`, with the fixed
        // message checked below.
        QTest::newRow("missing file") << "http://h/a" << "C:\\dl\\gone.zip" << "a" << "Local Entry: 1" << missing << "";
        QTest::newRow("hidden file") << "http://h/a" << "C:\\dl\\.hidden.zip" << "a" << "Local Entry: 1" << missing << "";
        QTest::newRow("a folder") << "http://h/a" << "C:\\dl\\folder.zip" << "a" << "Local Entry: 1" << missing << "";
        // The resumes detail leads nowhere, so the outcome is `Nothing`.
        QTest::newRow("leads nowhere") << "http://h/a" << local << "a" << "Resumes Entry: 1" << nothing << "";
    }

    void opening()
    {
        QFETCH(QString, url);
        QFETCH(QString, local);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(int, outcome);
        QFETCH(QString, opened);
        // Resumes are set to 3 so the tree holds the "Resumes Entry: 1" node that the last row
        // looks up.
        const auto tree = treeOf(url, local, name, SortOrder::SortByURL, 3);
        const int position = positionOf(*tree, key);
        RecordingOpener opener;
        const OpenResult result = openNodeTarget(*tree, position, resolver, opener);
        QCOMPARE(int(result.outcome), outcome);
        if (outcome == int(OpenResult::Outcome::Opened)) {
            QCOMPARE(opener.opened.size(), 1);
            const QUrl url = opener.opened.first();
            // Local files are compared as resolved paths. Anything else is compared fully encoded,
            // which is why the expected URLs above are written percent-encoded.
            if (url.isLocalFile())
                QCOMPARE(url.toLocalFile(), dir.filePath(opened));
            else
                QCOMPARE(url.toString(QUrl::FullyEncoded), opened);
        } else {
            // For any outcome other than `Opened`, the opener must not have been called at all.
            QVERIFY(opener.opened.isEmpty());
        }
        if (outcome == int(OpenResult::Outcome::FileMissing))
            QCOMPARE(result.message, QStringLiteral("File has been moved or deleted."));
        if (outcome == int(OpenResult::Outcome::Refused))
            QVERIFY(result.message.contains(openTargetFor(*tree, position).target));
    }

    // An opener that reports failure gives `OpenFailed`, and the message names the URL. The tree
    // has no sort order here, and it still has a URL detail.
    void desktopWithoutProgram()
    {
        RecordingOpener opener;
        opener.works = false;
        const auto tree = treeOf(QStringLiteral("http://h/a.zip"), QStringLiteral("C:\\dl\\a.zip"),
                                 QStringLiteral("a.zip"), SortOrder::SortNone);
        const OpenResult result =
            openNodeTarget(*tree, positionOf(*tree, QStringLiteral("URL Entry: 1")), resolver, opener);
        QCOMPARE(result.outcome, OpenResult::Outcome::OpenFailed);
        QVERIFY(result.message.contains(QStringLiteral("http://h/a.zip")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestOpenCommand)
#include "tst_open_command.moc"
