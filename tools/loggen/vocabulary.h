#pragma once

// The words the generated lines are made of: hosts, folders, products, messages.

#include <string>
#include <vector>

extern const std::vector<std::string> kHosts;
extern const std::vector<std::string> kUrlFolders;
// Folders of the long URLs of mirrors, content stores and download scripts.
extern const std::vector<std::string> kDeepUrlFolders;
// A query string's parameters; those ending in "=" take a hex id.
extern const std::vector<std::string> kQueryParameters;
extern const std::vector<std::string> kProducts;
extern const std::vector<std::string> kExtensions;
// File names that many sites use: the same name from different URLs.
extern const std::vector<std::string> kCommonNames;
extern const std::vector<std::string> kLocalFolders;
// The few, short folders of someone who downloads a lot.
extern const std::vector<std::string> kBusyLocalFolders;
// Folders a tidy user files downloads under, level after level.
extern const std::vector<std::string> kDeepLocalFolders;
// Folder names in Windows-1252, as GetRight writes them.
extern const std::vector<std::string> kAnsiLocalFolders;
extern const std::vector<std::string> kServers;
// Lines GetRight writes without a date.
extern const std::vector<std::string> kUndated;
