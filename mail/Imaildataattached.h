#pragma once

#include <memory>
#include <string>
#include <vector>

// A file attached to an outgoing mail: its path, the name it goes by and its media type.
class IMailDataAttached
{
public:
    virtual ~IMailDataAttached() = default;

    virtual std::u16string GetPath() const = 0;
    virtual void SetPath(std::u16string path) = 0;
    virtual std::u16string GetName() const = 0;
    virtual void SetName(std::u16string name) = 0;
    virtual std::u16string GetContentType() const = 0;
    virtual void SetContentType(std::u16string contentType) = 0;
    virtual std::shared_ptr<IMailDataAttached> Clone() const = 0;
    // Path, name and media type all equal, case-sensitive.
    virtual bool Equal(const IMailDataAttached& other) const = 0;
    virtual bool NotEqual(const IMailDataAttached& other) const = 0;
};

using TMailDataAttachedDynArray = std::vector<std::shared_ptr<IMailDataAttached>>;
