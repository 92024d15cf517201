/*
 * Passes each save on to the project, and does nothing while the path is empty.
 */
#include "app/ProjectUidlStore.h"

#include "app/Tproject.h"

TProjectUidlStore::TProjectUidlStore(const TProject& project, std::filesystem::path file)
    : m_project(project)
    , m_file(std::move(file))
{
}

void TProjectUidlStore::SaveUidl()
{
    if (!m_file.empty())
        m_project.SavePop3ToFile(m_file);
}
