// getright-loggen: writes a GetRight-style log of any size for benchmarks and
// load tests. The same seed and size give the same bytes on every machine: the
// random numbers come from our own generator, not from the standard library's
// distributions, whose results differ between implementations.
//
//   getright-loggen --lines N [--seed S] [--profile NAME] [--out FILE]
//   getright-loggen --profile list
//
// What the log holds, roughly in GetRight's proportions: downloads that are added
// ("File: "), started, resumed at a byte offset, swapped to a mirror, restarted
// from 0, paused, finished or left unfinished; URLs downloaded again; the same
// file name from different sites; a few lines with non-ASCII (Windows-1252)
// folder names; noise lines of other messages; a few undated lines; a stretch
// written with four-digit years. Lines end in CR LF.
//
// A profile changes the odds and lengths (profile.cpp); --profile list names them:
//   default   the above; what --profile left out gives. Its bytes for a seed and
//             size never change: stored reports and benchmarks were made from them.
//   dense     a heavy log: 17 % of the lines add downloads, 20 % resume, 19 %
//             (re)start, 15 % finish, 2 % cannot resume; only connecting, server
//             and download size lines between; 1 % undated; a third with
//             four-digit years. 1M lines: about 171k downloads, 76 MB.
//   fouryear  the default's lines with four-digit years on 95 % of them.
//   long      URLs of 150 to 400 characters (deep paths, some query strings),
//             local folders 3 to 10 levels deep, few names repeated.

#include "generator.h"
#include "profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void listProfiles(std::FILE* to)
{
    for (const Profile& profile : profiles())
        std::fprintf(to, "%-9s %s\n", profile.name, profile.summary);
}

int usage(std::FILE* to)
{
    std::fputs("usage: getright-loggen --lines N [--seed S] [--profile NAME] [--out FILE]\n"
               "       getright-loggen --profile list\n"
               "Writes a GetRight-style log of N lines (CR LF) to FILE or standard output.\n"
               "The same profile, seed and N give the same bytes. Profiles:\n",
               to);
    listProfiles(to);
    return to == stdout ? 0 : 2;
}

bool readNumber(const char* text, long long low, long long high, long long* out)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    long long lines = -1;
    long long seed = 1;
    const char* outPath = nullptr;
    const Profile* profile = findProfile("default");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return usage(stdout);
        if (i + 1 >= argc)
            return usage(stderr);
        if (arg == "--lines") {
            if (!readNumber(argv[++i], 0, 1'000'000'000'000LL, &lines))
                return usage(stderr);
        } else if (arg == "--seed") {
            if (!readNumber(argv[++i], 0, INT64_MAX, &seed))
                return usage(stderr);
        } else if (arg == "--profile") {
            const std::string_view name = argv[++i];
            if (name == "list") {
                listProfiles(stdout);
                return 0;
            }
            profile = findProfile(name);
            if (!profile) {
                std::fprintf(stderr, "getright-loggen: no profile %s\n", argv[i]);
                return usage(stderr);
            }
        } else if (arg == "--out") {
            outPath = argv[++i];
        } else {
            return usage(stderr);
        }
    }
    if (lines < 0)
        return usage(stderr);

    std::FILE* out = stdout;
    if (outPath) {
        out = std::fopen(outPath, "wb");
        if (!out) {
            std::fprintf(stderr, "getright-loggen: cannot write %s: %s\n", outPath,
                         std::strerror(errno));
            return 1;
        }
    }
    Generator generator(*profile, static_cast<std::uint64_t>(seed), lines, out);
    const bool ok = generator.run();
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    if (!ok || !closed) {
        std::fprintf(stderr, "getright-loggen: write failed: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
