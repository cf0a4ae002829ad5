#pragma once

#include <cstdint>
#include <filesystem>

namespace kerovane {

// A file that no output of the program may replace while the object lives:
// the open database and its side files. Moving the object moves the
// registration.
class ProtectedFile {
public:
    explicit ProtectedFile(const std::filesystem::path& file);
    ~ProtectedFile();
    ProtectedFile(ProtectedFile&& other) noexcept;
    ProtectedFile& operator=(ProtectedFile&& other) noexcept;
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

private:
    std::uint64_t m_token = 0;
};

// Whether writing `target` would replace a protected file: the same path once
// relative parts and symbolic links are resolved, or the same file under
// another name (a hard link).
bool isProtectedFile(const std::filesystem::path& target);

// Throws kerovane::Error "Écriture refusée : « target » appartient à la base
// de données ouverte…" when isProtectedFile(target).
void refuseProtectedFile(const std::filesystem::path& target);

}  // namespace kerovane
