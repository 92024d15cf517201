#pragma once

#include "platform/nkf/NkfModule.h"
#include "platform/nkf/NkfSearch.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The tests' stand-in for NKF32.DLL (tests/mail/nkf_stub): a libnkf32.so in the folder "full", and in
// "without_<entry point>" one that lacks that entry point. An object holds its own handle on the full one,
// so that what the library received can be read after the code under test has let it go.
class TNkfStub
{
public:
    static std::filesystem::path Folder(std::string_view variant = "full")
    {
        return std::filesystem::path(NKF_STUB_ROOT) / variant;
    }
    // That folder alone, without the loader's paths.
    static TNkfSearch Search(std::string_view variant = "full") { return TNkfSearch{{Folder(variant)}, false}; }

    TNkfStub()
        : m_module(TNkfModule::Open(u"NKF32.DLL", Search()))
    {
        if (m_module.IsLoaded())
            Call<void (*)()>("NkfStubReset")();
    }

    bool IsLoaded() const { return m_module.IsLoaded(); }
    // every option text received, oldest first
    std::vector<std::string> Options() const
    {
        std::vector<std::string> options;
        std::string_view log = Call<const char* (*)()>("NkfStubOptionLog")();
        for (std::size_t end = log.find('\n'); end != log.npos; end = log.find('\n')) {
            options.emplace_back(log.substr(0, end));
            log.remove_prefix(end + 1);
        }
        return options;
    }
    int Conversions() const { return Call<int (*)()>("NkfStubConversions")(); }
    // whether two calls ever ran at once, or a conversion ran with another thread's options
    bool Overlapped() const { return Call<bool (*)()>("NkfStubOverlapped")(); }
    void SetEmptyOutput(bool empty) const { Call<void (*)(bool)>("NkfStubSetEmptyOutput")(empty); }

private:
    template <typename TFunction> TFunction Call(const char* name) const
    {
        return reinterpret_cast<TFunction>(m_module.Symbol(name));
    }

    TNkfModule m_module;
};
