#pragma once

#include "receive/IUidlStore.h"

#include <filesystem>

class TProject;

// The memory of received mails kept in the project's file: each store rewrites the file's receive
// sections (POP3, UIDL) by the staged save and leaves the rest of the file as it is. A project that has no
// file yet keeps its memory until it is saved.
class TProjectUidlStore : public IUidlStore
{
public:
    // The project outlives the store; an empty path: no file.
    TProjectUidlStore(const TProject& project, std::filesystem::path file);

    void SaveUidl() override;

private:
    const TProject& m_project;
    std::filesystem::path m_file;
};
