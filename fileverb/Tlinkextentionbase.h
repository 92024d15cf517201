#pragma once

#include "base/Exception.h"
#include "fileverb/Ticoninfo.h"

#include <string>
#include <string_view>

class IRegistryStore;

// The association of one file extension with a program: its classes keys in the registry store.
class TLinkExtentionBase
{
public:
    class IllegalExtException : public Exception
    {
    public:
        using Exception::Exception;
    };

    explicit TLinkExtentionBase(IRegistryStore& store)
        : m_store(store)
    {
    }
    virtual ~TLinkExtentionBase() = default;
    TLinkExtentionBase(const TLinkExtentionBase&) = delete;
    TLinkExtentionBase& operator=(const TLinkExtentionBase&) = delete;

    virtual void Link(std::u16string_view ext, std::u16string_view command, std::u16string_view iconFile, int iconIndex,
                      std::u16string_view fileType, bool allUsers)
        = 0;
    virtual void Unlink(std::u16string_view ext, bool allUsers) = 0;
    virtual std::u16string GetCommand(std::u16string_view ext) const = 0;
    virtual std::u16string GetProgramPath(std::u16string_view ext) const = 0;
    virtual std::u16string GetProgID(std::u16string_view ext) const = 0;
    // The image file of the type's icon on the desktop; empty when there is none.
    virtual std::u16string GetSmallIcon(std::u16string_view ext) const = 0;
    virtual std::u16string GetFileType(std::u16string_view ext) const = 0;
    virtual TLinkExtention::TIconInfo GetIconInfo(std::u16string_view ext) const = 0;

    // An extension is "." followed by ASCII letters, digits, "_" or "-"; anything else raises
    // IllegalExtException.
    static void CheckExt(std::u16string_view ext);

protected:
    IRegistryStore& m_store;
};
