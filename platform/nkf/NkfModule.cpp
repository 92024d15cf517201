#include "platform/nkf/NkfModule.h"

#include <dlfcn.h>

namespace {
void* OpenFile(const std::string& path)
{
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
} // namespace

TNkfModule TNkfModule::Open(std::u16string_view libraryName, const TNkfSearch& search)
{
    const std::string fileName = FileNameOf(libraryName);
    if (fileName.empty())
        return {};
    for (const std::filesystem::path& folder : search.folders) {
        // a relative folder would be read against the current folder
        if (!folder.is_absolute())
            continue;
        if (void* handle = OpenFile((folder / fileName).string()))
            return TNkfModule(handle);
    }
    // a name without a slash makes the loader search its own paths only
    if (search.loaderPaths)
        if (void* handle = OpenFile(fileName))
            return TNkfModule(handle);
    return {};
}

std::string TNkfModule::FileNameOf(std::u16string_view libraryName)
{
    const std::size_t separator = libraryName.find_last_of(u"/\\");
    if (separator != libraryName.npos)
        libraryName.remove_prefix(separator + 1);
    std::string stem;
    for (char16_t c : libraryName) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        // the file names of libraries are ASCII; anything else cannot name one
        if (c < 0x21 || c > 0x7E)
            return {};
        stem.push_back(static_cast<char>(c));
    }
    if (stem.ends_with(".dll"))
        stem.resize(stem.size() - 4);
    if (stem.empty())
        return {};
    return "lib" + stem + ".so";
}

void* TNkfModule::Symbol(const char* name) const noexcept
{
    if (!m_handle)
        return nullptr;
    return ::dlsym(m_handle.get(), name);
}

void TNkfModule::TCloser::operator()(void* handle) const noexcept
{
    ::dlclose(handle);
}
