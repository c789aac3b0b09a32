#include "long_paths.h"

#include "vocabulary.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kMostJoinedWords = 4;
// A GUID as content stores name their folders: 8-4-4-4-12 hex digits.
constexpr std::size_t kGuidLength = 36;
// Windows paths stay below MAX_PATH (260): the folders leave room for the name.
constexpr std::size_t kLongestLocalFolder = 180;

std::string guid(Random& random)
{
    // One draw after the other: the operands of + may be taken in any order.
    std::string id = hexToken(random, 8);
    for (const std::size_t length : {4, 4, 4, 12})
        id.append("-").append(hexToken(random, length));
    return id;
}

// A folder of a URL's path: mostly a word, now and then a version, an id, a
// GUID or words joined with "-".
std::string urlFolder(Random& random)
{
    const std::uint64_t roll = random.below(100);
    if (roll < 10) {
        // One draw after the other: the operands of + may be taken in any order.
        const std::uint64_t major = random.below(10);
        const std::uint64_t minor = random.below(30);
        std::string version = "v";
        version.append(std::to_string(major)).append(".").append(std::to_string(minor));
        return version;
    }
    if (roll < 18)
        return hexToken(random, 8);
    if (roll < 24)
        return guid(random);
    if (roll < 34) {
        std::string words = random.pick(kDeepUrlFolders);
        for (int more = 1 + int(random.below(kMostJoinedWords - 1)); more > 0; --more)
            words.append("-").append(random.pick(kDeepUrlFolders));
        return words;
    }
    return random.pick(kDeepUrlFolders);
}

std::size_t longestUrlFolder()
{
    static const std::size_t longest = [] {
        std::size_t word = 0;
        for (const std::string& w : kDeepUrlFolders)
            word = std::max(word, w.size());
        return std::max((word + 1) * kMostJoinedWords - 1, kGuidLength);
    }();
    return longest;
}

// Adds folders while the URL with "/" + name stays within length.
void addFolders(Random& random, std::string& url, const std::string& name, std::size_t length)
{
    for (;;) {
        const std::string folder = urlFolder(random);
        if (url.size() + 1 + folder.size() + 1 + name.size() > length)
            return;
        url.append("/").append(folder);
    }
}

// The last parameter takes what is left: the URL ends at length exactly.
void addQuery(Random& random, std::string& url, std::size_t length)
{
    constexpr std::size_t kShortestSignature = 8;
    const std::string last = "sig=";
    char separator = '?';
    std::vector<const std::string*> used;
    for (;;) {
        const std::string& drawn = random.pick(kQueryParameters);
        // Each parameter once: a second draw of one ends the query.
        if (std::find(used.begin(), used.end(), &drawn) != used.end())
            break;
        used.push_back(&drawn);
        std::string parameter = drawn;
        if (parameter.back() == '=')
            parameter += hexToken(random, 4 + random.below(21));
        if (url.size() + 1 + parameter.size() + 1 + last.size() + kShortestSignature > length)
            break;
        url.append(1, separator).append(parameter);
        separator = '&';
    }
    url.append(1, separator).append(last);
    url += hexToken(random, length - url.size());
}

} // namespace

std::string hexToken(Random& random, std::size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string token;
    token.reserve(length);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 16 == 0)
            bits = random.next();
        token += digits[bits & 15];
        bits >>= 4;
    }
    return token;
}

std::string longUrl(Random& random, std::string start, const std::string& name, int shortest,
                    int longest, double queryPercent)
{
    std::string url = std::move(start);
    if (random.chance(queryPercent)) {
        const std::size_t length = shortest + random.below(longest - shortest + 1);
        // The path takes a third to two thirds of it.
        addFolders(random, url, name, length / 3 + random.below(length / 3));
        url.append("/").append(name);
        addQuery(random, url, length);
        return url;
    }
    // Without a query the folders fall short of the length by less than one
    // folder's name: aim that much above shortest.
    const std::size_t gap = longestUrlFolder() + 1;
    const std::size_t length = shortest + gap + random.below(longest - shortest - gap + 1);
    addFolders(random, url, name, length);
    url.append("/").append(name);
    return url;
}

std::string deepFolder(Random& random, std::string folder, int fewest, int most)
{
    const int levels = fewest + int(random.below(most - fewest + 1));
    for (int i = 0; i < levels; ++i) {
        const std::string& level = random.pick(kDeepLocalFolders);
        if (folder.size() + level.size() + 1 > kLongestLocalFolder)
            break;
        folder.append(level).append("\\");
    }
    return folder;
}
