#pragma once

// The words the generated lines are made of: hosts, folders, products, messages.

#include <string>
#include <vector>

extern const std::vector<std::string> kHosts;
extern const std::vector<std::string> kUrlFolders;
extern const std::vector<std::string> kProducts;
extern const std::vector<std::string> kExtensions;
// File names that many sites use: the same name from different URLs.
extern const std::vector<std::string> kCommonNames;
extern const std::vector<std::string> kLocalFolders;
// The few, short folders of someone who downloads a lot.
extern const std::vector<std::string> kBusyLocalFolders;
// Folder names in Windows-1252, as GetRight writes them.
extern const std::vector<std::string> kAnsiLocalFolders;
extern const std::vector<std::string> kServers;
// Lines GetRight writes without a date.
extern const std::vector<std::string> kUndated;
