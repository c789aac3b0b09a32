// The download tree in its five orders: which nodes, where, with which keys,
// texts and images, in which order; and the model the view reads it through.
#include "support/analysed_log.h"
#include "tree/download_tree_builder.h"
#include "tree/node_text.h"
#include "tree/tree_model.h"
#include "tree/tree_report.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

namespace {

// US English, so dates read month/day/year and times use AM and PM, as every expected text below
// assumes.
const QLocale kUs(QStringLiteral("en_US"));

std::shared_ptr<const AnalysisResult> ordersLog()
{
    // A function-local static: the fixture log is analysed once per run, and the same const
    // analysis is shared by every tree built from it.
    static const auto analysis = analyseLogFile(QStringLiteral(TAVRIN_TEST_DATA "/orders.log"), kUs);
    return analysis;
}

// A tree built from an analysis in one sort order, with helpers that read nodes by 1-based
// position; 0 stands for the invisible root, as children(0) uses it.
struct Filled {
    std::shared_ptr<const DownloadTree> tree;

    explicit Filled(SortOrder order, std::shared_ptr<const AnalysisResult> analysis = ordersLog())
        : tree(DownloadTreeBuilder::build(std::move(analysis), order))
    {
    }

    QString report() const
    {
        // An in-memory buffer receives the report, which is decoded as UTF-8 for comparison with
        // literal lines.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writeTreeReport(*tree, out);
        return QString::fromUtf8(out.data());
    }
    QString key(int position) const { return NodeText::key(*tree, position); }
    QString text(int position) const { return NodeText::text(*tree, position); }
    int find(const QString& key) const
    {
        // A linear scan over every position; it returns 0 when no node has the key, since real
        // positions start at 1.
        for (int p = 1; p <= tree->nodeCount(); ++p)
            if (this->key(p) == key)
                return p;
        return 0;
    }
    QStringList rootTexts() const
    {
        QStringList texts;
        // The children of 0 are the top-level nodes in display order, while positions follow the
        // order of addition.
        const DownloadTree::Children roots = tree->children(0);
        for (int row = 0; row < roots.size(); ++row)
            texts << text(roots[row]);
        return texts;
    }
};

QString lines(const QStringList& list)
{
    // The report ends every line, the last one included, with a newline, so one is appended after
    // the join.
    return list.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

LogEntries::Fields recordNamed(const QString& name, int n)
{
    LogEntries::Fields f;
    f.fName = name;
    // The number goes into the URL so each record gets its own key even when names repeat; all
    // records start at the same moment.
    f.url = QStringLiteral("http://h/%1/").arg(n) + name;
    f.key = f.url.toUpper();
    f.localPath = QStringLiteral("C:\\dl\\") + name;
    f.started = LogStamp::of(QDate(2001, 3, 15), QTime(9, 0));
    return f;
}

} // namespace

class TestDownloadTree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logOrder()
    {
        const Filled tree(SortOrder::SortNone);
        // Entry 1 lists all eight details; entries 2 and 3 show only started, URL and local path.
        QCOMPARE(tree.report(), lines({
            "Entry: 1\tb.zip",
            "  Started Entry: 1\tAdded: 3/15/01 - 09:00:00 AM",
            "  URL Entry: 1\tURL: http://h/pub/b.zip",
            "  Local Entry: 1\tLocal Path: C:\\dl\\b.zip",
            "  Restarts Entry: 1\tRestarts: 1",
            "  Mirrors Entry: 1\tMirror Swaps: 1",
            "  Resumes Entry: 1\tResumes: 1",
            "  Bytes Entry: 1\tKBytes Resumed: 1,234,567 Kb",
            "  Finished Entry: 1\tFinished: 3/15/01 - 09:10:00 PM",
            "Entry: 2\ta.zip",
            "  Started Entry: 2\tAdded: 3/16/01 - 10:00:00 AM",
            "  URL Entry: 2\tURL: ftp://f/x/A.zip",
            "  Local Entry: 2\tLocal Path: D:\\in\\A.zip",
            "Entry: 3\tc.txt",
            "  Started Entry: 3\tAdded: 3/16/01 - 10:00:01 AM",
            "  URL Entry: 3\tURL: http://h/pub/c.txt",
            "  Local Entry: 3\tLocal Path: C:\\dl\\c.txt",
        }));
        // Positions follow the order of addition.
        QCOMPARE(tree.key(1), QStringLiteral("Entry: 1"));
        // Entry 1 is position 1 and its eight details take positions 2 to 9, so entry 2 is
        // position 10.
        QCOMPARE(tree.key(10), QStringLiteral("Entry: 2"));
    }

    void roots_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("roots");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("firstAdded");
        QTest::newRow("none") << int(SortOrder::SortNone) << QStringList{"Entry: 1", "Entry: 2", "Entry: 3"}
                              << QStringList{"b.zip", "a.zip", "c.txt"} << "Entry: 1";
        QTest::newRow("name") << int(SortOrder::SortByName) << QStringList{"Entry: 2", "Entry: 1", "Entry: 3"}
                              << QStringList{"a.zip", "b.zip", "c.txt"} << "Entry: 1";
        QTest::newRow("date") << int(SortOrder::SortByDate) << QStringList{"Date: 3/15/01", "Date: 3/16/01"}
                              << QStringList{"Thursday, March 15, 2001", "Friday, March 16, 2001"}
                              << "Date: 3/15/01";
        QTest::newRow("url") << int(SortOrder::SortByURL) << QStringList{"URL: ftp://f/x/", "URL: http://h/pub/"}
                             << QStringList{"ftp://f/x/", "http://h/pub/"} << "URL: http://h/pub/";
        QTest::newRow("local") << int(SortOrder::SortByLocal) << QStringList{"Local: C:\\dl\\", "Local: D:\\in\\"}
                               << QStringList{"C:\\dl\\", "D:\\in\\"} << "Local: C:\\dl\\";
    }

    void roots()
    {
        QFETCH(int, order);
        QFETCH(QStringList, roots);
        QFETCH(QStringList, texts);
        QFETCH(QString, firstAdded);
        const Filled tree(static_cast<SortOrder>(order));
        QStringList keys;
        const DownloadTree::Children children = tree.tree->children(0);
        for (int row = 0; row < children.size(); ++row)
            keys << tree.key(children[row]);
        QCOMPARE(keys, roots);
        QCOMPARE(tree.rootTexts(), texts);
        // Position 1 is the first node added, whatever its place on screen.
        QCOMPARE(tree.key(1), firstAdded);
        // Date, URL and local orders nest downloads under group nodes; the other two orders put
        // downloads at the top.
        const bool grouped = order == int(SortOrder::SortByDate) || order == int(SortOrder::SortByURL) ||
                             order == int(SortOrder::SortByLocal);
        if (grouped) {
            // The first group takes position 1, and the first download, added right after it, sits
            // at 2 under it.
            QCOMPARE(tree.tree->parentOf(2), 1);
            QCOMPARE(tree.key(2), QStringLiteral("Entry: 1"));
        }
        // Each grouped order adds two group nodes: the log spans two days, two URL folders and two
        // local folders.
        QCOMPARE(tree.tree->nodeCount(), 17 + (grouped ? 2 : 0)); // 3 downloads, 8 + 3 + 3 details
    }

    void detailsPerOrder_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("bytes");
        // The started text leaves out what the enclosing group already shows. Under a date group
        // only the time appears; under a URL group, the long date and time joined by " / "; under
        // a local group, the short date. Ungrouped orders use " - ". The bytes label reads "Bytes"
        // only in date order.
        QTest::newRow("none") << int(SortOrder::SortNone) << "Added: 3/15/01 - 09:00:00 AM"
                              << "KBytes Resumed: 1,234,567 Kb";
        QTest::newRow("name") << int(SortOrder::SortByName) << "Added: 3/15/01 - 09:00:00 AM"
                              << "KBytes Resumed: 1,234,567 Kb";
        QTest::newRow("date") << int(SortOrder::SortByDate) << "Added: 09:00:00 AM"
                              << "Bytes Resumed: 1,234,567 Kb";
        QTest::newRow("url") << int(SortOrder::SortByURL) << "Added: Thursday, March 15, 2001 / 09:00:00 AM"
                             << "KBytes Resumed: 1,234,567 Kb";
        QTest::newRow("local") << int(SortOrder::SortByLocal) << "Added: 3/15/01 / 09:00:00 AM"
                               << "KBytes Resumed: 1,234,567 Kb";
    }

    void detailsPerOrder()
    {
        QFETCH(int, order);
        QFETCH(QString, started);
        QFETCH(QString, bytes);
        const Filled tree(static_cast<SortOrder>(order));
        QCOMPARE(tree.text(tree.find(QStringLiteral("Started Entry: 1"))), started);
        QCOMPARE(tree.text(tree.find(QStringLiteral("Bytes Entry: 1"))), bytes);
        const int download = tree.find(QStringLiteral("Entry: 1"));
        const DownloadTree::Children details = tree.tree->children(download);
        QCOMPARE(details.size(), 8);
        QCOMPARE(tree.tree->children(tree.find(QStringLiteral("Entry: 2"))).size(), 3);
        // The expected image for each of entry 1's eight details, in the order they appear.
        const QList<int> images{TreeImages::Calendar, TreeImages::Url, TreeImages::Folder,
                                TreeImages::Restarts, TreeImages::Mirrors, TreeImages::Resumes,
                                TreeImages::Kilobytes, TreeImages::Finished};
        for (int row = 0; row < 8; ++row)
            QCOMPARE(tree.tree->image(details[row]), images[row]);
        QCOMPARE(tree.tree->image(download), TreeImages::Download);
    }

    void groupedChildrenSortWithoutRegardToCase()
    {
        // b.zip and c.txt share a URL folder; a.ZIP from another record sorts between.
        const Filled tree(SortOrder::SortByURL);
        // Looked up by key, since the folder's position depends on the order in which it was
        // added.
        const int http = tree.find(QStringLiteral("URL: http://h/pub/"));
        const DownloadTree::Children children = tree.tree->children(http);
        QCOMPARE(tree.text(children[0]), QStringLiteral("b.zip"));
        QCOMPARE(tree.text(children[1]), QStringLiteral("c.txt"));
    }

    // A sorted list stands in ascending order of texts without regard to case,
    // as QString::compare orders them, equal texts in order of addition. Names
    // drawn from letters that fold in every way (é and É, µ beyond Latin-1, ß
    // that stays one letter, NUL, a letter beyond Latin-1) and long enough to
    // differ past their first eight characters.
    void sortedOrderIsStableAndWithoutRegardToCase()
    {
        // Upper- and lower-case pairs, letters beyond ASCII and a dot, so case folding is tested
        // past plain ASCII.
        const QString letters = QStringLiteral("aAbBzZ\u00e9\u00c9\u00b5\u00ff\u00df.\u03c9");
        QRandomGenerator random(1234);
        for (int round = 0; round < 20; ++round) {
            QList<LogEntries::Fields> records;
            QStringList names;
            for (int i = 0; i < 300; ++i) {
                // One name in four starts with the same eight letters, so comparisons must go on
                // past that shared prefix.
                QString name = random.bounded(4) == 0 ? QStringLiteral("abcdefgh") : QString();
                // Lengths run from 0 to 10, so empty names and names that are prefixes of others
                // also occur.
                const int length = random.bounded(11);
                for (int k = 0; k < length; ++k)
                    name += random.bounded(40) == 0 ? QChar(u'\0')
                                                    : letters[random.bounded(int(letters.size()))];
                names << name;
                records << recordNamed(name, i);
            }
            // The oracle: a stable sort of the record numbers by QString::compare.
            QList<int> expected(names.size());
            // Record numbers run from 1, matching recordNumber() and the 1-based names[a - 1]
            // lookup.
            std::iota(expected.begin(), expected.end(), 1);
            // stable_sort keeps equal names, including names equal only without regard to case, in
            // the order they were added, and the tree must do the same.
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                return QString::compare(names[a - 1], names[b - 1], Qt::CaseInsensitive) < 0;
            });
            // Built from the records directly, so the oracle and the tree see the same names in
            // the same order.
            const Filled tree(SortOrder::SortByName, analysisOf(records, kUs));
            const DownloadTree::Children roots = tree.tree->children(0);
            QList<int> got;
            for (int row = 0; row < roots.size(); ++row)
                got << tree.tree->recordNumber(roots[row]);
            QCOMPARE(got, expected);
        }
    }

    void emptyAnalysisGivesEmptyTree()
    {
        int calls = 0;
        // The progress callback must not run when there are no records; a null analysis also
        // yields an empty tree rather than a null one.
        const auto tree = DownloadTreeBuilder::build(analysisOf({}, kUs), SortOrder::SortByDate,
                                                     [&](int) {
                                                         ++calls;
                                                         return true;
                                                     });
        QVERIFY(tree);
        QCOMPARE(tree->nodeCount(), 0);
        QCOMPARE(tree->children(0).size(), 0);
        QCOMPARE(calls, 0);
        QCOMPARE(DownloadTreeBuilder::build(nullptr, SortOrder::SortNone)->nodeCount(), 0);
    }

    void progressCanStopTheFill()
    {
        QList<int> told;
        // The callback gets each record's 1-based number; returning false stops the fill, and
        // build then returns null. Record 1 returns true and record 2 returns false, so the
        // callback is told 1 and 2 and nothing more.
        const auto tree = DownloadTreeBuilder::build(ordersLog(), SortOrder::SortNone, [&](int record) {
            told << record;
            return record < 2;
        });
        QVERIFY(!tree);
        QCOMPARE(told, (QList<int>{1, 2}));
    }

    // The model the view reads: Qt's own checks of the model contract in every
    // order, and each node's index leading back to its position.
    void modelContract_data()
    {
        QTest::addColumn<int>("order");
        for (const SortOrder order : {SortOrder::SortNone, SortOrder::SortByDate, SortOrder::SortByName,
                                      SortOrder::SortByURL, SortOrder::SortByLocal})
            QTest::newRow(qPrintable(sortOrderName(order))) << int(order);
    }

    void modelContract()
    {
        QFETCH(int, order);
        TreeModel model;
        // The tester watches the model from here on, so the resets done by setTree and by clearing
        // it are checked too, and it reports failures through QTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        const Filled tree(static_cast<SortOrder>(order));
        model.setTree(tree.tree);
        for (int p = 1; p <= model.nodeCount(); ++p) {
            // indexOfPosition and positionOf must be inverses for every node, and index() must
            // rebuild the same index from its row and parent.
            const QModelIndex index = model.indexOfPosition(p);
            QCOMPARE(model.positionOf(index), p);
            QCOMPARE(model.index(index.row(), 0, index.parent()), index);
            QCOMPARE(index.data().toString(), tree.text(p));
            // The custom roles carry the node key and the image number alongside the display text.
            QCOMPARE(index.data(TreeModel::KeyRole).toString(), tree.key(p));
            QCOMPARE(index.data(TreeModel::ImageRole).toInt(), tree.tree->image(p));
        }
        // A position past the last node gives an invalid index rather than failing.
        QCOMPARE(model.indexOfPosition(model.nodeCount() + 1), QModelIndex());
        // A null tree empties the model.
        model.setTree(nullptr);
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDownloadTree)
#include "tst_download_tree.moc"
