#pragma once

#include <QString>
#include <QUrl>

class DesktopOpener;
class DownloadTree;
class PathResolver;

// What a node leads to, by its kind: a URL detail to the record's URL, a
// local-path detail to the record's file. A download's name or a group's text
// leads where it reads as such: a text that begins with http or ftp (in any
// case) to itself, one that begins with "URL" to what follows the label, one
// that begins with "Local Path" to that file.
struct OpenTarget {
    enum class Kind { Nothing, Url, LocalFile };
    Kind kind = Kind::Nothing;
    QString target;
};

OpenTarget openTargetFor(const DownloadTree& tree, int position);
// The rule for a name or a group's text.
OpenTarget openTargetForText(const QString& text);

// Opens what the selected node stands for and says what the user must be told.
struct OpenResult {
    enum class Outcome {
        Nothing, // the node leads nowhere
        Opened,
        Refused,     // a link whose scheme is not http, https or ftp
        FileMissing, // "File has been moved or deleted."
        OpenFailed,  // the desktop had no program for it
    };
    Outcome outcome = Outcome::Nothing;
    QString message; // empty when there is nothing to tell
};

OpenResult openNodeTarget(const DownloadTree& tree, int position, const PathResolver& resolver,
                          DesktopOpener& opener);

// True for a regular file whose name does not start with "." (hidden).
bool isOpenableFile(const QString& localPath);
