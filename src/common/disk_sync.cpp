/*
 * Forces files and folder lists onto the disk: open, flush, close, with success only if all three
 * succeed.
 */
#include "common/disk_sync.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kerovane {

#ifdef _WIN32

bool syncFile(const std::filesystem::path& file)
{
    // Opened for writing although nothing is written, because Windows flushes only a handle with
    // write access.
    const int descriptor = _wopen(file.c_str(), _O_RDWR | _O_BINARY);
    if (descriptor < 0)
        return false;
    const bool synced = _commit(descriptor) == 0;
    return _close(descriptor) == 0 && synced;
}

bool syncFolder(const std::filesystem::path&)
{
    return true;
}

#else

namespace {

bool syncDescriptorOf(const std::filesystem::path& path, int flags)
{
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    // close comes first in the test so that the descriptor is released even when the flush failed.
    return ::close(descriptor) == 0 && synced;
}

}  // namespace

bool syncFile(const std::filesystem::path& file)
{
    return syncDescriptorOf(file, O_RDONLY);
}

bool syncFolder(const std::filesystem::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder.
    return syncDescriptorOf(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

#endif

}  // namespace kerovane
