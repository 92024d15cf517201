#pragma once

#include "platform/nkf/NkfSearch.h"

#include <memory>
#include <string>
#include <string_view>

// One loaded shared library, freed by the destructor; move-only. A library is known by its Windows name
// ("NKF32.DLL"), which stands for the file "libnkf32.so".
class TNkfModule
{
public:
    TNkfModule() = default;
    TNkfModule(TNkfModule&&) noexcept = default;
    TNkfModule& operator=(TNkfModule&&) noexcept = default;

    // The first place of the search that holds a loadable file of that name; not loaded when none does.
    static TNkfModule Open(std::u16string_view libraryName, const TNkfSearch& search);
    // "NKF32.DLL" gives "libnkf32.so": the name's file part, ASCII lower-cased, without ".dll"; empty for an
    // empty name.
    static std::string FileNameOf(std::u16string_view libraryName);

    bool IsLoaded() const noexcept { return m_handle != nullptr; }
    // The address of an exported symbol; null when it is missing or nothing is loaded.
    void* Symbol(const char* name) const noexcept;
    void Close() noexcept { m_handle.reset(); }

private:
    struct TCloser
    {
        void operator()(void* handle) const noexcept;
    };
    explicit TNkfModule(void* handle)
        : m_handle(handle)
    {
    }

    std::unique_ptr<void, TCloser> m_handle;
};
