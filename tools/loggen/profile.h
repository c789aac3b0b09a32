#pragma once

// The kinds of log getright-loggen writes: each a set of odds and lengths that
// the generator reads. Every field's initial value is the default's, so a
// profile names only where it differs.

#include "vocabulary.h"

#include <string>
#include <string_view>
#include <vector>

// Messages the analyser passes over.
enum class Noise {
    ConnectingTo,
    ConnectedTo,
    LookingUp,
    DisconnectedFrom,
    PausedByUser, // of a download only
    Server,
    DownloadSize, // of a download only
    TimedOut,
    CheckingForUpdates,
    DialUpClosed,
};

// From and to a percentage of the log's lines.
struct Stretch {
    int fromPercent;
    int toPercent;
};

// What a started download does on its next line, in draws out of 1000; what the
// five leave of the 1000 leaves it unfinished.
struct StartedOdds {
    int resumed = 150;
    int mirrorSwap = 80; // started again from another site
    int couldNotResume = 35;
    int noise = 375;
    int finished = 335;
};

struct Profile {
    const char* name = "default";
    const char* summary = "";

    // Each step writes one line: undated, a new download, a line of no
    // download's, or the next line of one of the active downloads.
    double undatedPercent = 0.004;
    int mostActive = 5;
    double addPercent = 45;
    double idleNoisePercent = 12;
    double unstartedNoisePercent = 35;
    StartedOdds started;
    std::vector<Noise> downloadNoise = {
        Noise::ConnectingTo, Noise::ConnectedTo, Noise::LookingUp, Noise::DisconnectedFrom,
        Noise::PausedByUser, Noise::Server,      Noise::TimedOut,
    };
    std::vector<Noise> idleNoise = {
        Noise::CheckingForUpdates,
        Noise::TimedOut,
        Noise::DialUpClosed,
        Noise::LookingUp,
    };
    // Lines written with four-digit years, as after an upgrade of GetRight.
    std::vector<Stretch> fourDigitYears = {{45, 55}};

    // New downloads.
    const std::vector<std::string>* localFolders = &kLocalFolders;
    // Levels of folders below the local folder, fewest to most.
    int fewestDeepFolders = 0;
    int mostDeepFolders = 0;
    // URLs of shortest to longest characters through deep folders, some with a
    // query string (only for http); when longest is 0, a site's short URLs.
    int shortestLongUrl = 0;
    int longestLongUrl = 0;
    double queryPercent = 0;
    // Names that carry a build number, so that fewer names repeat.
    double buildTagPercent = 0;
    double againPercent = 9; // a URL downloaded again
    double commonNamePercent = 5;
};

const std::vector<Profile>& profiles();
// Null when there is no profile of that name.
const Profile* findProfile(std::string_view name);
