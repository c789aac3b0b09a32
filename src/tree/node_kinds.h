#pragma once

#include "records/log_entry.h"
#include "tree/tree_images.h"

#include <QLatin1StringView>

#include <array>

// The kinds of node of the download tree, in one table: what each kind's key
// begins with, the label its text begins with, the record field that follows
// the label, its image and what opening it leads to. The tree's builder, the
// writer of node texts, the search, the report and the open command all read
// this table.
enum class NodeKind : quint8 {
    Download,
    // The details of a download, in the order they are added under it.
    Started,
    Url,
    Local,
    Restarts,
    Mirrors,
    Resumes,
    Bytes,
    Finished,
    // The groups of the orders by date, URL folder and local folder.
    DateGroup,
    UrlGroup,
    LocalGroup,
};

// What follows a node's label.
enum class NodeField : quint8 {
    FileName,  // the record's file name
    Started,   // the start date and time, as the order shows them
    Url,       // the record's URL
    LocalPath, // the record's local path
    Restarts,  // a count
    Mirrors,
    Resumes,
    KBytes,    // kilobytes resumed, grouped digits
    Finished,  // the finish date and time
    GroupPart, // the group's date, URL folder or local folder
};

// What opening a node leads to.
enum class NodeOpens : quint8 {
    Nothing,
    Url,           // the record's URL
    LocalFile,     // the record's local path
    WebAddressText // the text itself, when it reads as a web address
};

struct NodeKindInfo {
    NodeKind kind;
    QLatin1StringView keyPrefix; // a detail's key: prefix + "Entry: " + record number
    QLatin1StringView label;
    QLatin1StringView labelByDate; // the label in the order by date
    NodeField field;
    QLatin1StringView suffix;
    int image;
    NodeOpens opens;
};

inline constexpr std::array<NodeKindInfo, 12> kNodeKinds{{
    // clang-format off
    {NodeKind::Download,   QLatin1StringView(""),          QLatin1StringView(""),                 QLatin1StringView(""),                NodeField::FileName,  QLatin1StringView(""),    TreeImages::Download,  NodeOpens::WebAddressText},
    {NodeKind::Started,    QLatin1StringView("Started "),  QLatin1StringView("Added: "),          QLatin1StringView("Added: "),         NodeField::Started,   QLatin1StringView(""),    TreeImages::Calendar,  NodeOpens::Nothing},
    {NodeKind::Url,        QLatin1StringView("URL "),      QLatin1StringView("URL: "),            QLatin1StringView("URL: "),           NodeField::Url,       QLatin1StringView(""),    TreeImages::Url,       NodeOpens::Url},
    {NodeKind::Local,      QLatin1StringView("Local "),    QLatin1StringView("Local Path: "),     QLatin1StringView("Local Path: "),    NodeField::LocalPath, QLatin1StringView(""),    TreeImages::Folder,    NodeOpens::LocalFile},
    {NodeKind::Restarts,   QLatin1StringView("Restarts "), QLatin1StringView("Restarts: "),       QLatin1StringView("Restarts: "),      NodeField::Restarts,  QLatin1StringView(""),    TreeImages::Restarts,  NodeOpens::Nothing},
    {NodeKind::Mirrors,    QLatin1StringView("Mirrors "),  QLatin1StringView("Mirror Swaps: "),   QLatin1StringView("Mirror Swaps: "),  NodeField::Mirrors,   QLatin1StringView(""),    TreeImages::Mirrors,   NodeOpens::Nothing},
    {NodeKind::Resumes,    QLatin1StringView("Resumes "),  QLatin1StringView("Resumes: "),        QLatin1StringView("Resumes: "),       NodeField::Resumes,   QLatin1StringView(""),    TreeImages::Resumes,   NodeOpens::Nothing},
    {NodeKind::Bytes,      QLatin1StringView("Bytes "),    QLatin1StringView("KBytes Resumed: "), QLatin1StringView("Bytes Resumed: "), NodeField::KBytes,    QLatin1StringView(" Kb"), TreeImages::Kilobytes, NodeOpens::Nothing},
    {NodeKind::Finished,   QLatin1StringView("Finished "), QLatin1StringView("Finished: "),       QLatin1StringView("Finished: "),      NodeField::Finished,  QLatin1StringView(""),    TreeImages::Finished,  NodeOpens::Nothing},
    {NodeKind::DateGroup,  QLatin1StringView("Date: "),    QLatin1StringView(""),                 QLatin1StringView(""),                NodeField::GroupPart, QLatin1StringView(""),    TreeImages::Calendar,  NodeOpens::WebAddressText},
    {NodeKind::UrlGroup,   QLatin1StringView("URL: "),     QLatin1StringView(""),                 QLatin1StringView(""),                NodeField::GroupPart, QLatin1StringView(""),    TreeImages::Calendar,  NodeOpens::WebAddressText},
    {NodeKind::LocalGroup, QLatin1StringView("Local: "),   QLatin1StringView(""),                 QLatin1StringView(""),                NodeField::GroupPart, QLatin1StringView(""),    TreeImages::Folder,    NodeOpens::WebAddressText},
    // clang-format on
}};

inline const NodeKindInfo& nodeKindInfo(NodeKind kind)
{
    return kNodeKinds[std::size_t(kind)];
}

inline bool isGroup(NodeKind kind)
{
    return kind >= NodeKind::DateGroup;
}

// The details of a download, in the order they are added: the first three
// always, the others when the record has a value for them.
inline constexpr std::array<NodeKind, 8> kDetailKinds{
    NodeKind::Started, NodeKind::Url,     NodeKind::Local, NodeKind::Restarts,
    NodeKind::Mirrors, NodeKind::Resumes, NodeKind::Bytes, NodeKind::Finished,
};

inline bool hasDetail(const LogEntry& record, NodeKind kind)
{
    switch (kind) {
    case NodeKind::Restarts:
        return record.restarts > 0;
    case NodeKind::Mirrors:
        return record.mirrors > 0;
    case NodeKind::Resumes:
        return record.resumes > 0;
    case NodeKind::Bytes:
        return record.num > 0;
    case NodeKind::Finished:
        return !record.finished.isNull();
    default:
        return true;
    }
}
