#pragma once

#include "log_writer.h"
#include "profile.h"
#include "random.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Plays out downloads the way GetRight logs them: a few at a time, each added,
// started, perhaps resumed, restarted or paused, and finished or left unfinished;
// how often each happens is the profile's.
class Generator {
public:
    Generator(const Profile& profile, std::uint64_t seed, long long lines, std::FILE* out);

    bool run();

private:
    struct Download {
        std::string url;
        std::string local; // without ".GETRIGHT"
        std::string name;  // as in the URL
        std::string host;
        bool started = false;
        int steps = 0;
        long long bytes = 0; // where a resume picks up
        long long size = 0;  // as the server tells it; 0 until told
    };

    void step();
    void addDownload();
    std::string shortUrlOf(const Download& d);
    std::string longUrlOf(const Download& d);
    std::string productName();
    std::string localFolder();
    std::string nameOf(const Download& d);
    void advance(std::size_t index);
    void remove(std::size_t index);
    void downloadNoise(Download& d);
    void idleNoise();
    void noise(Noise kind, Download* d);

    const Profile& profile_;
    Random random_;
    LogWriter log_;
    std::vector<Download> active_;
    std::vector<Download> history_;
};
