#pragma once

class DownloadTree;
class QIODevice;

// Writes every node in display order, depth first, as UTF-8: two spaces per
// level, the node's key, a TAB, its text and a line end. The report of a large
// log runs to millions of lines: it is made as Latin-1 bytes, without a
// QString per node, and written in large pieces. Gives false when the device
// refused a write.
bool writeTreeReport(const DownloadTree& tree, QIODevice& device);
