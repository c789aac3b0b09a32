#include "profile.h"

namespace {

Profile defaultProfile()
{
    Profile p;
    p.name = "default";
    p.summary = "GetRight's usual mix; a tenth of the lines with four-digit years";
    return p;
}

// A heavy log: many downloads, each resumed once or more, and between them only
// the lines of connecting (host, server, size).
Profile denseProfile()
{
    Profile p;
    p.name = "dense";
    p.summary = "a heavy log: 17 % new downloads, 20 % resumes, little noise, a third "
                "four-digit years";
    p.undatedPercent = 1;
    p.idleNoisePercent = 1.5;
    p.unstartedNoisePercent = 30;
    p.started = {
        .resumed = 356, .mirrorSwap = 36, .couldNotResume = 36, .noise = 271, .finished = 265};
    p.downloadNoise = {Noise::ConnectingTo, Noise::Server, Noise::DownloadSize};
    p.idleNoise = {Noise::ConnectingTo, Noise::Server};
    p.fourDigitYears = {{8, 19}, {41, 52}, {77, 88}};
    p.localFolders = &kBusyLocalFolders;
    return p;
}

// Written almost all by a GetRight that gives the year four digits: two-digit
// years only at the start, before the upgrade, and for a short stretch when an
// older copy wrote to the same log.
Profile fourYearProfile()
{
    Profile p;
    p.name = "fouryear";
    p.summary = "the usual mix; 95 % of the lines with four-digit years";
    p.fourDigitYears = {{3, 60}, {62, 100}};
    return p;
}

// Long URLs of mirrors and download scripts, deep local folders, and names that
// seldom repeat; the usual mix of messages.
Profile longProfile()
{
    Profile p;
    p.name = "long";
    p.summary = "URLs of 150 to 400 characters, deep local folders, few names repeated";
    p.againPercent = 1;
    p.commonNamePercent = 0.5;
    p.buildTagPercent = 90;
    p.fewestDeepFolders = 3;
    p.mostDeepFolders = 10;
    p.shortestLongUrl = 150;
    p.longestLongUrl = 400;
    p.queryPercent = 30;
    return p;
}

} // namespace

const std::vector<Profile>& profiles()
{
    static const std::vector<Profile> table = {defaultProfile(), denseProfile(), fourYearProfile(),
                                               longProfile()};
    return table;
}

const Profile* findProfile(std::string_view name)
{
    for (const Profile& profile : profiles())
        if (name == profile.name)
            return &profile;
    return nullptr;
}
