#pragma once

#include "tree/download_tree.h"

#include <functional>
#include <memory>

// Builds the download tree of an analysed log in one of the five orders:
//
// - a download node per record, in record order, with its details beneath it
//   in the order of kDetailKinds (each present only when the record has it);
// - in the orders by date, URL folder and local folder, a group node above the
//   downloads of each start date, URL folder or local folder, made when its
//   first record comes; a group keeps its downloads in order of their file
//   names (its sorted flag);
// - the roots in order of addition, except in the orders by name, URL folder
//   and local folder, where they stand in order of their texts.
//
// Every order of texts is ascending without regard to case, equal texts in
// order of addition.
class DownloadTreeBuilder {
public:
    // Called with the record number before each record's nodes; false stops.
    using Progress = std::function<bool(int record)>;

    // The tree, or nothing when the progress stopped it.
    static std::shared_ptr<const DownloadTree> build(std::shared_ptr<const AnalysisResult> analysis,
                                                     SortOrder order,
                                                     const Progress& progress = {});
};
