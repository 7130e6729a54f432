#pragma once
// Writes a zip package (XLSX, ODS) from parts held in memory. This is the
// only place of the list output that talks to libzip.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct zip_source;
typedef struct zip_source zip_source_t;

namespace ombrix {

// The zlib level of every deflated part: zlib's own default.
constexpr int kPackageDeflateLevel = 6;

class TZipPackageWriter {
public:
  // Parts become entries in the order they are added, named as given ("/"
  // between folders, UTF-8).
  void AddPart(std::string name, std::string data);
  // A part whose middle is the content of an open file (read from its start
  // when the archive is packed, not owned), between two texts: a sheet whose
  // rows were written to a temporary file as they were made.
  void AddPart(std::string name, std::string head, std::FILE *body, std::string tail);
  // The first part is stored uncompressed (the "mimetype" of ODS); all other
  // parts are deflated.
  void SetFirstEntryStored(bool value) { firstEntryStored_ = value; }
  bool FirstEntryStored() const { return firstEntryStored_; }
  size_t PartCount() const { return parts_.size(); }

  // Reports the bytes of the file-backed parts read so far of their total
  // while the archive is packed; false stops the packing (SaveToFile then
  // gives false and the target stays).
  void SetProgress(std::function<bool(uint64_t done, uint64_t total)> progress) { progress_ = std::move(progress); }

  // Packs the archive straight into a temporary file in the target's folder,
  // which replaces the target only when it is complete and flushed
  // (ReplaceFileContent). A symbolic link is written through; an
  // existing file keeps its owner, mode and extended attributes. False, with
  // LastError saying why, the old target untouched and no temporary file
  // left, when there is no part, a name is not valid UTF-8, is empty,
  // absolute or climbs out with "..", two parts share a name, the target is
  // a folder, another non-regular file or read-only, its folder is missing
  // or not writable, or writing, flushing or renaming fails.
  bool SaveToFile(const std::string &fileName);
  // The archive's bytes as SaveToFile writes them; false with LastError on
  // the part errors above.
  bool BuildArchive(std::string &bytes);

  const std::string &LastError() const { return lastError_; }

private:
  struct TPart {
    std::string Name;
    std::string Data; // the part, or the text before Body
    std::FILE *Body = nullptr;
    std::string Tail;
  };
  bool CheckParts();
  // Packs the parts and hands the archive's bytes to sink in pieces; false
  // with LastError on a packing error, or as soon as sink gives false.
  bool Pack(const std::function<bool(const char *, size_t)> &sink);
  // Adds the parts to an archive that writes into dest and closes it; one
  // reference of dest is used up.
  bool PackInto(zip_source_t *dest);
  std::vector<TPart> parts_;
  std::function<bool(uint64_t, uint64_t)> progress_;
  uint64_t bodyTotal_ = 0, bodyDone_ = 0;
  bool firstEntryStored_ = false;
  std::string lastError_;
};

} // namespace ombrix
