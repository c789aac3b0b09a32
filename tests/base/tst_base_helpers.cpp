// The performance helpers every lookup and scan rests on: the hash index (above
// all removal, which shifts probe runs back), the byte scans against a plain
// reading at every alignment, and the Latin-1 letter case against QString.
#include "base/byte_scan.h"
#include "base/hash_index.h"
#include "base/latin1_case.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

class TestBaseHelpers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Many keys on few hashes, so probe runs are long and wrap around the
    // table's end; ids come and go and every lookup agrees with a plain map.
    void hashIndexAgainstAMap()
    {
        QRandomGenerator random(7);
        HashIndex index;
        std::map<quint32, quint32> hashOf; // live id -> hash
        quint32 nextId = 0;
        for (int step = 0; step < 20000; ++step) {
            const bool add = hashOf.empty() || random.bounded(3) != 0;
            if (add) {
                // Hashes crowd at the top of the table's range.
                const quint32 hash = 0xFFFFFFF0u + random.bounded(16u);
                index.insert(hash, nextId);
                hashOf[nextId++] = hash;
            } else {
                auto it = hashOf.begin();
                std::advance(it, random.bounded(int(hashOf.size())));
                QVERIFY(index.erase(it->second, it->first));
                QVERIFY(!index.erase(it->second, it->first));
                hashOf.erase(it);
            }
            if (step % 97 == 0) {
                for (const auto& [id, hash] : hashOf)
                    QCOMPARE(index.find(hash, [id = id](quint32 got) { return got == id; }),
                             qint64(id));
                QCOMPARE(index.size(), hashOf.size());
            }
        }
        QCOMPARE(index.find(0x12345u, [](quint32) { return true; }), HashIndex::NotFound);
    }

    void hashOfEqualBytesIsEqual()
    {
        const QByteArray a = "HTTP://EXAMPLE.COM/A.ZIP";
        QCOMPARE(hashBytes(a.constData(), std::size_t(a.size())),
                 hashBytes(QByteArray(a).constData(), std::size_t(a.size())));
        QVERIFY(hashBytes("ab", 2) != hashBytes("ab\0", 3));
        QCOMPARE(hashBytes(nullptr, 0), hashBytes("", 0));
    }

    // Every scan at every start and length over a text with the bytes it looks
    // for (and bytes beyond ASCII) at known places.
    void scansAgreeWithAPlainReading()
    {
        QByteArray text;
        for (int i = 0; i < 200; ++i)
            text += char(i % 7 == 3    ? '\r'
                         : i % 11 == 5 ? '\xE9'
                         : i % 13 == 0 ? '\n'
                                       : 'a' + i % 20);
        for (int from = 0; from < 70; ++from) {
            for (int size = 0; from + size <= text.size(); size += 3) {
                const char* p = text.constData() + from;
                // Line end.
                bool high = false;
                bool plainHigh = false;
                qsizetype plainEnd = size;
                for (int i = 0; i < size; ++i) {
                    if (p[i] == '\r' || p[i] == '\n') {
                        plainEnd = i;
                        break;
                    }
                    plainHigh = plainHigh || (p[i] & 0x80);
                }
                QCOMPARE(ByteScan::findLineEnd(p, 0, size, high), plainEnd);
                QCOMPARE(high, plainHigh);
                // Either of two bytes.
                qsizetype plainEither = -1;
                for (int i = 0; i < size && plainEither < 0; ++i)
                    if (p[i] == 'q' || p[i] == '\xE9')
                        plainEither = i;
                QCOMPARE(ByteScan::findEither(p, size, 'q', '\xE9'), plainEither);
                // Bytes beyond ASCII.
                qsizetype plainCount = 0;
                for (int i = 0; i < size; ++i)
                    plainCount += (p[i] & 0x80) ? 1 : 0;
                QCOMPARE(ByteScan::countHigh(p, size), plainCount);
            }
        }
    }

    void letterCaseAsQString_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::newRow("ascii") << QByteArray("Setup.EXE") << QByteArray("setup.exe");
        QTest::newRow("prefix") << QByteArray("abc") << QByteArray("ABCD");
        QTest::newRow("accents") << QByteArray("\xC9t\xE9") << QByteArray("\xE9T\xC9");
        QTest::newRow("micro sign folds beyond Latin-1")
            << QByteArray("\xB5") << QByteArray("\xFF");
        QTest::newRow("sharp s") << QByteArray("\xDF") << QByteArray("ss");
        QTest::newRow("nul") << QByteArray("a\0b", 3) << QByteArray("a", 1);
        QTest::newRow("empty") << QByteArray() << QByteArray("x");
    }

    void letterCaseAsQString()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        const int expected =
            QString::compare(QString::fromLatin1(a), QString::fromLatin1(b), Qt::CaseInsensitive);
        const int got = Latin1Case::compareFolded(a.constData(), a.size(), b.constData(), b.size());
        QCOMPARE(got < 0, expected < 0);
        QCOMPARE(got > 0, expected > 0);
        for (int c = 0; c < 256; ++c)
            QCOMPARE(Latin1Case::upperTable()[std::size_t(c)],
                     QChar(char16_t(c)).toUpper().unicode());
        quint64 eight;
        std::memcpy(&eight, "aZz{`@09", 8);
        const quint64 upper = Latin1Case::asciiUpper8(eight);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&upper), 8), QByteArray("AZZ{`@09"));
    }
};

QTEST_GUILESS_MAIN(TestBaseHelpers)
#include "tst_base_helpers.moc"
