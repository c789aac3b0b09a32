#include "tree/tree_search.h"

#include "base/latin1_case.h"
#include "tree/node_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Each character by itself in upper case, as the search compares texts
// without regard to case: one character stays one, so "ß" stays "ß" and never
// becomes "SS" (which QString::toUpper makes of it).
QString upperEachCharacter(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            out += QChar::highSurrogate(upper);
            out += QChar::lowSurrogate(upper);
            ++i;
        } else {
            out += c.toUpper();
        }
    }
    return out;
}

// The match of a needle in node texts read as Latin-1 bytes, so a search over
// a million nodes needs no QString per node. Without regard to case every byte
// is compared by its character in upper case. The needle is tried from its
// end and moved on by how far its last byte allows (Horspool): node texts
// share long labels ("Local Path: C:\\..."), and a needle that begins the same
// way would otherwise be compared most of its length at every node. A needle
// this cannot take (a character outside the Basic Multilingual Plane without
// regard to case) makes every node go through QString.
class Latin1Matcher {
public:
    Latin1Matcher(const QString& needle, bool caseSensitive)
    {
        const auto& upper = Latin1Case::upperTable();
        for (const QChar c : needle) {
            if (!caseSensitive && c.isSurrogate())
                return;
            needle_.push_back(c.unicode());
        }
        // What each text byte reads as: itself, or its character upper-cased.
        for (int b = 0; b < 256; ++b)
            as_[std::size_t(b)] = caseSensitive ? char16_t(b) : upper[std::size_t(b)];
        const std::size_t m = needle_.size();
        for (int b = 0; b < 256; ++b) {
            std::size_t skip = m;
            for (std::size_t j = 0; j + 1 < m; ++j)
                if (needle_[j] == as_[std::size_t(b)])
                    skip = m - 1 - j;
            skip_[std::size_t(b)] = skip;
        }
        usable_ = true;
    }

    bool usable() const { return usable_; }
    std::size_t size() const { return needle_.size(); }

    bool matches(std::string_view text) const
    {
        const std::size_t m = needle_.size();
        if (m == 0)
            return true;
        if (text.size() < m)
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t end = m - 1; end < text.size(); end += skip_[p[end]]) {
            std::size_t j = m;
            while (j > 0 && as_[p[end - m + j]] == needle_[j - 1])
                --j;
            if (j == 0)
                return true;
        }
        return false;
    }

private:
    bool usable_ = false;
    std::u16string needle_;
    std::array<char16_t, 256> as_{};
    std::array<std::size_t, 256> skip_{};
};

} // namespace

int findNode(const DownloadTree& tree, const QString& searchText, bool caseSensitive,
             SearchRange range, int selected)
{
    if (range != SearchRange::FromFirst && selected <= 0)
        return 0;
    // Without regard to case both sides are compared upper-cased; the needle once.
    const QString needle = caseSensitive ? searchText : upperEachCharacter(searchText);
    const Latin1Matcher matcher(needle, caseSensitive);
    Latin1Sink text;
    const auto matches = [&](int position) {
        if (matcher.usable()) {
            // A text kept as Latin-1 (URLs, paths) is matched where it is kept,
            // and the label with its first characters, where a match may run
            // from one into the other: long texts are not copied.
            const RecordText* kept = NodeText::keptText(tree, position);
            if (kept && kept->latin1View()) {
                const QLatin1StringView whole = kept->latin1();
                if (matcher.matches(std::string_view(whole.data(), std::size_t(whole.size()))))
                    return true;
                text.clear();
                text.append(NodeText::label(tree, position));
                text.append(whole.first(qMin(whole.size(), qsizetype(matcher.size()))));
                return matcher.matches(text.view());
            }
            text.clear();
            if (NodeText::writeText(text, tree, position))
                return matcher.matches(text.view());
        }
        const QString nodeText = NodeText::text(tree, position);
        return (caseSensitive ? nodeText : upperEachCharacter(nodeText)).contains(needle);
    };

    if (range != SearchRange::Previous) {
        const int first = range == SearchRange::Next ? selected + 1 : 1;
        for (int position = first; position <= tree.nodeCount(); ++position)
            if (matches(position))
                return position;
        return 0;
    }
    // Backwards a block at a time, each block read forwards, its last match
    // the nearest: the texts lie in memory in the order of the nodes, and
    // memory is read fastest forwards.
    constexpr int kBlock = 64;
    for (int end = selected - 1; end >= 1; end -= kBlock) {
        int found = 0;
        for (int position = std::max(1, end - kBlock + 1); position <= end; ++position)
            if (matches(position))
                found = position;
        if (found)
            return found;
    }
    return 0;
}
