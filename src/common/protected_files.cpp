#include "common/protected_files.h"

#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "common/error.h"

namespace kerovane {

namespace {

struct Registered {
    std::filesystem::path given;
    std::filesystem::path resolved;
};

// Process-wide: the database is opened on one thread (the window's worker)
// while files are written on another.
struct Registry {
    std::mutex mutex;
    std::uint64_t lastToken = 0;
    std::map<std::uint64_t, Registered> files;
};

Registry& registry()
{
    // Never destroyed: a database held by a static object outlives the
    // statics of this file at exit, and its files leave the registry then.
    static Registry* instance = new Registry;
    return *instance;
}

// The path with ".", ".." and every symbolic link of its existing part
// resolved; a file that does not exist yet keeps its own name.
std::filesystem::path resolved(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error)
        absolute = file;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

ProtectedFile::ProtectedFile(const std::filesystem::path& file)
{
    Registered entry{file, resolved(file)};
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    m_token = ++r.lastToken;
    r.files.emplace(m_token, std::move(entry));
}

ProtectedFile::~ProtectedFile()
{
    if (m_token == 0)
        return;
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.files.erase(m_token);
}

ProtectedFile::ProtectedFile(ProtectedFile&& other) noexcept : m_token(std::exchange(other.m_token, 0))
{
}

ProtectedFile& ProtectedFile::operator=(ProtectedFile&& other) noexcept
{
    if (this != &other) {
        ProtectedFile released(std::move(*this));
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

bool isProtectedFile(const std::filesystem::path& target)
{
    const std::filesystem::path wanted = resolved(target);
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    for (const auto& [token, file] : r.files)
        if (file.resolved == wanted || sameFile(target, file.given))
            return true;
    return false;
}

void refuseProtectedFile(const std::filesystem::path& target)
{
    if (isProtectedFile(target))
        throw Error("Écriture refusée : « " + target.string() +
                    " » appartient à la base de données ouverte. Choisissez un autre nom ou un autre dossier.");
}

}  // namespace kerovane
