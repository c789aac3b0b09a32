/*
 * Tests `findNode`, which searches a download tree's node texts from a selected position.
 * Positions count from 1 in the tree's order of addition, not its screen order, and 0 means no
 * selection or no match. `SearchRange` picks whether the search starts at the first node or at the
 * nearest node after or before the selection. Matching is case-sensitive or case-insensitive.
 * Case-insensitive matching upper-cases one character at a time, both for nodes kept as Latin-1
 * and for nodes kept as UTF-16.
 */
#include "support/analysed_log.h"
#include "tree/download_tree_builder.h"
#include "tree/node_text.h"
#include "tree/tree_search.h"

#include <QTest>

namespace {

const QLocale kUs(QStringLiteral("en_US"));

// Sets only the start time, and the key is the URL in capitals.
LogEntries::Fields record(const QString& name, const QString& url, const QString& local)
{
    LogEntries::Fields f;
    f.fName = name;
    f.url = url;
    f.key = url.toUpper();
    f.localPath = local;
    f.started = LogStamp::of(QDate(2001, 3, 15), QTime(9, 0));
    return f;
}

// Returns 0 when no node has the key, the same value `findNode` gives for nothing found.
int positionOf(const DownloadTree& tree, const QString& key)
{
    for (int p = 1; p <= tree.nodeCount(); ++p)
        if (NodeText::key(tree, p) == key)
            return p;
    return 0;
}

} // namespace

// A tree whose screen order differs from its order of addition (by URL folder):
//   1 "http://h/b/"   2 zeta.zip (3-5 its details), 6 Alpha.ZIP (7-9)  shown Alpha, zeta
//  10 "http://h/a/"  11 x (12-14)                                        shown first
class TestTreeSearch : public QObject {
    Q_OBJECT
private:
    // Built once in `initTestCase` and shared by every `find` row.
    std::shared_ptr<const DownloadTree> tree_;

private Q_SLOTS:
    void initTestCase()
    {
        tree_ = DownloadTreeBuilder::build(
            analysisOf({record("zeta.zip", "http://h/b/zeta.zip", "C:\\dl\\zeta.zip"),
                        record("Alpha.ZIP", "http://h/b/Alpha.ZIP", "C:\\dl\\Alpha.ZIP"),
                        record("x", "http://h/a/x", "D:\\x")},
                       kUs),
            SortOrder::SortByURL);
        // 14 = two URL-folder groups plus three downloads, each with its download node and three
        // details.
        QCOMPARE(tree_->nodeCount(), 14);
        // Alpha.ZIP was added second, so it sits at position 6, though it is shown before zeta.
        QCOMPARE(positionOf(*tree_, QStringLiteral("Entry: 2")), 6);
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("selected"); // a key, or none
        QTest::addColumn<QString>("found");    // a key, or none
        const int first = int(SearchRange::FromFirst), next = int(SearchRange::Next),
                  prev = int(SearchRange::Previous);
        QTest::newRow("capitals find small letters") << "ZETA" << false << first << "" << "Entry: 1";
        QTest::newRow("with regard to case") << "ZETA" << true << first << "" << "";
        QTest::newRow("exact case") << "zeta" << true << first << "" << "Entry: 1";
        QTest::newRow("mixed case matches upper") << "alpha.zip" << false << first << "" << "Entry: 2";
        QTest::newRow("label is part of the text") << "URL" << true << first << "" << "URL Entry: 1";
        QTest::newRow("label into the URL") << "url: HTTP://H/B/Z" << false << first << "" << "URL Entry: 1";
        QTest::newRow("label into the path") << "Path: C:\\dl\\A" << true << first << "" << "Local Entry: 2";
        QTest::newRow("across the label, no match") << "URL: x" << true << first << "" << "";
        // `FromFirst` starts at position 1 whatever is selected. Position 2, Entry: 1, is the
        // first node containing "zip".
        QTest::newRow("from first ignores selection") << "zip" << false << first << "Entry: 2" << "Entry: 1";
        // `Next` goes by position, not screen order. From position 2 it reaches the URL detail of
        // the same download.
        QTest::newRow("next follows positions") << "zip" << false << next << "Entry: 1" << "URL Entry: 1";
        QTest::newRow("previous") << "http://h/" << false << prev << "Entry: 3" << "URL: http://h/a/";
        // Empty text matches every node, so `Next` and `Previous` step one position. They give 0
        // past either end, and 0 without a selection.
        QTest::newRow("next from last") << "" << false << next << "Local Entry: 3" << "";
        QTest::newRow("previous from first") << "" << false << prev << "URL: http://h/b/" << "";
        QTest::newRow("empty steps forward") << "" << false << next << "Entry: 1" << "Started Entry: 1";
        QTest::newRow("empty steps back") << "" << false << prev << "Entry: 1" << "URL: http://h/b/";
        QTest::newRow("empty from first") << "" << false << first << "Entry: 3" << "URL: http://h/b/";
        QTest::newRow("no selection next") << "" << false << next << "" << "";
        QTest::newRow("no selection previous") << "" << false << prev << "" << "";
        QTest::newRow("no match") << "nothing" << false << first << "" << "";
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(int, range);
        QFETCH(QString, selected);
        QFETCH(QString, found);
        // No selection is passed as position 0.
        const int from = selected.isEmpty() ? 0 : positionOf(*tree_, selected);
        const int expected = found.isEmpty() ? 0 : positionOf(*tree_, found);
        QCOMPARE(findNode(*tree_, text, caseSensitive, static_cast<SearchRange>(range), from), expected);
    }

    // Without regard to case both texts are upper-cased a character at a time:
    // "ß" stays "ß" (it never becomes "SS"), on both sides, whether a node's
    // text is kept as Latin-1 or, holding a character beyond it, as UTF-16.
    void upperCaseCharacterByCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("selected"); // none: from the first node, else next from it
        QTest::addColumn<QString>("found");

        // Entry 2 (straße.zip) is kept as Latin-1. Entry 3 holds an en dash, so it is kept as
        // UTF-16.
        QTest::newRow("straße finds straße") << QStringLiteral(u"straße") << false << "" << "Entry: 2";
        QTest::newRow("STRAßE finds straße") << QStringLiteral(u"STRAßE") << false << "" << "Entry: 2";
        QTest::newRow("and the UTF-16 node next") << QStringLiteral(u"straße") << false << "Entry: 2" << "Entry: 3";
        QTest::newRow("ß is no SS") << QStringLiteral(u"ß") << false << "" << "Entry: 2";
        // Only glass.zip contains "ss". Since ß is never expanded, STRASSE matches nothing.
        QTest::newRow("SS finds only ss") << QStringLiteral("SS") << false << "" << "Entry: 1";
        QTest::newRow("SS nowhere else") << QStringLiteral("SS") << false << "Entry: 1" << "";
        QTest::newRow("STRASSE finds no straße") << QStringLiteral("STRASSE") << false << "" << "";
        // The capital of ÿ lies outside Latin-1, yet ÿ and Ÿ are still expected to match without
        // regard to case.
        QTest::newRow("ÿ and Ÿ alike") << QStringLiteral(u"Ÿes") << false << "" << "Entry: 4";
        QTest::newRow("ä finds Ä in UTF-16") << QStringLiteral(u"ärger") << false << "" << "Entry: 3";
        QTest::newRow("with regard to case") << QStringLiteral(u"ß") << true << "" << "Entry: 2";
        QTest::newRow("with regard to case, no Ä") << QStringLiteral(u"ärger") << true << "" << "";
    }

    void upperCaseCharacterByCharacter()
    {
        QFETCH(QString, text);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, selected);
        QFETCH(QString, found);

        // With no sort order, "Entry: n" is the nth record added.
        const auto tree = DownloadTreeBuilder::build(
            analysisOf({record("glass.zip", "http://h/1", "C:\\1"),
                        record(QStringLiteral(u"straße.zip"), "http://h/2", "C:\\2"),
                        record(QStringLiteral(u"Ärger – straße.zip"), "http://h/3", "C:\\3"),
                        record(QStringLiteral(u"ÿes.txt"), "http://h/4", "C:\\4")},
                       kUs),
            SortOrder::SortNone);
        const int from = selected.isEmpty() ? 0 : positionOf(*tree, selected);
        // With a selection, the search moves on with `Next`; without one, it starts from the first
        // node.
        const SearchRange range = from ? SearchRange::Next : SearchRange::FromFirst;
        const int expected = found.isEmpty() ? 0 : positionOf(*tree, found);
        QCOMPARE(findNode(*tree, text, caseSensitive, range, from), expected);
    }

    // Next and Previous give the nearest match in their direction from every
    // node of a tree larger than the blocks that Previous reads in.
    void nearestMatchFromEveryNode()
    {
        QList<LogEntries::Fields> records;
        for (int i = 0; i < 150; ++i) {
            const QString name = QStringLiteral("f%1.zip").arg(i);
            records << record(name, QStringLiteral("http://h/") + name,
                              QStringLiteral("C:\\dl\\") + name);
        }
        const auto tree = DownloadTreeBuilder::build(analysisOf(records, kUs), SortOrder::SortNone);
        // Case-insensitive "F1" matches f1, f10 to f19 and f100 to f149, in names, URLs and local
        // paths alike.
        const QString text = QStringLiteral("F1");
        QList<int> matching;
        for (int p = 1; p <= tree->nodeCount(); ++p)
            if (NodeText::text(*tree, p).contains(text, Qt::CaseInsensitive))
                matching << p;
        // Ensures the tree is larger than one block that `Previous` reads in, and that matches
        // cross block edges.
        QVERIFY(tree->nodeCount() > 200 && matching.size() > 100);
        // The reference answer: `before` is the last matching position below the selection and
        // `after` is the first above it, each 0 when there is none. For example, selecting
        // position 1 gives a `before` of 0.
        for (int selected = 1; selected <= tree->nodeCount(); ++selected) {
            int before = 0;
            int after = 0;
            for (const int p : matching) {
                if (p < selected)
                    before = p;
                if (p > selected && after == 0)
                    after = p;
            }
            QCOMPARE(findNode(*tree, text, false, SearchRange::Previous, selected), before);
            QCOMPARE(findNode(*tree, text, false, SearchRange::Next, selected), after);
        }
    }

    void emptyTree()
    {
        // A default-constructed tree has no nodes, so even empty text finds nothing.
        const DownloadTree empty;
        QCOMPARE(findNode(empty, QString(), false, SearchRange::FromFirst, 0), 0);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTreeSearch)
#include "tst_tree_search.moc"
