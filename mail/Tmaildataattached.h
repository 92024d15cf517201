/*
 * Describes one attachment by path, name and content type, each a text that the object owns and
 * that can be replaced alone.
 */
#pragma once

#include "mail/Imaildataattached.h"

class TMailDataAttached : public IMailDataAttached
{
public:
    /* Explicit, because the two defaults would otherwise let a lone path text convert silently
       into an attachment. A name left out stays empty and is not derived from the path. */
    explicit TMailDataAttached(std::u16string path, std::u16string name = {}, std::u16string contentType = {});

    std::u16string GetPath() const override { return m_path; }
    void SetPath(std::u16string path) override { m_path = std::move(path); }
    std::u16string GetName() const override { return m_name; }
    void SetName(std::u16string name) override { m_name = std::move(name); }
    std::u16string GetContentType() const override { return m_contentType; }
    void SetContentType(std::u16string contentType) override { m_contentType = std::move(contentType); }
    std::shared_ptr<IMailDataAttached> Clone() const override;
    bool Equal(const IMailDataAttached& other) const override;
    bool NotEqual(const IMailDataAttached& other) const override { return !Equal(other); }

private:
    std::u16string m_path;
    std::u16string m_name;
    std::u16string m_contentType;
};
