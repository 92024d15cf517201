#pragma once

#include "support/TestTempFolder.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

// A folder on which writing fails part way, as on a full disk. Where the test may mount (root), the folder
// lies on a small tmpfs of its own, which Fill() fills up: writes then fail with ENOSPC. Elsewhere Fill()
// sets a file-size limit (RLIMIT_FSIZE, with SIGXFSZ ignored) for the process: writes past the limit fail
// with EFBIG. Files written before Fill() stay readable either way; Empty() and the destructor lift the shortage.
class TFullFileSystem
{
public:
    TFullFileSystem()
    {
        m_mounted = ::geteuid() == 0
            && ::mount("tovren-test", m_root.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0;
        std::filesystem::create_directory(Folder());
    }
    ~TFullFileSystem()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            std::signal(SIGXFSZ, m_savedHandler);
        }
        if (m_mounted)
            ::umount2(m_root.Path().c_str(), MNT_DETACH);
    }
    TFullFileSystem(const TFullFileSystem&) = delete;
    TFullFileSystem& operator=(const TFullFileSystem&) = delete;

    // where the test keeps its files
    std::filesystem::path Folder() const { return m_root / "files"; }
    bool IsSmallFileSystem() const noexcept { return m_mounted; }
    // the error number that a write fails with after Fill()
    int ExpectedError() const noexcept { return m_mounted ? ENOSPC : EFBIG; }

    // From now on a write of more than a few bytes fails.
    void Fill()
    {
        if (m_mounted) {
            const int fd = ::open((m_root / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            const std::string block(4096, 'f');
            while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) { }
            while (fd >= 0 && ::write(fd, block.data(), 1) > 0) { }
            if (fd >= 0)
                ::close(fd);
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &m_savedLimit);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_savedLimit;
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
        m_limited = true;
    }

    // The shortage lifted again: writes go through as before Fill().
    void Empty()
    {
        if (m_mounted)
            std::filesystem::remove(m_root / "filler");
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            std::signal(SIGXFSZ, m_savedHandler);
            m_limited = false;
        }
    }

private:
    TTestTempFolder m_root;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_savedLimit{};
    void (*m_savedHandler)(int) = SIG_DFL;
};
