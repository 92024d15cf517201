#pragma once

#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

// Makes one file or folder read-only for the test, for root too: without root its permission bits lose
// every write bit; as root (who writes any file whatever its bits) a read-only bind mount of the file over
// itself stands in, which the destructor takes away again.
class TReadOnlyFile
{
public:
    explicit TReadOnlyFile(std::filesystem::path file)
        : m_file(std::move(file))
    {
        if (::geteuid() == 0) {
            m_mounted = ::mount(m_file.c_str(), m_file.c_str(), nullptr, MS_BIND, nullptr) == 0;
            if (m_mounted)
                ::mount(nullptr, m_file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        } else {
            m_folder = std::filesystem::is_directory(m_file);
            std::filesystem::permissions(m_file, std::filesystem::perms::owner_read | ExecuteBit());
        }
    }
    ~TReadOnlyFile()
    {
        if (m_mounted)
            ::umount2(m_file.c_str(), MNT_DETACH);
        else
            std::filesystem::permissions(
                m_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | ExecuteBit());
    }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    // false when root could not mount (a container without the right): the file is not read-only then
    bool IsReadOnly() const noexcept { return ::geteuid() != 0 || m_mounted; }

private:
    std::filesystem::perms ExecuteBit() const
    {
        return m_folder ? std::filesystem::perms::owner_exec : std::filesystem::perms::none;
    }

    std::filesystem::path m_file;
    bool m_mounted = false;
    bool m_folder = false;
};
