#pragma once

#include "platform/archive/EArchiveError.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The archive families that the archiver libraries read.
enum class TArchiveFamily
{
    afLha, // lh0, lh5, lh6 and lh7
    afZip, // stored and deflated, no encryption
    afCab, // stored, MSZIP and LZX, not Quantum
    afTar // tar plain or compressed with gzip, bzip2, compress or xz; a lone compressed file too
};

// Where unpacking an archive bomb stops with an error instead of filling the disk.
struct TArchiveLimits
{
    std::uint64_t MaxEntries = 100000;
    std::uint64_t MaxTotalBytes = std::uint64_t(8) << 30;
};

// The limits for unpacking an archive of that size into a file system with that many bytes free: the
// unpacked bytes at most 100 times the archive's size (64 MiB at least), half of the free bytes and 8 GiB.
TArchiveLimits ArchiveLimitsFor(std::uint64_t archiveSize, std::uint64_t freeBytes);
// The same for the archive file and the folder it is unpacked into.
TArchiveLimits ArchiveLimitsFor(const std::filesystem::path& archive, const std::filesystem::path& folder);

// Unpacks every member of the archive below the folder, which must exist and hold nothing of anyone else:
// only folders and regular files are written, with modes 0700 and 0600, and only below the folder. A member
// with an absolute path or a ".." step, a link, a device or any other special file is refused, and so is
// the archive. A file written twice keeps its last content. Raises EArchiveError with a message that names
// the archive (and the member) for an archive that cannot be read, a refused member and a limit passed;
// what was written up to then stays. Member names are read as the archive stores them, those of LZH
// archives as Shift_JIS (CP932) as the Windows archivers write them, and written as UTF-8 whatever the
// locale. Between its blocks the unpacking asks the run's stop test (TRunCancelScope) and stops with
// ERunCancelled when it says so. Returns the number of files written.
std::uint64_t ExtractArchive(const std::filesystem::path& archive, TArchiveFamily family,
                             const std::filesystem::path& folder, const TArchiveLimits& limits = {});
// The same for an archive held in memory; name stands for it in messages and names a lone compressed file.
std::uint64_t ExtractArchive(std::string_view bytes, std::u16string_view name, TArchiveFamily family,
                             const std::filesystem::path& folder, const TArchiveLimits& limits = {});
// Whether the file opens as an archive of the family and its first member can be read.
bool IsReadableArchive(const std::filesystem::path& archive, TArchiveFamily family);
// The version of the library underneath as major * 100 + minor.
int ArchiveLibraryVersion();
