/*
 * Packs files into a zip archive that is first written under a temporary name and then renamed
 * over the target, so a failed write leaves any old archive as it was. Entry names are made
 * relative to the project folder, and files outside it keep their absolute path minus the root and
 * dot parts. Unreadable files are skipped, and an archive with nothing added is discarded.
 */
#include "runs/ProjectZip.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "engine/SafeFile.h"

namespace fs = std::filesystem;

namespace {

// Closes (and so writes) or discards the archive.
struct TArchive {
    // Set to null after a successful zip_close, so that the destructor does not discard an archive
    // that is already closed.
    zip_t* Handle = nullptr;
    ~TArchive() {
        if (Handle) zip_discard(Handle);
    }
    std::string Error() const { return zip_strerror(Handle); }
};

void AddFile(TArchive& zip, const std::string& entry, const std::string& bytes) {
    // libzip keeps the buffer until the archive is closed; it frees it then.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, bytes.data(), bytes.size());
    // The last argument 1 gives the copy to the source, which frees it when it is freed.
    zip_source_t* source = zip_source_buffer(zip.Handle, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        throw std::runtime_error(zip.Error());
    }
    const zip_int64_t index =
        zip_file_add(zip.Handle, entry.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // A failed zip_file_add leaves the source with the caller, so it is freed here, and its
        // buffer with it.
        zip_source_free(source);
        throw std::runtime_error(zip.Error());
    }
    zip_set_file_compression(zip.Handle, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
}

}  // namespace

std::string ZipEntryName(const std::string& file, const std::string& projectFolder) {
    // An empty name is the current folder (fs::absolute refuses it).
    const auto absoluteOf = [](const std::string& path) {
        return fs::absolute(path.empty() ? std::string(".") : path).lexically_normal();
    };
    const fs::path absolute = absoluteOf(file);
    const fs::path folder = absoluteOf(projectFolder);
    const fs::path relative = absolute.lexically_relative(folder);
    // Example: /p/src/a.pas in /p gives "src/a.pas"; /q/b.pas gives "../q/b.pas", which starts
    // with "..", so it becomes "q/b.pas" below.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    fs::path outside;
    for (const fs::path& part : absolute.relative_path())
        if (part != ".." && part != ".") outside /= part;
    return outside.generic_string();
}

int WriteZipArchive(const std::string& archive, const std::vector<std::string>& files,
                    const std::string& projectFolder) {
    const std::string temporary = TemporaryNameFor(archive);
    TArchive zip;
    int error = 0;
    zip.Handle = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip.Handle) throw std::runtime_error("Cannot create the archive " + archive);
    int added = 0;
    for (const std::string& file : files) {
        std::string bytes;
        try {
            bytes = ReadWholeFile(file);
        } catch (const std::exception&) {
            continue;  // a unit or form that is missing is simply not packed
        }
        AddFile(zip, ZipEntryName(file, projectFolder), bytes);
        ++added;
    }
    // With nothing added, the destructor discards the archive and any existing file of that name
    // stays untouched.
    if (added == 0) return 0;
    if (zip_close(zip.Handle) != 0) {
        const std::string message = zip.Error();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error("Cannot write the archive " + archive + ": " + message);
    }
    zip.Handle = nullptr;
    std::error_code renamed;
    fs::rename(temporary, archive, renamed);
    if (renamed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error("Cannot replace the archive " + archive + ": " +
                                 renamed.message());
    }
    return added;
}
