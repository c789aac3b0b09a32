/*
 * Defines the word lists that vocabulary.h declares, each a fixed vector of strings built once at
 * static initialisation. Profile::localFolders points at kLocalFolders by default, and the dense
 * profile points it at kBusyLocalFolders instead. Random::pick draws an index uniformly with
 * below(size), so an entry listed twice comes up twice as often.
 */
#include "vocabulary.h"

// Host names mix real mirror and vendor sites with example domains; none carries a scheme or a
// path.
const std::vector<std::string> kHosts = {
    "download.mozilla.org",
    "ftp.gnu.org",
    "ftp.videolan.org",
    "www.7-zip.org",
    "downloads.sourceforge.net",
    "ftp.openoffice.org",
    "dl.winamp.com",
    "www.download.com",
    "files.example.org",
    "mirror.example.net",
    "ftp.kernel.org",
    "ftp.funet.fi",
    "ftp.sunet.se",
    "ftp.uni-erlangen.de",
    "mirrors.kernel.org",
    "ftp.tucows.com",
    "www.filehippo.com",
    "ftp.cdrom.com",
    "ftp.simtel.net",
    "download.microsoft.com",
    "ftp.adobe.com",
    "www.irfanview.com",
    "ftp.real.com",
    "download.nvidia.com",
    "ftp.ati.com",
    "www.gimp.org",
    "ftp.gimp.org",
    "ftp.apache.org",
    "archive.apache.org",
    "ftp.mirror.ac.uk",
    "ftp.heanet.ie",
    "ftp.belnet.be",
    "mirror.aarnet.edu.au",
    "ftp.jaist.ac.jp",
    "ftp.iij.ad.jp",
    "ftp.nluug.nl",
    "ftp.tu-chemnitz.de",
    "ftp.rediris.es",
    "ftp.ntua.gr",
    "updates.example.com",
};

// Every entry starts and ends with '/', so it can stand between a host and a file name with no
// separator added.
const std::vector<std::string> kUrlFolders = {
    "/pub/",           "/pub/win32/", "/gnu/emacs/windows/", "/releases/",
    "/download/",      "/files/",     "/pub/videolan/vlc/",  "/stable/",
    "/mirror/",        "/dist/",      "/pub/mozilla/",       "/software/",
    "/drivers/",       "/updates/",   "/pub/utils/",         "/pub/games/demos/",
    "/pub/linux/iso/", "/tools/",     "/archive/2001/",      "/shareware/",
};

// Bare names with no slashes, unlike kUrlFolders, so each must be joined with '/' when several
// levels make up a long URL. Some entries, such as "download.php", are script names rather than
// folders.
const std::vector<std::string> kDeepUrlFolders = {
    "pub",        "mirrors",      "software", "windows",   "win32",   "utilities", "archive",
    "releases",   "stable",       "current",  "downloads", "files",   "dist",      "binaries",
    "installers", "x86",          "en-US",    "legacy",    "2001",    "03",        "builds",
    "nightly",    "contrib",      "project",  "sites",     "default", "content",   "storage",
    "cgi-bin",    "download.php", "get",      "redirect",  "product", "shareware", "freeware",
    "internet",   "multimedia",   "security", "drivers",   "display", "chipset",   "fileadmin",
};

// Four entries are complete pairs: "lang=en-US", "os=win32", "type=exe" and "dl=1". The other
// eight end in '=' and still need a value.
const std::vector<std::string> kQueryParameters = {
    "use_mirror=", "session=", "sid=", "token=",    "lang=en-US", "os=win32",
    "type=exe",    "ref=",     "dl=1", "download=", "id=",        "hash=",
};

// Product stems with no version and no extension. Some already carry a suffix such as "_Setup" or
// "_driver".
const std::vector<std::string> kProducts = {
    "Firefox_Setup",
    "emacs",
    "vlc",
    "7z",
    "gimp",
    "OOo_Win32Intel",
    "winamp",
    "npp",
    "TortoiseSVN",
    "Miranda-IM",
    "irfanview",
    "putty",
    "winzip",
    "acrobat",
    "realplayer",
    "quicktime",
    "divx",
    "xvid",
    "ffdshow",
    "mplayer",
    "audacity",
    "blender",
    "inkscape",
    "filezilla",
    "thunderbird",
    "nvidia_driver",
    "catalyst",
    "directx",
    "dotnetfx",
    "jre",
    "python",
    "perl",
    "tcl",
    "cygwin_setup",
    "mingw",
    "wxWidgets",
    "qt-win-opensource",
    "apache_httpd",
    "php",
    "mysql",
    "postgresql",
    "openssl",
    "gnupg",
    "winscp",
    "wireshark",
    "nmap",
    "clamav",
    "spybot",
    "adaware",
    "ccleaner",
    "defraggler",
    "recuva",
    "foobar2000",
    "mediacoder",
    "handbrake",
    "avidemux",
    "virtualdub",
    "paint.net",
    "sumatrapdf",
    "foxit_reader",
    "knoppix",
    "debian-netinst",
    "slackware",
    "freebsd-disc1",
    "doom_demo",
    "quake_demo",
};

// Duplicates set the odds. Under a uniform pick of these ten, ".exe" comes up 3 times in 10,
// ".zip" 2 in 10, and each other extension 1 in 10.
const std::vector<std::string> kExtensions = {
    ".exe", ".zip", ".tar.gz", ".msi", ".iso", ".rar", ".7z", ".exe", ".zip", ".exe",
};

// Complete names, extension included. "setup.exe" and "Setup.EXE" differ only in case and are kept
// as two separate entries.
const std::vector<std::string> kCommonNames = {
    "setup.exe", "install.exe", "readme.txt", "update.zip", "Setup.EXE", "patch.exe", "data.cab",
};

// Each folder ends in a backslash, so a file name can be appended directly.
const std::vector<std::string> kLocalFolders = {
    "C:\\Downloads\\",     "C:\\Downloads\\Programs\\", "C:\\Program Files\\GetRight\\Downloads\\",
    "D:\\Incoming\\",      "D:\\Incoming\\Drivers\\",   "C:\\My Documents\\Downloads\\",
    "E:\\ISO\\",           "C:\\Downloads\\Games\\",    "C:\\Downloads\\Music\\",
    "D:\\Archive\\2001\\",
};

// Fewer and shorter folders than kLocalFolders, again each ending in a backslash.
const std::vector<std::string> kBusyLocalFolders = {
    "C:\\Downloads\\", "C:\\Download\\", "D:\\Incoming\\", "D:\\Files\\", "E:\\Temp\\", "C:\\DL\\",
};

// Single folder names with no drive and no backslash. Nesting them level after level is left to
// whoever builds the path.
const std::vector<std::string> kDeepLocalFolders = {
    "Software",
    "Utilities",
    "Internet Tools",
    "New Folder",
    "Archive",
    "2001",
    "March",
    "Installers",
    "To Sort",
    "Old Downloads",
    "Backup of Downloads",
    "Drivers",
    "Video Card",
    "Sound",
    "Network",
    "Shareware Collection",
    "From Magazine CD",
    "Games",
    "Demos",
    "Patches",
    "Work",
    "Projects",
    "Misc",
    "Keep",
    "Tools",
    "Office",
    "Graphics",
    "Audio Codecs",
    "Documentation",
    "Burn Later",
};

// Windows-1252 bytes: "Téléchargements" and "Müller" as GetRight writes them.
const std::vector<std::string> kAnsiLocalFolders = {
    "C:\\T\xE9l\xE9"
    "chargements\\",
    "D:\\M\xFCller\\Downloads\\",
};

// Strings of the kind an HTTP Server header carries, for the Server noise lines.
const std::vector<std::string> kServers = {
    "Apache/1.3.27 (Unix)",
    "Microsoft-IIS/5.0",
    "Apache/2.0.54 (Debian)",
    "Netscape-Enterprise/4.1",
};

// Lines that carry no date, including one empty line and one line of dashes.
const std::vector<std::string> kUndated = {
    "",
    "GetRight log opened",
    "----------------------------------------",
    "*** Log continues ***",
};
