// TextSorter against the order it stands for: QString::compare without regard
// to case, equal texts in order of their items. The cases aim at the sorter's
// shortcuts: texts that share their first sixteen or thirty-two characters,
// texts that end at those edges, NULs that zero-filling could mistake for an
// end, and texts that fold beyond Latin-1 or are kept wide.
#include "records/record_text.h"
#include "tree/text_order.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <deque>

namespace {

// The items in the order the sorter gives and in the order they should have.
void compareWithReference(const QStringList& texts)
{
    TextStore store;
    std::deque<RecordText> kept;
    for (const QString& text : texts)
        kept.push_back(store.add(QAnyStringView(text)));

    std::vector<qint32> sorted(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        sorted[std::size_t(i)] = qint32(i);
    std::vector<qint32> expected = sorted;

    TextSorter().sort(std::span<qint32>(sorted),
                      [&](qint32 item) -> const RecordText& { return kept[std::size_t(item)]; });
    std::stable_sort(expected.begin(), expected.end(), [&](qint32 a, qint32 b) {
        return QString::compare(texts[a], texts[b], Qt::CaseInsensitive) < 0;
    });
    for (std::size_t i = 0; i < sorted.size(); ++i)
        QVERIFY2(sorted[i] == expected[i],
                 qPrintable(QStringLiteral("at %1: \"%2\" where \"%3\" belongs")
                                .arg(i)
                                .arg(texts[sorted[i]], texts[expected[i]])));
}

QString withNul(const char* before, const char* after)
{
    return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
}

} // namespace

class TestTextOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordersAsQStringCompare_data()
    {
        QTest::addColumn<QStringList>("texts");
        const QString shared = QStringLiteral("http://download.example.com/pub/");
        QTest::newRow("shared beginnings")
            << QStringList{shared + "b",  shared + "A",          shared + "a",     shared,
                           shared + "B",  shared + "ab",         shared.toUpper(), shared + "a",
                           shared + "_a", shared.left(16) + "Z", shared.left(17),  shared.left(15)};
        QStringList edges;
        for (const int size : {0, 1, 15, 16, 17, 31, 32, 33, 48, 49})
            edges << QString(size, QLatin1Char('x')) << QString(size, QLatin1Char('X'));
        QTest::newRow("ends at the edges of sixteen") << edges;
        QTest::newRow("NULs are characters") << QStringList{withNul("ab", ""),
                                                            QStringLiteral("ab"),
                                                            withNul("ab", "\x01"),
                                                            withNul("ab", ""),
                                                            withNul("abcdefghijklmnop", ""),
                                                            QStringLiteral("abcdefghijklmnop"),
                                                            withNul("abcdefghijklmnop", "a")};
        QTest::newRow("case and punctuation") << QStringList{
            QStringLiteral("_a"), QStringLiteral("A"),  QStringLiteral("a"),  QStringLiteral("["),
            QStringLiteral("Z"),  QStringLiteral("z"),  QStringLiteral("É"),  QStringLiteral("é"),
            QStringLiteral("ß"),  QStringLiteral("SS"), QStringLiteral("ss"), QStringLiteral("~")};
        QTest::newRow("folds beyond Latin-1, or kept wide")
            << QStringList{QStringLiteral("µm"), QStringLiteral("Mm"), QStringLiteral("ΜM"),
                           shared + "µ",         shared + "m",         shared + "Ω",
                           QStringLiteral("ω"),  QStringLiteral("a"),  shared + "M"};
    }

    void ordersAsQStringCompare()
    {
        QFETCH(QStringList, texts);
        compareWithReference(texts);
    }

    // Texts from a few letters on long shared beginnings, so that most pairs
    // agree far into their texts and many are equal.
    void randomTextsOnSharedBeginnings()
    {
        QRandomGenerator random(20261213);
        const QString letters = QStringLiteral("aAbB/_é\u00C9");
        QStringList beginnings;
        for (int i = 0; i < 6; ++i) {
            QString b;
            for (int n = int(random.bounded(40)); n > 0; --n)
                b += letters[random.bounded(int(letters.size()))];
            beginnings << b;
        }
        QStringList texts;
        for (int i = 0; i < 3000; ++i) {
            QString text = beginnings[random.bounded(int(beginnings.size()))];
            for (int n = int(random.bounded(24)); n > 0; --n)
                text += random.bounded(40) == 0 ? QChar(u'\0')
                                                : letters[random.bounded(int(letters.size()))];
            texts << text;
        }
        compareWithReference(texts);
    }
};

QTEST_GUILESS_MAIN(TestTextOrder)
#include "tst_text_order.moc"
