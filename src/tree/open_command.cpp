/*
 * Turns a tree node into something to open and opens it through the desktop. openTargetFor picks
 * the target from the node kind's opens field. It reads the record's URL or local name directly,
 * or passes the node's shown text through openTargetForText. openNodeTarget accepts only http,
 * https and ftp links that have a host, or resolves a local path and checks that it names a
 * non-hidden regular file. It then hands a QUrl to the opener and returns the outcome with its
 * message.
 */
#include "tree/open_command.h"

#include "tree/node_text.h"

#include "log/line_views.h"
#include "platform/desktop_opener.h"
#include "platform/path_resolver.h"

#include <QFileInfo>

#include <filesystem>

namespace {

QString trimmed(QStringView text)
{
    return LineViews::trimSpaces(text).toString();
}

} // namespace

OpenTarget openTargetForText(const QString& text)
{
    if (text.startsWith(QLatin1String("URL")))
        return {OpenTarget::Kind::Url, trimmed(QStringView(text).mid(4))};
    if (text.startsWith(QLatin1String("FTP"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("HTTP"), Qt::CaseInsensitive))
        return {OpenTarget::Kind::Url, text};
    if (text.startsWith(QLatin1String("Local Path")))
        return {OpenTarget::Kind::LocalFile, trimmed(QStringView(text).mid(11))};
    return {};
}

OpenTarget openTargetFor(const DownloadTree& tree, int position)
{
    // Positions are 1-based up to nodeCount; anything outside gives an empty target.
    if (position < 1 || position > tree.nodeCount())
        return {};
    switch (nodeKindInfo(tree.kind(position)).opens) {
    case NodeOpens::Nothing:
        return {};
    case NodeOpens::Url:
        return {OpenTarget::Kind::Url, trimmed(tree.record(position).url.toString())};
    case NodeOpens::LocalFile:
        return {OpenTarget::Kind::LocalFile, trimmed(tree.record(position).localName.toString())};
    case NodeOpens::WebAddressText:
        break;
    }
    return openTargetForText(NodeText::text(tree, position));
}

bool isOpenableFile(const QString& localPath)
{
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and status follows links, so a
    // link to a regular file counts as one.
    const auto status = std::filesystem::status(localPath.toStdString(), error);
    if (error || status.type() != std::filesystem::file_type::regular)
        return false;
    return !QFileInfo(localPath).fileName().startsWith(QLatin1Char('.'));
}

OpenResult openNodeTarget(const DownloadTree& tree, int position, const PathResolver& resolver,
                          DesktopOpener& opener)
{
    const OpenTarget target = openTargetFor(tree, position);
    QUrl url;
    switch (target.kind) {
    case OpenTarget::Kind::Nothing:
        return {};
    case OpenTarget::Kind::Url: {
        // A log is not trusted: only web and FTP links go to the desktop.
        url = QUrl(target.target, QUrl::TolerantMode);
        const QString scheme = url.scheme().toLower();
        const bool webLink = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("ftp");
        // A parsed link with an empty host is refused just like a foreign scheme.
        if (!url.isValid() || !webLink || url.host().isEmpty())
            return {OpenResult::Outcome::Refused,
                    QStringLiteral("Tavrin opens only http, https and ftp links. "
                                   "This link was not opened:\n") +
                        target.target};
        break;
    }
    case OpenTarget::Kind::LocalFile: {
        // The resolver maps the logged path to one on this machine before the file check.
        const QString local = resolver.resolve(target.target);
        if (!isOpenableFile(local))
            return {OpenResult::Outcome::FileMissing,
                    QStringLiteral("File has been moved or deleted.")};
        url = QUrl::fromLocalFile(local);
        break;
    }
    }
    if (!opener.openUrl(url))
        return {OpenResult::Outcome::OpenFailed,
                QStringLiteral("No program on this desktop could open:\n") + target.target};
    return {OpenResult::Outcome::Opened, QString()};
}
