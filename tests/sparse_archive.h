#pragma once
// Archives that are nothing but end records at the end of a hole: whatever
// size they declare, the file system keeps them in a block or two, so a test
// can make the 2 GiB archives that libzip would size its tables by.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace sparsezip {

inline std::string LittleEndian(uint64_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += char(value >> (8 * i) & 0xFF);
  return out;
}

// A classic end of central directory record, both entry counts the same.
inline std::string EndRecord(uint16_t count, uint32_t size, uint32_t offset) {
  return "PK\x05\x06" + LittleEndian(0, 4) + LittleEndian(count, 2) + LittleEndian(count, 2) +
         LittleEndian(size, 4) + LittleEndian(offset, 4) + LittleEndian(0, 2);
}

// A whole archive with its end record's comment set to comment.
inline std::string WithComment(std::string archive, const std::string &comment) {
  const size_t end = archive.rfind("PK\x05\x06");
  if (end == std::string::npos || end + 22 > archive.size()) return archive;
  archive.resize(end + 20);
  return archive + LittleEndian(comment.size(), 2) + comment;
}

// The end of an archive of fileSize bytes: a ZIP64 end record with these
// values, then `records` pairs of a locator pointing to it and a classic
// record that leaves the values to it.
inline std::string Zip64End(uint64_t fileSize, uint64_t count, uint64_t size, uint64_t offset, int records = 1) {
  const uint64_t zip64At = fileSize - 56 - 42 * uint64_t(records);
  std::string tail = "PK\x06\x06" + LittleEndian(44, 8) + LittleEndian(45, 2) + LittleEndian(45, 2) +
                     LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(count, 8) + LittleEndian(count, 8) +
                     LittleEndian(size, 8) + LittleEndian(offset, 8);
  for (int i = 0; i < records; ++i)
    tail += "PK\x06\x07" + LittleEndian(0, 4) + LittleEndian(zip64At, 8) + LittleEndian(1, 4) + "PK\x05\x06" +
            std::string(4, '\0') + std::string(12, '\xFF') + LittleEndian(0, 2);
  return tail;
}

// A file of fileSize bytes that holds only tail, at its end. False when it
// cannot be made, or when the file system fills the hole (then it would take
// the disk space it declares).
inline bool WriteSparse(const std::string &path, uint64_t fileSize, const std::string &tail) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  const bool ok = tail.size() <= fileSize && ::ftruncate(fd, off_t(fileSize)) == 0 &&
                  ::pwrite(fd, tail.data(), tail.size(), off_t(fileSize - tail.size())) == ssize_t(tail.size()) &&
                  ::fstat(fd, &st) == 0 && uint64_t(st.st_blocks) * 512 < (uint64_t{1} << 20);
  ::close(fd);
  return ok;
}

} // namespace sparsezip
