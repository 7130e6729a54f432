// The readers of the seven information categories and the values each keeps.
#include "base/OBLPathDisplay.h"
#include "checksums/OBLChecksums.h"
#include "filelist/core/FileListReaderThreads.h"
#include "filelist/core/FileListVolumeInfo.h"
#include "readers/OBLAttributeInfo.h"
#include "readers/OBLAudioInfo.h"
#include "readers/OBLDocumentInfo.h"
#include "readers/OBLImageInfo.h"
#include "readers/OBLTextInfo.h"
#include "readers/OBLVideoInfo.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

namespace ombrix {

// flrcVolume, flrcCheckSums and any value outside the listed enumerators fall through to an empty
// TFileListVolumeValue.
TFileListReadValue ClearedReadValue(TFileListReaderCategory category) {
  switch (category) {
  case flrcAudio: return TFileListViewAudioInfo{};
  case flrcVideo: return TFileListViewVideoInfo{};
  case flrcImage: return TFileListViewImageInfo{};
  case flrcText: return TFileListViewTextInfo{};
  case flrcDocument: return TFileListViewDocumentInfo{};
  case flrcAttributes: return TFileListAttributeValue{};
  case flrcVolume:
  case flrcCheckSums: break;
  }
  return TFileListVolumeValue{};
}

namespace {

// The content readers open only regular files: a FIFO or device could block
// the thread for good, and a folder has no content to read.
bool IsRegularFile(const std::string &path) {
  // stat follows links, so a link to a regular file is read as that file; a failed stat counts as
  // not regular.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class TAudioReader : public TFileListCategoryReader {
public:
  // Ignores the stop flag: a load runs to its end. For a file that is not regular, the value stays
  // default-constructed.
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListViewAudioInfo v;
    if (!IsRegularFile(path)) return v;
    TAudioInfo info;
    // Set before LoadFromFile so that it applies to this load.
    info.RemoveLineBreaks = true;
    info.LoadFromFile(path);
    v.Artist = info.Artist;
    v.Title = info.Title;
    v.Album = info.Album;
    v.Track = info.Track;
    v.DiscNumber = info.DiscNumber;
    v.Year = info.Year;
    v.Genre = info.Genre;
    v.Comment = info.Comment;
    // The reader's channel count is narrowed to the value's int32_t field.
    v.Channels = static_cast<int32_t>(info.Channels);
    v.SampleRate = info.SampleRate;
    v.BitRate = info.BitRate;
    v.Duration = info.DurationExact;
    return v;
  }
};

class TVideoReader : public TFileListCategoryReader {
public:
  // Same pattern as the audio reader: a default value for files that are not regular, otherwise
  // the loaded fields copied one by one.
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListViewVideoInfo v;
    if (!IsRegularFile(path)) return v;
    TVideoInfo info;
    info.LoadFromFile(path);
    v.Width = info.Width();
    v.Height = info.Height();
    v.Duration = info.DurationExact();
    v.AspectRatioFactor = info.AspectRatioFactor();
    v.FramesPerSecond = info.FramesPerSecond();
    v.Bitrate = info.Bitrate();
    return v;
  }
};

class TImageReader : public TFileListCategoryReader {
public:
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListViewImageInfo v;
    if (!IsRegularFile(path)) return v;
    TImageInfo info;
    info.LoadFromFile(path);
    v.Width = info.Width();
    v.Height = info.Height();
    v.AspectRatioFactor = info.AspectRatioFactor();
    v.BitsPerPixel = info.BitsPerPixel();
    v.FrameCount = info.FrameCount();
    v.ResolutionX = info.ResolutionX();
    v.ResolutionY = info.ResolutionY();
    v.ResolutionUnit = info.ResolutionUnit();
    return v;
  }
};

class TTextReader : public TFileListCategoryReader {
public:
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListViewTextInfo v;
    if (!IsRegularFile(path)) return v;
    TTextInfo info;
    info.LoadFromFile(path);
    v.Encoding = info.Encoding();
    v.LineBreak = info.LineBreak();
    v.Lines = info.Lines();
    v.Chars = info.Chars();
    v.Words = info.Words();
    v.BOM = info.BOM();
    return v;
  }
};

class TDocumentReader : public TFileListCategoryReader {
public:
  // The stop flag is passed into the load, so a long document read can end early.
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &stop) override {
    TFileListViewDocumentInfo v;
    if (!IsRegularFile(path)) return v;
    TDocumentInfo info;
    info.LoadFromFile(path, &stop);
    // The read may have ended short of the file's values.
    if (stop.load()) throw TFileListReadStopped();
    v.Author = info.MetaAuthor();
    v.Title = info.MetaTitle();
    v.PageCount = info.PageCount();
    return v;
  }
};

// One attribute object serves the whole run.
class TAttributeReader : public TFileListCategoryReader {
public:
  // lstat does not follow links, so the link itself is checked and kept. Every call overwrites
  // info_, so one reader object serves only one call at a time.
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListAttributeValue v;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return v;
    // Links, files and folders; nothing that could block when opened.
    if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return v;
    info_.LoadFromFile(path);
    v.Link = info_.Link();
    v.Rating = info_.Rating();
    return v;
  }

private:
  TAttributeInfo info_;
};

// The label of each mounted file system is looked up once per run.
class TVolumeReader : public TFileListCategoryReader {
public:
  // When stat fails there is no device number to cache by, so the label is looked up for this path
  // alone and not stored.
  TFileListReadValue Read(const std::string &path, const std::atomic<bool> &) override {
    TFileListVolumeValue v;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      TVolumeInfo info;
      info.LoadFromFile(path);
      v.VolumeName = info.VolumeName();
      return v;
    }
    // Example: 1000 files on one device cost a single TVolumeInfo load; the map keeps one entry
    // for each device for the reader's lifetime.
    auto found = labels_.find(st.st_dev);
    if (found == labels_.end()) {
      TVolumeInfo info;
      info.LoadFromFile(path);
      found = labels_.emplace(st.st_dev, info.VolumeName()).first;
    }
    v.VolumeName = found->second;
    return v;
  }

private:
  std::map<dev_t, std::string> labels_;
};

} // namespace

// flrcCheckSums, and values outside the enumerators, give nullptr, so callers must check the
// result before using it.
std::unique_ptr<TFileListCategoryReader> CreateCategoryReader(TFileListReaderCategory category) {
  switch (category) {
  case flrcAudio: return std::make_unique<TAudioReader>();
  case flrcVideo: return std::make_unique<TVideoReader>();
  case flrcImage: return std::make_unique<TImageReader>();
  case flrcText: return std::make_unique<TTextReader>();
  case flrcDocument: return std::make_unique<TDocumentReader>();
  case flrcAttributes: return std::make_unique<TAttributeReader>();
  case flrcVolume: return std::make_unique<TVolumeReader>();
  case flrcCheckSums: break;
  }
  return nullptr;
}

void PrepareReaderLibraries() {
  static std::once_flag once;
  // Concurrent callers wait until the first one finishes. Because the lambda catches everything
  // and never throws, even a failed warm-up counts as done and is never retried.
  std::call_once(once, [] {
    // Every reader and hash once over no file: tables and statics they build
    // on first use exist before threads share them.
    try {
      TAudioInfo audio;
      audio.LoadFromFile("");
      TVideoInfo video;
      video.LoadFromFile("");
      TImageInfo image;
      image.LoadFromFile("");
      TTextInfo text;
      // The text reader is warmed up through AnalyseText on a short string rather than through a
      // file load.
      text.AnalyseText("warm-up\r\n");
      TDocumentInfo document;
      document.LoadFromFile("");
      // Hashes an empty string once with each algorithm listed in kCheckSumAlgorithmOfSlot.
      for (int32_t id : kCheckSumAlgorithmOfSlot) GetStringChecksum("", id, 16);
      GetVolumeLabel("/");
    } catch (...) {
      // Nothing to prepare then; the readers still work, only later.
    }
  });
}

} // namespace ombrix
