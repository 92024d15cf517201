#pragma once

#include <filesystem>
#include <string_view>

// The folders of the XDG base-directory and user-directory specifications. Each is empty when the user
// has no home folder.
namespace TXdgFolders {
// $HOME, else the home folder of the user's account.
std::filesystem::path Home();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path ConfigHome();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path DataHome();
// XDG_<name>_DIR of user-dirs.dirs in the config folder ("DOCUMENTS", "DESKTOP"); the home folder when
// the file names none.
std::filesystem::path UserDir(std::string_view name);
} // namespace TXdgFolders
