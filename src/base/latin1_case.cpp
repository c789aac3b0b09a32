#include "base/latin1_case.h"

#include <QChar>

namespace Latin1Case {

const std::array<char16_t, 256>& upperTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = QChar(char16_t(c)).toUpper().unicode();
        return t;
    }();
    return table;
}

const std::array<char16_t, 256>& foldTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[std::size_t(c)] = QChar(char16_t(c)).toCaseFolded().unicode();
        return t;
    }();
    return table;
}

int compareFolded(const char* a, qsizetype aSize, const char* b, qsizetype bSize)
{
    const auto& fold = foldTable();
    const qsizetype n = qMin(aSize, bSize);
    for (qsizetype i = 0; i < n; ++i) {
        const int d = int(fold[static_cast<unsigned char>(a[i])]) -
                      int(fold[static_cast<unsigned char>(b[i])]);
        if (d != 0)
            return d;
    }
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

} // namespace Latin1Case
