/*
 * Builds, copies and compares attachment descriptions made of three texts, without opening the
 * file they name.
 */
#include "mail/Tmaildataattached.h"

TMailDataAttached::TMailDataAttached(std::u16string path, std::u16string name, std::u16string contentType)
    : m_path(std::move(path))
    , m_name(std::move(name))
    , m_contentType(std::move(contentType))
{
}

std::shared_ptr<IMailDataAttached> TMailDataAttached::Clone() const
{
    return std::make_shared<TMailDataAttached>(m_path, m_name, m_contentType);
}

bool TMailDataAttached::Equal(const IMailDataAttached& other) const
{
    // Exact comparison by code unit: paths that differ only in case are unequal.
    return m_path == other.GetPath() && m_name == other.GetName() && m_contentType == other.GetContentType();
}
