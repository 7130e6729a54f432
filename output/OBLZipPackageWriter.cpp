#include "output/OBLZipPackageWriter.h"

#include "base/OBLFileReplace.h"
#include "base/OBLZIPObjects.h"

#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace ombrix {

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Releases the libzip objects on every way out.
struct TZipGuard {
  zip_t *archive = nullptr;
  zip_source_t *buffer = nullptr;
  ~TZipGuard() {
    if (archive) zip_discard(archive);
    if (buffer) zip_source_free(buffer);
  }
};

} // namespace

void TZipPackageWriter::AddPart(std::string name, std::string data) {
  parts_.push_back({std::move(name), std::move(data)});
}

bool TZipPackageWriter::BuildArchive(std::string &bytes) {
  bytes.clear();
  lastError_.clear();
  if (parts_.empty()) {
    lastError_ = "The package has no parts.";
    return false;
  }
  // The name rules of the file packer: valid UTF-8, relative, no "..".
  const TZipperFilelist nameRules({}, std::string());
  std::set<std::string> seen;
  for (const TPart &part : parts_) {
    if (nameRules.EntryNameFor(part.Name) != part.Name || part.Name.empty()) {
      lastError_ = "This part cannot be stored under a safe name: " + part.Name;
      return false;
    }
    if (!seen.insert(part.Name).second) {
      lastError_ = "Two parts have the same name: " + part.Name;
      return false;
    }
  }

  TZipGuard guard;
  zip_error_t error;
  zip_error_init(&error);
  guard.buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (guard.buffer) guard.archive = zip_open_from_source(guard.buffer, ZIP_TRUNCATE, &error);
  if (!guard.archive) {
    lastError_ = std::string("Cannot start the archive: ") + zip_error_strerror(&error);
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  // The buffer must outlive the archive object, whose close writes into it.
  zip_source_keep(guard.buffer);

  auto fail = [&](const std::string &what) {
    lastError_ = what + ": " + zip_strerror(guard.archive);
    return false;
  };
  for (size_t i = 0; i < parts_.size(); ++i) {
    const TPart &part = parts_[i];
    zip_source_t *source = zip_source_buffer(guard.archive, part.Data.data(), part.Data.size(), 0);
    if (!source) return fail("Cannot add " + part.Name);
    const zip_int64_t index = zip_file_add(guard.archive, part.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      return fail("Cannot add " + part.Name);
    }
    const bool stored = i == 0 && firstEntryStored_;
    if (zip_set_file_compression(guard.archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : static_cast<zip_uint32_t>(kPackageDeflateLevel)) != 0)
      return fail("Cannot set the compression of " + part.Name);
  }
  if (zip_close(guard.archive) != 0) return fail("Cannot pack the parts");
  guard.archive = nullptr;

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(guard.buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(guard.buffer) != 0) {
    lastError_ = "Cannot read the packed archive back from memory.";
    return false;
  }
  bytes.resize(static_cast<size_t>(st.size));
  const zip_int64_t got = zip_source_read(guard.buffer, bytes.data(), st.size);
  zip_source_close(guard.buffer);
  if (got < 0 || static_cast<zip_uint64_t>(got) != st.size) {
    bytes.clear();
    lastError_ = "Cannot read the packed archive back from memory.";
    return false;
  }
  return true;
}

bool TZipPackageWriter::SaveToFile(const std::string &fileName) {
  namespace fs = std::filesystem;
  std::string bytes;
  if (!BuildArchive(bytes)) return false;
  if (fileName.empty()) {
    lastError_ = "No file name.";
    return false;
  }
  std::error_code ec;
  std::string target = fileName;
  // Write through a symbolic link rather than replacing the link itself.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec) {
      lastError_ = "Cannot follow the link " + fileName + ": " + ec.message();
      return false;
    }
    target = resolved.string();
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    lastError_ = "A folder of that name exists: " + target;
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    lastError_ = "This is not a regular file: " + target;
    return false;
  }

  TFileReplacer file(target);
  if (!file.Open()) {
    lastError_ = "Cannot create a file in the folder of " + target + ": " + ErrnoText(file.Error());
    return false;
  }
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit(exists ? &existing : nullptr)) {
    if (file.FailedStep() == TFileReplacer::TStep::Replace)
      lastError_ = "Cannot replace " + target + ": " + ErrnoText(file.Error());
    else
      lastError_ = "Cannot write " + target + ": " + ErrnoText(file.Error());
    return false;
  }
  return true;
}

} // namespace ombrix
