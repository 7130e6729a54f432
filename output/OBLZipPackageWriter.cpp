/*
 * Packs named parts into a zip archive with libzip, either into memory for a sink or straight into
 * a file through ReplaceFileContent. Parts are collected by AddPart; Pack and SaveToFile each run
 * CheckParts first and then PackInto, which differs between them only in the destination source it
 * is given: a growable memory buffer read back in 1 MiB pieces, or a callback source writing at
 * offsets of the replacement file. PackInto adds each part as an in-place buffer source or as a
 * TPieceSource that streams head, body file and tail, sets its compression, and closes the
 * archive, which is when all reading and writing happens. lastError_ carries the reason of the
 * last failure, and the progress callback can stop packing between body reads.
 */
#include "output/OBLZipPackageWriter.h"

#include "base/OBLFileReplace.h"
#include "base/OBLZIPObjects.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprTextIds.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace ombrix {

namespace {

// libzip's reason in the user's words around it.
std::string PackingText(const char *reason) { return TextWith(txThePartsOfTheFileCould, {{"<E>", reason}}); }

// Releases the libzip objects on every way out.
struct TZipGuard {
  // zip_discard frees the archive and the sources it holds without writing anything.
  zip_t *archive = nullptr;
  zip_source_t *buffer = nullptr;
  ~TZipGuard() {
    if (archive) zip_discard(archive);
    // The buffer's own reference, the one kept in Pack.
    if (buffer) zip_source_free(buffer);
  }
};

// A part read in turn from its head text, its body file and its tail text.
struct TPieceSource {
  // head and tail view the part's Data and Tail in parts_, which must stay unchanged until packing
  // ends; pos counts the bytes handed out across all three pieces.
  std::string_view head, tail;
  std::FILE *body = nullptr;
  uint64_t bodySize = 0;
  uint64_t pos = 0;
  zip_error_t error;
  // Told of every piece read from the body; false stops the packing.
  std::function<bool(uint64_t)> bodyRead;
};

// Serves head, body and tail to libzip as one stream of total bytes.
zip_int64_t PieceSourceCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) {
  auto *s = static_cast<TPieceSource *>(state);
  const uint64_t total = s->head.size() + s->bodySize + s->tail.size();
  switch (command) {
  case ZIP_SOURCE_OPEN:
    // Each open starts again at the head and rewinds the body, so a second open yields the same
    // bytes.
    s->pos = 0;
    if (std::fseek(s->body, 0, SEEK_SET) != 0) {
      zip_error_set(&s->error, ZIP_ER_SEEK, errno);
      return -1;
    }
    return 0;
  case ZIP_SOURCE_READ: {
    auto *out = static_cast<char *>(data);
    zip_uint64_t done = 0;
    // Fills as much of libzip's buffer as it can, crossing piece borders: with head 3, body 5,
    // tail 2 and length 4, one call copies the 3 head bytes and then reads 1 body byte.
    while (done < length && s->pos < total) {
      const uint64_t left = length - done;
      size_t n = 0;
      if (s->pos < s->head.size()) {
        n = static_cast<size_t>(std::min<uint64_t>(left, s->head.size() - s->pos));
        std::memcpy(out + done, s->head.data() + s->pos, n);
      } else if (s->pos < s->head.size() + s->bodySize) {
        // At most the body size measured when the part was added is read; bytes the file gained
        // since are not.
        const uint64_t want = std::min<uint64_t>(left, s->head.size() + s->bodySize - s->pos);
        n = std::fread(out + done, 1, static_cast<size_t>(want), s->body);
        if (n == 0) {
          // The file ended before its size: it changed under us.
          zip_error_set(&s->error, ZIP_ER_READ, std::ferror(s->body) ? EIO : 0);
          return -1;
        }
        // The progress callback sees each chunk as it is read, so a false from it ends the read
        // with a cancelled error.
        if (s->bodyRead && !s->bodyRead(n)) {
          zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
          return -1;
        }
      } else {
        const uint64_t at = s->pos - s->head.size() - s->bodySize;
        n = static_cast<size_t>(std::min<uint64_t>(left, s->tail.size() - at));
        std::memcpy(out + done, s->tail.data() + at, n);
      }
      done += n;
      s->pos += n;
    }
    // Less than length, or 0, is returned only once pos has reached total.
    return static_cast<zip_int64_t>(done);
  }
  case ZIP_SOURCE_CLOSE: return 0;
  case ZIP_SOURCE_STAT: {
    auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s->error);
    if (!st) return -1;
    zip_stat_init(st);
    st->size = total;
    st->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
  }
  case ZIP_SOURCE_ERROR: return zip_error_to_data(&s->error, data, length);
  case ZIP_SOURCE_FREE:
    zip_error_fini(&s->error);
    // The state was allocated in PackInto and belongs to the source from then on; FREE is where it
    // goes.
    delete s;
    return 0;
  case ZIP_SOURCE_SUPPORTS:
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
  default: zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// The archive's destination: the new file of a save, written where libzip
// asks (it goes back to complete each entry's local header).
struct TFileDestination {
  TFileReplacer *file = nullptr;
  // pos is where the next write goes; size is the highest offset written so far, which SEEK_WRITE
  // needs for offsets from the end.
  uint64_t pos = 0, size = 0;
  zip_error_t error;
};

zip_int64_t FileDestinationCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command) {
  auto *d = static_cast<TFileDestination *>(state);
  switch (command) {
  case ZIP_SOURCE_OPEN:
  case ZIP_SOURCE_CLOSE:
  case ZIP_SOURCE_COMMIT_WRITE:
  case ZIP_SOURCE_ROLLBACK_WRITE:
  case ZIP_SOURCE_REMOVE: return 0;
  // Nothing to read back: libzip asks for a seekable source all the same.
  case ZIP_SOURCE_READ:
  case ZIP_SOURCE_SEEK:
  case ZIP_SOURCE_TELL: return 0;
  case ZIP_SOURCE_BEGIN_WRITE:
    d->pos = d->size = 0;
    return 0;
  case ZIP_SOURCE_WRITE:
    // Writes land at pos in the new file, so a seek back followed by a write overwrites earlier
    // bytes instead of appending.
    if (!d->file->WriteAt(static_cast<const char *>(data), static_cast<size_t>(length), d->pos)) {
      zip_error_set(&d->error, ZIP_ER_WRITE, d->file->Error());
      return -1;
    }
    d->pos += length;
    d->size = std::max(d->size, d->pos);
    return static_cast<zip_int64_t>(length);
  case ZIP_SOURCE_SEEK_WRITE: {
    // Resolves the seek against pos and size; on a bad offset pos keeps its value.
    const zip_int64_t at = zip_source_seek_compute_offset(d->pos, d->size, data, length, &d->error);
    if (at < 0) return -1;
    d->pos = static_cast<uint64_t>(at);
    return 0;
  }
  case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(d->pos);
  case ZIP_SOURCE_STAT: {
    // A new, empty archive.
    auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &d->error);
    if (!st) return -1;
    zip_stat_init(st);
    st->size = 0;
    st->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
  }
  case ZIP_SOURCE_ERROR: return zip_error_to_data(&d->error, data, length);
  // The state lives on the stack of SaveToFile's lambda, so nothing is freed here.
  case ZIP_SOURCE_FREE: return 0;
  case ZIP_SOURCE_SUPPORTS:
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_SEEK,
                                          ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                          ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
                                          ZIP_SOURCE_REMOVE, -1);
  default: zip_error_set(&d->error, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

} // namespace

void TZipPackageWriter::AddPart(std::string name, std::string data) {
  parts_.push_back({std::move(name), std::move(data), nullptr, {}});
}

void TZipPackageWriter::AddPart(std::string name, std::string head, std::FILE *body, std::string tail) {
  parts_.push_back({std::move(name), std::move(head), body, std::move(tail)});
}

bool TZipPackageWriter::BuildArchive(std::string &bytes) {
  bytes.clear();
  // The sink never refuses, so only packing errors give false.
  return Pack([&bytes](const char *data, size_t size) {
    bytes.append(data, size);
    return true;
  });
}

bool TZipPackageWriter::CheckParts() {
  // Cleared first so that a success leaves no reason behind; the checks run before any output is
  // made, so a bad name never touches the target.
  lastError_.clear();
  if (parts_.empty()) {
    lastError_ = "The package has no parts.";
    return false;
  }
  // The name rules of the file packer: valid UTF-8, relative, no "..".
  const TZipperFilelist nameRules({}, std::string());
  std::set<std::string> seen;
  for (const TPart &part : parts_) {
    // A name the rules would change in any way counts as unsafe, as does an empty one.
    if (nameRules.EntryNameFor(part.Name) != part.Name || part.Name.empty()) {
      lastError_ = "This part cannot be stored under a safe name: " + part.Name;
      return false;
    }
    // insert reports false for a name already seen, so the second of two equal names fails.
    if (!seen.insert(part.Name).second) {
      lastError_ = "Two parts have the same name: " + part.Name;
      return false;
    }
  }
  return true;
}

// Takes one reference of dest, whatever the outcome.
bool TZipPackageWriter::PackInto(zip_source_t *dest) {
  TZipGuard guard;
  zip_error_t error;
  zip_error_init(&error);
  // ZIP_TRUNCATE starts an empty archive whatever dest holds.
  guard.archive = zip_open_from_source(dest, ZIP_TRUNCATE, &error);
  if (!guard.archive) {
    // A failed open leaves dest's reference with the caller, so it is freed here to keep the
    // promise above.
    zip_source_free(dest);
    lastError_ = PackingText(zip_error_strerror(&error));
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);

  auto fail = [&] {
    lastError_ = PackingText(zip_strerror(guard.archive));
    return false;
  };
  // The total is summed from all body files before any is read, so progress reports one fixed
  // total across all parts; a body whose fstat fails adds nothing.
  bodyTotal_ = bodyDone_ = 0;
  for (const TPart &part : parts_) {
    struct stat bodyStat {};
    if (part.Body && ::fstat(::fileno(part.Body), &bodyStat) == 0) bodyTotal_ += static_cast<uint64_t>(bodyStat.st_size);
  }
  for (size_t i = 0; i < parts_.size(); ++i) {
    const TPart &part = parts_[i];
    zip_source_t *source = nullptr;
    if (part.Body) {
      struct stat bodyStat {};
      if (::fstat(::fileno(part.Body), &bodyStat) != 0 || std::fflush(part.Body) != 0) {
        lastError_ = TextWith(txCannotReadATemporaryFileE, {{"<E>", SystemErrorText(errno)}});
        return false;
      }
      // The state starts at pos 0 with an empty error and no callback; bodySize is the file's size
      // at this moment.
      auto *state = new TPieceSource{part.Data, part.Tail, part.Body, static_cast<uint64_t>(bodyStat.st_size), 0, {}, {}};
      if (progress_)
        state->bodyRead = [this](uint64_t n) {
          // bodyDone_ keeps counting across parts, so after 3 body bytes of the second part,
          // following 4 of the first, progress sees 7 of bodyTotal_.
          bodyDone_ += n;
          return progress_(bodyDone_, bodyTotal_);
        };
      zip_error_init(&state->error);
      source = zip_source_function(guard.archive, PieceSourceCallback, state);
      // No source was made, so the state is still this code's to free.
      if (!source) {
        zip_error_fini(&state->error);
        delete state;
      }
    } else {
      // With freep 0 libzip reads part.Data in place and does not free it, so parts_ must stay as
      // it is until zip_close.
      source = zip_source_buffer(guard.archive, part.Data.data(), part.Data.size(), 0);
    }
    if (!source) return fail();
    const zip_int64_t index = zip_file_add(guard.archive, part.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A source that was not added stays with the caller; freeing a piece source also frees its
      // state.
      zip_source_free(source);
      return fail();
    }
    // Only entry 0 can be stored, and only when asked; every other entry is deflated at
    // kPackageDeflateLevel.
    const bool stored = i == 0 && firstEntryStored_;
    if (zip_set_file_compression(guard.archive, static_cast<zip_uint64_t>(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : static_cast<zip_uint32_t>(kPackageDeflateLevel)) != 0)
      return fail();
  }
  // zip_close reads every source and writes the archive to dest; body reads and progress reports
  // happen only here.
  if (zip_close(guard.archive) != 0) return fail();
  // A closed archive is already freed, so the guard must not discard it.
  guard.archive = nullptr;
  return true;
}

bool TZipPackageWriter::Pack(const std::function<bool(const char *, size_t)> &sink) {
  if (!CheckParts()) return false;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) {
    lastError_ = PackingText(zip_error_strerror(&error));
    zip_error_fini(&error);
    return false;
  }
  zip_error_fini(&error);
  TZipGuard guard;
  guard.buffer = buffer;
  // The buffer must outlive the archive object, whose close writes into it.
  zip_source_keep(buffer);
  // PackInto uses up the reference it is given; the one kept above stays with the guard and is
  // freed on every way out.
  if (!PackInto(buffer)) return false;

  zip_stat_t st;
  zip_stat_init(&st);
  // The size from stat bounds the read loop; a buffer that cannot be measured or opened is a
  // failure.
  if (zip_source_stat(buffer, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0) {
    lastError_ = "Cannot read the packed archive back from memory.";
    return false;
  }
  // In pieces: the archive is not held a second time.
  std::string piece(1 << 20, '\0');
  zip_uint64_t handed = 0;
  while (handed < st.size) {
    const zip_int64_t got = zip_source_read(buffer, piece.data(), std::min<zip_uint64_t>(piece.size(), st.size - handed));
    // A read error or an early end leaves handed short of the size, which is reported below.
    if (got <= 0) break;
    // A sink that refuses ends the packing without setting lastError_.
    if (!sink(piece.data(), static_cast<size_t>(got))) {
      zip_source_close(buffer);
      return false;
    }
    handed += static_cast<zip_uint64_t>(got);
  }
  zip_source_close(buffer);
  if (handed != st.size) {
    lastError_ = "Cannot read the packed archive back from memory.";
    return false;
  }
  return true;
}

bool TZipPackageWriter::SaveToFile(const std::string &fileName) {
  // Names are checked before ReplaceFileContent, so a bad name never creates a temporary file.
  if (!CheckParts()) return false;
  // A packing error sets LastError itself; the replacer's reasons come back
  // in its place.
  TFileWriteFailure failure;
  const bool saved = ReplaceFileContent(
      fileName,
      [this](TFileReplacer &file) {
        // The archive goes to the file as libzip makes it; nothing of it is
        // held in memory.
        TFileDestination destination{&file, 0, 0, {}};
        zip_error_init(&destination.error);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *dest = zip_source_function_create(FileDestinationCallback, &destination, &error);
        bool ok = false;
        if (!dest) {
          lastError_ = PackingText(zip_error_strerror(&error));
        } else {
          // The archive object takes the source over (freed with it).
          ok = PackInto(dest);
        }
        zip_error_fini(&error);
        // Both error objects are finished whether or not packing worked; destination itself ends
        // with the lambda.
        zip_error_fini(&destination.error);
        return ok;
      },
      &failure);
  SetFailureText(&lastError_, failure);
  return saved;
}

} // namespace ombrix
