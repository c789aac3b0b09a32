/*
 * Tests LogEntries, a collection of log records reached by 1-based position or by a key matched
 * without regard to case, and LogCurEntries, which answers the same lookups. Adding a record whose
 * key is already held moves the earlier record to the end without its key, then appends the new
 * one keyed. The tests check this against hand-built lists and against a random model. Bad
 * positions throw ClassError from LogEntries but give null from LogCurEntries, whose duplicate
 * adds and unknown removals throw.
 */
#include "records/log_entries.h"

#include <QTest>

namespace {

// The key is the upper-cased URL, so "a" is stored under "A", and looking it up by the lower-case
// URL shows whether keys match without regard to case.
LogEntries::Fields recordFor(const QString& url)
{
    LogEntries::Fields f;
    f.key = url.toUpper();
    f.url = url;
    return f;
}

QStringList urlsInOrder(const LogEntries& entries)
{
    QStringList urls;
    // Appends "*" when looking an item up by its own URL returns that very item, that is, when it
    // still holds the key; a superseded record shows its bare URL.
    for (int i = 1; i <= entries.count(); ++i)
        urls << entries.item(i)->url +
                    (entries.item(entries.item(i)->url) == entries.item(i) ? QStringLiteral("*") : QString());
    return urls;
}

} // namespace

class TestLogEntries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readdedKeyMovesOldItemToTheEndWithoutKey()
    {
        // "*" marks an item the collection still finds under its URL.
        LogEntries entries;
        LogEntry* firstA = entries.add(recordFor(QStringLiteral("a")));
        entries.add(recordFor(QStringLiteral("b")));
        LogEntry* secondA = entries.add(recordFor(QStringLiteral("a")));
        QVERIFY(firstA && secondA && firstA != secondA);

        QCOMPARE(entries.count(), 3);
        // After a, b, a: the first a leaves position 1 for the end (2) without its key, b moves up
        // to 1, and the new a lands at 3 with the key.
        QCOMPARE(urlsInOrder(entries), (QStringList{"b*", "a", "a*"}));
        QCOMPARE(entries.item(2), firstA);
        QCOMPARE(entries.item(3), secondA);
        QCOMPARE(entries.item(QStringLiteral("a")), secondA);
    }

    void manyReaddsKeepPositionsConsistent()
    {
        // Positions must stay right when items move out of the middle many times.
        LogEntries entries;
        QStringList expected;
        for (int i = 0; i < 200; ++i) {
            const QString url = QString::number(i % 37);
            entries.add(recordFor(url));
            // Mirrors the collection by dropping the keyed entry for this URL, if any; the model
            // then falls one short of count() only when a move happened. For i = 37 the URL is
            // "0": its "0*" from i = 0 is removed, then "0" and "0*" are appended.
            expected.removeOne(url + QStringLiteral("*"));
            // The superseded record moves to the end, without a key, before the new one.
            if (expected.size() + 1 < entries.count())
                expected << url;
            expected << url + QStringLiteral("*");
        }
        QCOMPARE(entries.count(), 200);
        QCOMPARE(urlsInOrder(entries).size(), 200);
        // mid(163) covers positions 164 to 200, the last 37, which hold the latest round of all 37
        // URLs.
        QCOMPARE(urlsInOrder(entries).mid(163), expected.mid(expected.size() - 37));
    }

    void positionsMatchASimpleModel()
    {
        // Random adds, re-adds and removals against a plain list of the same items.
        LogEntries entries;
        QList<QPair<QString, bool>> model; // url, still keyed
        quint32 seed = 12345;
        auto next = [&seed](quint32 bound) {
            // A linear congruential step from a fixed seed, so every run draws the same sequence
            // of adds and removals; the top 24 bits are reduced modulo the bound.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % bound;
        };
        for (int step = 0; step < 3000; ++step) {
            // About eight steps in ten add one of 300 URLs, so re-adds are frequent; an empty
            // model forces an add, since a removal needs a position.
            if (next(10) < 8 || model.isEmpty()) {
                const QString url = QString::number(next(300));
                entries.add(recordFor(url));
                for (qsizetype i = 0; i < model.size(); ++i) {
                    if (model[i].second && model[i].first == url) {
                        // Appending before removing index i keeps i valid, and it puts the moved
                        // entry ahead of the new keyed one, as the collection does.
                        model.append({url, false});
                        model.removeAt(i);
                        break;
                    }
                }
                model.append({url, true});
            } else {
                // A position from 1 to the model size. Removing a keyed item frees its URL, so a
                // later add of that URL moves nothing.
                const int position = int(next(quint32(model.size()))) + 1;
                entries.remove(position);
                model.removeAt(position - 1);
            }
        }
        QCOMPARE(entries.count(), int(model.size()));
        for (int i = 1; i <= entries.count(); ++i) {
            QCOMPARE(entries.item(i)->url, model[i - 1].first);
            // The keyed flag must agree with whether a lookup by URL returns the item at this
            // position.
            QCOMPARE(entries.item(model[i - 1].first) == entries.item(i), model[i - 1].second);
        }
    }

    void itemLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        // The stored key is the upper-cased URL: the three spellings that differ only in case must
        // find it, while another URL and the empty string must not.
        QTest::newRow("as stored") << "HTTP://X/A.ZIP" << true;
        QTest::newRow("lower case") << "http://x/a.zip" << true;
        QTest::newRow("mixed case") << "Http://X/a.Zip" << true;
        QTest::newRow("absent") << "http://x/b.zip" << false;
        QTest::newRow("empty") << "" << false;
    }

    void itemLookup()
    {
        QFETCH(QString, key);
        QFETCH(bool, found);
        LogEntries entries;
        entries.add(recordFor(QStringLiteral("http://x/a.zip")));
        // The same lookups run on LogCurEntries, which must also match its entry without regard to
        // case.
        LogCurEntries cur;
        cur.add(QStringLiteral("a.zip"), QStringLiteral("a.zip"), QStringLiteral("HTTP://X/A.ZIP"),
                QStringLiteral("HTTP://X/A.ZIP"));
        QCOMPARE(entries.item(key) != nullptr, found);
        QCOMPARE(cur.item(key) != nullptr, found);
    }

    void positionFailures()
    {
        LogEntries entries;
        entries.add(recordFor(QStringLiteral("a")));
        // With one item, 0, 2 and -1 all lie outside 1..count(), and each must throw rather than
        // return null.
        for (int bad : {0, 2, -1}) {
            try {
                entries.item(bad);
                QFAIL("a position outside the collection must fail");
            } catch (const ClassError& e) {
                QCOMPARE(e.source(), QStringLiteral("LogEntries Collection Get"));
            }
        }
        LogCurEntries cur;
        cur.add(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a"));
        // LogCurEntries answers out-of-range positions with null instead of throwing.
        QCOMPARE(cur.item(0), nullptr);
        QCOMPARE(cur.item(2), nullptr);
        QVERIFY(cur.item(1));
    }

    void curEntriesWithoutKeyCannotBeFoundByName()
    {
        LogCurEntries cur;
        // Added with three arguments, the entry is reachable by position, but a lookup by its name
        // finds nothing.
        LogKeys* keys = cur.add(QStringLiteral("a.zip"), QStringLiteral("a.zip"), QStringLiteral("A"));
        QVERIFY(keys);
        QCOMPARE(cur.count(), 1);
        QCOMPARE(cur.item(QStringLiteral("a.zip")), nullptr);
        QCOMPARE(cur.item(1), keys);
    }

    void curEntriesPassFailuresOn()
    {
        LogCurEntries cur;
        cur.add(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a"));
        // Its fourth argument differs from the first add's only in case, yet the add throws, so
        // the duplicate check ignores case.
        QVERIFY_THROWS_EXCEPTION(ClassError, cur.add(QStringLiteral("a"), QStringLiteral("a"),
                                                     QStringLiteral("A"), QStringLiteral("A")));
        // Removing a name that is not held throws rather than doing nothing.
        QVERIFY_THROWS_EXCEPTION(ClassError, cur.remove(QStringLiteral("b")));
        cur.remove(QStringLiteral("A"));
        QCOMPARE(cur.count(), 0);
        // Once removed, the name can be taken again.
        QVERIFY(cur.add(QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("a")));
    }

    void removeByPositionRenumbers()
    {
        LogEntries entries;
        for (const char* url : {"a", "b", "c"})
            entries.add(recordFor(QString::fromLatin1(url)));
        // Removing position 2 shifts c from 3 to 2, and b's key goes with it.
        entries.remove(2);
        QCOMPARE(urlsInOrder(entries), (QStringList{"a*", "c*"}));
        QCOMPARE(entries.item(QStringLiteral("b")), nullptr);
        // Removal by key: "C" is the stored key of c.
        entries.remove(QStringLiteral("C"));
        QCOMPARE(urlsInOrder(entries), (QStringList{"a*"}));
    }

    void newRecordDefaults()
    {
        // Pins the starting values; resumes and mirrors start at -1 rather than 0.
        const LogEntry entry;
        QCOMPARE(entry.resumes, -1);
        QCOMPARE(entry.restarts, 0);
        QCOMPARE(entry.mirrors, -1);
        QCOMPARE(entry.num, 0);
        QVERIFY(entry.finished.isNull());
    }

    void classErrorConvention()
    {
        try {
            // raiseClassError throws a ClassError carrying the given error number, the caller's
            // source text unchanged and a fixed description.
            raiseClassError(ErrorNumbers::ClassFailure, QStringLiteral("LogEntry:URL Property Let"));
            QFAIL("raiseClassError must throw");
        } catch (const ClassError& e) {
            QCOMPARE(e.number(), -2147211505); // &H8004270F
            QCOMPARE(e.source(), QStringLiteral("LogEntry:URL Property Let"));
            QCOMPARE(e.description(), QStringLiteral("An unknown error has occurred!"));
        }
    }
};

QTEST_GUILESS_MAIN(TestLogEntries)
#include "tst_log_entries.moc"
