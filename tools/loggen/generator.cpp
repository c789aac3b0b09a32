/*
 * Plays out a simulated download history and writes it as log lines through LogWriter. run writes
 * one undated line and then calls step until the writer reports it is full, flushing the buffer
 * whenever it grows large. Each step writes an undated line, adds a download, writes idle noise or
 * advances one active download; active_ holds the downloads in progress and history_ holds earlier
 * ones that may be fetched again. Every choice is a draw from random_, so the same seed gives the
 * same bytes only while the number and order of draws stay the same.
 */
#include "generator.h"

#include "long_paths.h"
#include "vocabulary.h"

// The multiplier is odd, so distinct seeds map to distinct states, and the +1 turns seed 0 into 1.
// log_ keeps a reference to random_, which works because random_ is declared before log_ and so is
// built first.
Generator::Generator(const Profile& profile, std::uint64_t seed, long long lines, std::FILE* out)
    : profile_(profile), random_(seed * 0x2545F4914F6CDD1Dull + 1),
      log_(random_, lines, profile.fourDigitYears, out)
{
}

// Returns false as soon as a write to the output fails.
bool Generator::run()
{
    // A log begins where GetRight started writing it.
    log_.undated(kUndated[1]);
    // Each step writes at most the lines it needs, and the writer ignores any line past the wanted
    // count, so the loop ends exactly at that count.
    while (!log_.full()) {
        step();
        if (!log_.flushWhenLarge())
            return false;
    }
    return log_.flush();
}

// One line of output, or none when a paused or size line is drawn without a download.
void Generator::step()
{
    // A few undated lines scattered through the log.
    if (random_.chance(profile_.undatedPercent)) {
        log_.undated(random_.pick(kUndated));
        return;
    }
    // The cap on active downloads is drawn again at each step: with mostActive 3 it is 1, 2 or 3,
    // so the count drifts rather than sitting at a fixed limit.
    const std::size_t wanted = 1 + random_.below(profile_.mostActive);
    if (active_.size() < wanted && random_.chance(profile_.addPercent)) {
        addDownload();
        return;
    }
    if (active_.empty() || random_.chance(profile_.idleNoisePercent)) {
        idleNoise();
        return;
    }
    advance(random_.below(active_.size()));
}

void Generator::addDownload()
{
    Download d;
    // A copy of an earlier download with its progress reset; size is kept, so a later size line
    // repeats the size first given.
    if (!history_.empty() && random_.chance(profile_.againPercent)) {
        // The same URL again: a re-download, often into the same folder.
        d = history_[random_.below(history_.size())];
        d.started = false;
        d.steps = 0;
        d.bytes = 0;
        if (random_.chance(30))
            d.local = localFolder() + d.name;
    } else {
        d.host = random_.pick(kHosts);
        d.name =
            random_.chance(profile_.commonNamePercent) ? random_.pick(kCommonNames) : productName();
        d.url = profile_.longestLongUrl > 0 ? longUrlOf(d) : shortUrlOf(d);
        d.local = localFolder() + d.name;
    }
    std::string suffix = ".GETRIGHT";
    // The lowercase suffix is tried only when the first draw fails, so it appears on about 1 % of
    // the remaining 92 %.
    if (random_.chance(8))
        suffix.clear(); // added with its final name
    else if (random_.chance(1))
        suffix = ".getright";
    log_.dated("File: " + d.local + suffix + "=" + d.url);
    // history_ is capped at 50000; beyond that a random entry is overwritten, so memory stays
    // bounded on huge logs.
    if (history_.size() < 50000)
        history_.push_back(d);
    else
        history_[random_.below(history_.size())] = d;
    active_.push_back(std::move(d));
}

// A site's download folder, perhaps a version below it.
std::string Generator::shortUrlOf(const Download& d)
{
    std::string folder = random_.pick(kUrlFolders);
    if (random_.chance(40))
        folder.append(std::to_string(random_.below(12)))
            .append(".")
            .append(std::to_string(random_.below(10)))
            .append("/");
    const char* scheme = random_.chance(25) ? "ftp://" : "http://";
    std::string url = scheme + d.host + folder + d.name;
    if (random_.chance(2))
        url.append("?mirror=").append(std::to_string(random_.below(9))).append("&x=1");
    return url;
}

std::string Generator::longUrlOf(const Download& d)
{
    // FTP URLs are built without a query string.
    const bool ftp = random_.chance(25);
    return longUrl(random_, (ftp ? "ftp://" : "http://") + d.host, d.name, profile_.shortestLongUrl,
                   profile_.longestLongUrl, ftp ? 0 : profile_.queryPercent);
}

std::string Generator::productName()
{
    std::string name = random_.pick(kProducts);
    name += random_.chance(50) ? "-" : "_";
    // For example a product word, then "-" or "_", then "3.12", perhaps ".45".
    name.append(std::to_string(random_.below(10)))
        .append(".")
        .append(std::to_string(random_.below(20)));
    if (random_.chance(40))
        name.append(".").append(std::to_string(random_.below(100)));
    // With a zero percent no draw is taken, so the draws that follow are the same as without this
    // option.
    if (profile_.buildTagPercent > 0 && random_.chance(profile_.buildTagPercent))
        name.append("-build").append(std::to_string(1000 + random_.below(99000)));
    if (random_.chance(20))
        name += random_.chance(50) ? "-win32" : "-setup";
    name += random_.pick(kExtensions);
    return name;
}

std::string Generator::localFolder()
{
    const std::string& folder = random_.chance(0.5) ? random_.pick(kAnsiLocalFolders)
                                                    : random_.pick(*profile_.localFolders);
    // Without deep folders no further draws are made.
    if (profile_.mostDeepFolders == 0)
        return folder;
    return deepFolder(random_, folder, profile_.fewestDeepFolders, profile_.mostDeepFolders);
}

// The download's path or, now and then, its bare file name.
std::string Generator::nameOf(const Download& d)
{
    return random_.chance(3) ? d.name : d.local;
}

void Generator::advance(std::size_t index)
{
    Download& d = active_[index];
    ++d.steps;
    if (!d.started) {
        if (random_.chance(profile_.unstartedNoisePercent)) {
            downloadNoise(d);
            return;
        }
        d.started = true;
        log_.dated("(Re)Started downloading: " + nameOf(d));
        return;
    }
    // roll (0 to 999) falls into consecutive bands sized by the odds. For example, with resumed
    // 200 and mirrorSwap 190, a roll of 250 is a mirror swap and 400 goes on to the next band.
    // Whatever lies past the finished band abandons the download.
    const StartedOdds& odds = profile_.started;
    const std::uint64_t roll = random_.below(1000);
    std::uint64_t below = odds.resumed;
    if (roll < below) {
        d.bytes += 1 + static_cast<long long>(random_.below(90'000'000));
        log_.dated("Resumed: " + nameOf(d) + " at: " + std::to_string(d.bytes));
    } else if (roll < (below += odds.mirrorSwap)) {
        log_.dated("(Re)Started downloading: " + nameOf(d)); // a mirror swap
    } else if (roll < (below += odds.couldNotResume)) {
        d.bytes = 0;
        log_.dated("Could not resume (restarting from 0): " + nameOf(d));
    } else if (roll < (below += odds.noise)) {
        downloadNoise(d);
    } else if (roll < (below += odds.finished) || d.steps > 40) {
        // The line is written before remove, because d refers into active_ and is no longer valid
        // afterwards.
        log_.dated("Finished downloading " + nameOf(d));
        remove(index);
    } else {
        // Left unfinished: GetRight was closed, or the user gave up.
        remove(index);
        // An abandoned download writes no line, so another step takes its place.
        step();
    }
}

void Generator::remove(std::size_t index)
{
    // The last download fills the gap, so active_ loses its order; that order does not matter
    // because advance picks its index at random.
    active_[index] = std::move(active_.back());
    active_.pop_back();
}

void Generator::downloadNoise(Download& d)
{
    noise(random_.pick(profile_.downloadNoise), &d);
}

void Generator::idleNoise()
{
    noise(random_.pick(profile_.idleNoise), nullptr);
}

// A line of no download's names a host of its own choosing.
void Generator::noise(Noise kind, Download* d)
{
    // The host is drawn only for the cases that call host(), so the other kinds take no extra
    // draw.
    const auto host = [&] { return d ? d->host : random_.pick(kHosts); };
    switch (kind) {
    case Noise::ConnectingTo:
        log_.dated("Connecting to " + host());
        break;
    case Noise::ConnectedTo:
        log_.dated("Connected to " + host());
        break;
    case Noise::LookingUp:
        log_.dated("Looking up " + host());
        break;
    case Noise::DisconnectedFrom:
        log_.dated("Disconnected from " + host());
        break;
    case Noise::PausedByUser:
        // Without a download, paused and size noise write nothing.
        if (d)
            log_.dated("Download of " + d->name + " paused by user");
        break;
    case Noise::Server:
        log_.dated("Server: " + random_.pick(kServers));
        break;
    case Noise::DownloadSize:
        if (!d)
            break;
        if (d->size == 0)
            d->size = 1000 + static_cast<long long>(random_.below(700'000'000));
        log_.dated("Download size: " + std::to_string(d->size) + " bytes");
        break;
    case Noise::TimedOut:
        log_.dated("Error: Connection timed out");
        break;
    case Noise::CheckingForUpdates:
        log_.dated("Checking for updates");
        break;
    case Noise::DialUpClosed:
        log_.dated("Dial-up connection closed");
        break;
    }
}
