#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The plain files of a folder whose names the filter accepts (all when it is empty), links to plain files
// and hidden files included, each as the folder's path followed by the name; sorted by the names without
// regard to case, then by the exact names, so that the same folder always gives the same order. With
// recursive, the files of each sub-folder follow in turn, in that order, depth first; links to folders are
// passed over. A path that is empty, missing or cannot be read gives nothing.
std::vector<std::u16string> ListFolderFiles(const std::u16string& folder, bool recursive,
                                            const std::function<bool(std::u16string_view name)>& filter = {});
