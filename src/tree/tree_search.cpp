#include "tree/tree_search.h"

#include "base/byte_scan.h"
#include "base/latin1_case.h"
#include "tree/node_text.h"

#include <cstring>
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

// The match of an upper-cased needle in node texts read as Latin-1 bytes, so
// a search over a million nodes needs no QString per node. Without regard to
// case every byte is compared by its character in upper case. A needle this
// cannot take (a character outside the Basic Multilingual Plane without
// regard to case) makes every node go through QString.
class Latin1Matcher {
public:
    Latin1Matcher(const QString& needle, bool caseSensitive) : caseSensitive_(caseSensitive)
    {
        if (caseSensitive) {
            for (const QChar c : needle) {
                if (c.unicode() > 0xFF) {
                    impossible_ = true; // no Latin-1 text holds it
                    break;
                }
                bytes_.push_back(char(c.unicode()));
            }
            usable_ = true;
            return;
        }
        for (const QChar c : needle) {
            if (c.isSurrogate())
                return;
            upper_.push_back(c.unicode());
        }
        if (!upper_.empty()) {
            // The bytes whose upper case is the needle's first character.
            for (int b = 0; b < 256; ++b) {
                if (upperOf_[std::size_t(b)] == upper_[0]) {
                    if (firstCount_ < 2)
                        first_[firstCount_] = char(b);
                    ++firstCount_;
                }
            }
        }
        usable_ = true;
    }

    bool usable() const { return usable_; }

    bool matches(std::string_view text) const
    {
        if (impossible_)
            return false;
        if (caseSensitive_)
            return text.find(bytes_) != std::string_view::npos;
        const std::size_t m = upper_.size();
        if (m == 0)
            return true;
        if (text.size() < m || firstCount_ == 0)
            return false;
        const std::size_t last = text.size() - m;
        for (std::size_t i = nextCandidate(text, 0, last); i <= last;
             i = nextCandidate(text, i + 1, last)) {
            std::size_t j = 1;
            while (j < m && upperOf_[static_cast<unsigned char>(text[i + j])] == upper_[j])
                ++j;
            if (j == m)
                return true;
        }
        return false;
    }

private:
    // The first position from i to last whose byte is the needle's first
    // character in upper case, or last + 1.
    std::size_t nextCandidate(std::string_view text, std::size_t i, std::size_t last) const
    {
        if (firstCount_ == 1) {
            const void* at = std::memchr(text.data() + i, first_[0], last + 1 - i);
            return at ? std::size_t(static_cast<const char*>(at) - text.data()) : last + 1;
        }
        if (firstCount_ == 2) {
            const qsizetype at = ByteScan::findEither(text.data() + i, qsizetype(last + 1 - i),
                                                      first_[0], first_[1]);
            return at < 0 ? last + 1 : i + std::size_t(at);
        }
        for (; i <= last; ++i)
            if (upperOf_[static_cast<unsigned char>(text[i])] == upper_[0])
                return i;
        return last + 1;
    }

    bool caseSensitive_;
    bool usable_ = false;
    bool impossible_ = false;
    std::string bytes_;
    std::u16string upper_;
    const std::array<char16_t, 256>& upperOf_ = Latin1Case::upperTable();
    char first_[2] = {0, 0};
    int firstCount_ = 0;
};

} // namespace

int findNode(const DownloadTree& tree, const QString& searchText, bool caseSensitive,
             SearchRange range, int selected)
{
    const int count = tree.nodeCount();
    int first = 1;
    int last = count;
    int step = 1;
    switch (range) {
    case SearchRange::FromFirst:
        break;
    case SearchRange::Next:
        if (selected <= 0)
            return 0;
        first = selected + 1;
        break;
    case SearchRange::Previous:
        if (selected <= 0)
            return 0;
        first = selected - 1;
        last = 1;
        step = -1;
        break;
    }
    // Without regard to case both sides are compared upper-cased; the needle once.
    const QString needle = caseSensitive ? searchText : upperEachCharacter(searchText);
    const Latin1Matcher matcher(needle, caseSensitive);
    Latin1Sink text;
    for (int position = first; step > 0 ? position <= last : position >= last; position += step) {
        if (matcher.usable()) {
            text.clear();
            if (NodeText::writeText(text, tree, position)) {
                if (matcher.matches(text.view()))
                    return position;
                continue;
            }
        }
        const QString nodeText = NodeText::text(tree, position);
        if ((caseSensitive ? nodeText : upperEachCharacter(nodeText)).contains(needle))
            return position;
    }
    return 0;
}
