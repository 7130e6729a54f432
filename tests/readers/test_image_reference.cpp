// Image information compared with ImageMagick's identify and exiftool on
// files made by real encoders: the committed fixtures, files generated in a
// scratch folder, and images that Debian packages install.
#include "readers/OBLImageInfo.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string_view>

using namespace ombrix;
namespace fs = std::filesystem;

namespace {

std::string FixtureDir() { return std::string(OMBRIX_FIXTURES_DIR) + "/images"; }

using testutil::HaveTool;

// Paths are ours (fixture and scratch folders, or found by a walk); quoting
// keeps any character in them literal for the shell.
using testutil::ShellQuote;

std::string Run(const std::string &command) {
  std::string out;
  FILE *p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::vector<std::string> Split(const std::string &s, char sep) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

int ToInt(const std::string &s) {
  char *end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() || !std::isfinite(v) ? 0 : static_cast<int>(std::nearbyint(v));
}

// identify, one line per frame: path|format|w|h|page w|page h|depth|frames.
struct TFrame {
  std::string format;
  int w = 0, h = 0, pageW = 0, pageH = 0, depth = 0, frames = 0;
};

std::map<std::string, std::vector<TFrame>> Identify(const std::vector<std::string> &paths) {
  std::map<std::string, std::vector<TFrame>> out;
  for (size_t start = 0; start < paths.size(); start += 100) {
    std::string cmd = "identify -format '%d/%f|%m|%w|%h|%W|%H|%z|%n\\n'";
    for (size_t i = start; i < std::min(paths.size(), start + 100); ++i) cmd += " " + ShellQuote(paths[i]);
    for (const std::string &line : Split(Run(cmd), '\n')) {
      const auto f = Split(line, '|');
      if (f.size() != 8) continue;
      TFrame fr{f[1], ToInt(f[2]), ToInt(f[3]), ToInt(f[4]), ToInt(f[5]), ToInt(f[6]), ToInt(f[7])};
      out[fs::path(f[0]).lexically_normal().string()].push_back(fr);
    }
  }
  return out;
}

// Compares what identify saw with our reading. Where our definition of a
// field differs from ImageMagick's, the field is left out:
// - BitsPerPixel: identify gives bits per sample; ours is per pixel except for
//   Photoshop files and grey and bilevel anymaps, where both mean the same.
// - FrameCount of Photoshop files: identify counts layers plus the composite.
// - GIF frames: we count image separators at left position 0 only; compared
//   only on our own animations, whose frames all start there.
// - Icons: we report the widest entry; identify lists every entry.
// - Resolution: identify shows 72 where a file stores none; it is compared
//   with exiftool for JPEG and TIFF, the only formats whose density we read.
void CompareWithIdentify(const std::string &path, const std::vector<TFrame> &frames, bool gifFrames) {
  ASSERT_FALSE(frames.empty()) << path;
  TImageInfo info(path);
  const TFrame &first = frames.front();
  SCOPED_TRACE(path + " (" + first.format + ")");
  switch (info.Format()) {
  case iifICO:
  case iifCUR: {
    const auto widest = std::max_element(frames.begin(), frames.end(),
                                         [](const TFrame &a, const TFrame &b) { return a.w < b.w; });
    EXPECT_EQ(info.Width(), widest->w);
    EXPECT_EQ(info.Height(), widest->h);
    EXPECT_EQ(info.FrameCount(), int(frames.size()));
    break;
  }
  case iifGIF:
    EXPECT_EQ(info.Width(), first.pageW);
    EXPECT_EQ(info.Height(), first.pageH);
    if (gifFrames) {
      EXPECT_EQ(info.FrameCount(), first.frames);
    }
    break;
  case iifPSD:
    EXPECT_EQ(info.Width(), first.w);
    EXPECT_EQ(info.Height(), first.h);
    EXPECT_EQ(info.BitsPerPixel(), first.depth);
    break;
  case iifPBM:
  case iifPGM:
    EXPECT_EQ(info.BitsPerPixel(), first.depth);
    [[fallthrough]];
  default:
    EXPECT_EQ(info.Width(), first.w);
    EXPECT_EQ(info.Height(), first.h);
    EXPECT_EQ(info.FrameCount(), first.frames);
  }
}

// exiftool -n, tab separated: name, width, height, BitsPerSample (a list for
// TIFF), ColorComponents (JPEG), BitDepth and ColorType (PNG), X and Y
// resolution and the unit code of the file's own format.
struct TExif {
  std::string path;
  std::vector<std::string> f;
};

std::vector<TExif> Exiftool(const std::vector<std::string> &paths) {
  std::vector<TExif> out;
  std::string cmd = "exiftool -n -T -Directory -FileName -ImageWidth -ImageHeight -BitsPerSample -ColorComponents "
                    "-BitDepth -ColorType -XResolution -YResolution -ResolutionUnit";
  for (const std::string &p : paths) cmd += " " + ShellQuote(p);
  for (const std::string &line : Split(Run(cmd), '\n')) {
    auto f = Split(line, '\t');
    if (f.size() < 11) continue;
    out.push_back({f[0] + "/" + f[1], f});
  }
  return out;
}

void CompareWithExiftool(const TExif &e) {
  TImageInfo info(e.path);
  SCOPED_TRACE(e.path);
  const auto &f = e.f;
  EXPECT_EQ(info.Width(), ToInt(f[2]));
  EXPECT_EQ(info.Height(), ToInt(f[3]));
  if (info.Format() == iifPNG) {
    const int depth = ToInt(f[6]);
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const int type = ToInt(f[7]);
    if (type >= 0 && type <= 6 && channels[type]) {
      EXPECT_EQ(info.BitsPerPixel(), depth * channels[type]);
    }
  } else if (info.Format() == iifJPG) {
    EXPECT_EQ(info.BitsPerPixel(), ToInt(f[4]) * ToInt(f[5]));
    // JFIF units as stored: 0 none, 1 inch, 2 centimetre.
    EXPECT_EQ(info.ResolutionUnit(), ToInt(f[10]));
    EXPECT_EQ(info.ResolutionX(), ToInt(f[8]));
    EXPECT_EQ(info.ResolutionY(), ToInt(f[9]));
  } else if (info.Format() == iifTIFF) {
    int sum = 0;
    for (const std::string &v : Split(f[4], ' ')) sum += ToInt(v);
    EXPECT_EQ(info.BitsPerPixel(), sum);
    // TIFF unit 2 is inch, 3 centimetre; "none" (1) leaves our unit at 0.
    const int unit = ToInt(f[10]);
    EXPECT_EQ(info.ResolutionUnit(), unit == 2 ? 1 : unit == 3 ? 2 : 0);
    EXPECT_EQ(info.ResolutionX(), ToInt(f[8]));
    EXPECT_EQ(info.ResolutionY(), ToInt(f[9]));
  }
}

// The JPEG, TIFF and PNG files among paths, each read by exiftool.
void CompareExifFieldsOf(const std::vector<std::string> &paths) {
  std::vector<std::string> exifPaths;
  for (const std::string &p : paths) {
    const std::string ext = fs::path(p).extension().string();
    if (ext == ".jpg" || ext == ".tif" || ext == ".png") exifPaths.push_back(p);
  }
  const auto exif = Exiftool(exifPaths);
  EXPECT_EQ(exif.size(), exifPaths.size());
  for (const TExif &e : exif) CompareWithExiftool(e);
}

std::vector<std::string> FixturePaths() {
  std::vector<std::string> out;
  for (const auto &e : fs::directory_iterator(FixtureDir()))
    if (e.path().extension() != ".sh") out.push_back(e.path().lexically_normal().string());
  std::sort(out.begin(), out.end());
  return out;
}

} // namespace

// Values checked once against identify and exiftool, kept so that the test
// also runs where the tools are missing.
TEST(ImageInfoReference, FixtureTable) {
  struct Row {
    const char *name;
    TImageInfoFormat format;
    int32_t width, height, bits, resX, resY, unit, frames, quality;
    const char *ratio;
  } rows[] = {
      {"bmp_core.bmp", iifBMP, 20, 10, 24, 0, 0, 0, 1, 100, "2:1"},
      {"bmp_v3_24.bmp", iifBMP, 20, 10, 24, 0, 0, 0, 1, 100, "2:1"},
      {"bmp_v3_8.bmp", iifBMP, 20, 10, 4, 0, 0, 0, 1, 100, "2:1"},
      {"bmp_v5_32.bmp", iifBMP, 20, 10, 32, 0, 0, 0, 1, 100, "2:1"},
      {"cur_single.cur", iifCUR, 32, 32, 8, 0, 0, 0, 1, 100, "1:1"},
      {"gif_anim.gif", iifGIF, 20, 15, 1, 0, 0, 0, 3, 100, "4:3"},
      {"gif_single.gif", iifGIF, 16, 12, 1, 0, 0, 0, 1, 100, "4:3"},
      {"ico_4bit.ico", iifICO, 16, 16, 4, 0, 0, 0, 1, 100, "1:1"},
      {"ico_multi.ico", iifICO, 256, 256, 32, 0, 0, 0, 4, 100, "1:1"},
      {"jpeg_baseline_q90.jpg", iifJPG, 64, 48, 24, 300, 300, 1, 1, 30, "4:3"},
      {"jpeg_cmyk.jpg", iifJPG, 40, 30, 32, 0, 0, 0, 1, 69, "4:3"},
      {"jpeg_grey.jpg", iifJPG, 40, 30, 8, 1, 1, 0, 1, 32, "4:3"},
      {"jpeg_no_app0.jpg", iifJPG, 40, 30, 24, 0, 0, 0, 1, 45, "4:3"},
      {"jpeg_progressive.jpg", iifJPG, 64, 48, 24, 1, 1, 0, 1, 35, "4:3"},
      {"jpeg_q40_dpcm.jpg", iifJPG, 64, 48, 24, 118, 118, 2, 1, 20, "4:3"},
      {"pam_rgb.pam", iifPAM, 5, 3, 3, 0, 0, 0, 1, 100, "5:3"},
      {"pbm_plain.pbm", iifPBM, 7, 5, 1, 0, 0, 0, 1, 100, "7:5"},
      {"pbm_raw.pbm", iifPBM, 7, 5, 1, 0, 0, 0, 1, 100, "7:5"},
      {"pfm_rgb.pfm", iifPFM, 4, 3, 1, 0, 0, 0, 1, 100, "4:3"},
      {"pgm_plain.pgm", iifPGM, 6, 4, 8, 0, 0, 0, 1, 100, "3:2"},
      {"pgm_raw16.pgm", iifPGM, 6, 4, 16, 0, 0, 0, 1, 100, "3:2"},
      {"png_grey8.png", iifPNG, 21, 13, 8, 0, 0, 0, 1, 0, "21:13"},
      {"png_greyalpha.png", iifPNG, 24, 24, 32, 0, 0, 0, 1, 0, "1:1"},
      {"png_interlaced.png", iifPNG, 48, 36, 24, 0, 0, 0, 1, 0, "4:3"},
      {"png_palette.png", iifPNG, 31, 9, 8, 0, 0, 0, 1, 0, "31:9"},
      {"png_rgb8.png", iifPNG, 40, 30, 24, 0, 0, 0, 1, 0, "4:3"},
      {"png_rgba16.png", iifPNG, 33, 17, 64, 0, 0, 0, 1, 0, "33:17"},
      {"ppm_plain.ppm", iifPPM, 5, 3, 24, 0, 0, 0, 1, 100, "5:3"},
      {"ppm_raw.ppm", iifPPM, 5, 3, 24, 0, 0, 0, 1, 100, "5:3"},
      {"ppm_raw16.ppm", iifPPM, 5, 3, 32, 0, 0, 0, 1, 100, "5:3"},
      {"psd_rgb16.psd", iifPSD, 12, 8, 16, 0, 0, 0, 1, 0, "3:2"},
      {"psd_rgb8.psd", iifPSD, 12, 8, 8, 0, 0, 0, 1, 0, "3:2"},
      {"tiff_be_greyalpha.tif", iifTIFF, 9, 9, 16, 0, 0, 0, 1, 0, "1:1"},
      {"tiff_be_rgb.tif", iifTIFF, 15, 7, 24, 118, 118, 2, 1, 0, "15:7"},
      {"tiff_bilevel_g4.tif", iifTIFF, 40, 20, 1, 0, 0, 0, 1, 0, "2:1"},
      {"tiff_multi3.tif", iifTIFF, 10, 8, 48, 300, 300, 1, 3, 0, "5:4"},
      {"webp_extended.webp", iifWEBP, 50, 40, 24, 0, 0, 0, 1, 100, "5:4"},
      {"webp_lossless.webp", iifWEBP, 64, 48, 24, 0, 0, 0, 1, 100, "4:3"},
      {"webp_lossless_1x1.webp", iifWEBP, 1, 1, 24, 0, 0, 0, 1, 100, "1:1"},
      {"webp_lossy.webp", iifWEBP, 64, 48, 24, 0, 0, 0, 1, 100, "4:3"},
  };
  EXPECT_EQ(FixturePaths().size(), std::size(rows));
  for (const Row &row : rows) {
    TImageInfo info;
    EXPECT_TRUE(info.LoadFromFile(FixtureDir() + "/" + row.name)) << row.name;
    EXPECT_EQ(info.Format(), row.format) << row.name;
    EXPECT_EQ(info.Width(), row.width) << row.name;
    EXPECT_EQ(info.Height(), row.height) << row.name;
    EXPECT_EQ(info.BitsPerPixel(), row.bits) << row.name;
    EXPECT_EQ(info.ResolutionX(), row.resX) << row.name;
    EXPECT_EQ(info.ResolutionY(), row.resY) << row.name;
    EXPECT_EQ(info.ResolutionUnit(), row.unit) << row.name;
    EXPECT_EQ(info.FrameCount(), row.frames) << row.name;
    EXPECT_EQ(info.Quality(), row.quality) << row.name;
    EXPECT_EQ(info.AspectRatioStr(), row.ratio) << row.name;
  }
}

TEST(ImageInfoReference, FixturesAgainstTools) {
  if (!HaveTool("identify") || !HaveTool("exiftool"))
    OMBRIX_ORACLE_MISSING("identify (imagemagick) or exiftool (libimage-exiftool-perl) missing");
  const auto paths = FixturePaths();
  const auto seen = Identify(paths);
  for (const std::string &p : paths) {
    auto it = seen.find(p);
    ASSERT_NE(it, seen.end()) << "identify did not read " << p;
    CompareWithIdentify(p, it->second, true);
  }
  CompareExifFieldsOf(paths);
}

// Files of odd sizes made in a scratch folder by ImageMagick, cwebp and
// icotool, in every format the readers know.
TEST(ImageInfoReference, GeneratedFilesAgainstTools) {
  if (!HaveTool("identify") || !HaveTool("convert") || !HaveTool("exiftool"))
    OMBRIX_ORACLE_MISSING("imagemagick or exiftool (libimage-exiftool-perl) missing");
  const std::string dir = testutil::FreshFolder("images_generated");
  struct Size {
    int w, h;
  } sizes[] = {{1, 1}, {3, 700}, {257, 129}, {1000, 2}};
  std::string script = "set -e; cd " + ShellQuote(dir) + ";";
  for (const Size &s : sizes) {
    const std::string dim = std::to_string(s.w) + "x" + std::to_string(s.h);
    const std::string src = "-size " + dim + " gradient:red-blue ";
    const std::string n = "g" + dim;
    script += "convert " + src + "PNG24:" + n + ".png;";
    script += "convert " + src + "-depth 16 -alpha set PNG64:" + n + "_16.png;";
    script += "convert " + src + "-interlace PNG -colors 12 " + n + "_pal.png;";
    script += "convert " + src + "BMP3:" + n + ".bmp;";
    script += "convert " + src + "BMP2:" + n + "_core.bmp;";
    script += "convert " + src + "-quality 70 -density 96 -units PixelsPerInch " + n + ".jpg;";
    script += "convert " + src + "-interlace JPEG -quality 30 " + n + "_prog.jpg;";
    script += "convert " + src + "-colorspace CMYK " + n + "_cmyk.jpg;";
    script += "convert " + src + "-depth 8 " + n + ".psd;";
    script += "convert " + src + "-depth 8 -density 72 -units PixelsPerInch " + n + ".tif;";
    script += "convert " + src + "-depth 8 " + n + ".tif && tiffcp -B " + n + ".tif " + n + "_be.tif || true;";
    script += "convert " + src + "-compress none " + n + "_plain.ppm;";
    script += "convert " + src + "-colorspace Gray -depth 16 " + n + ".pgm;";
    script += "convert " + src + "-monochrome " + n + ".pbm;";
    script += "convert " + src + n + ".pam;";
    script += "convert " + src + n + ".gif;";
    script += "cwebp -quiet -q 40 " + n + ".png -o " + n + "_lossy.webp 2>/dev/null || true;";
    script += "cwebp -quiet -lossless " + n + ".png -o " + n + "_lossless.webp 2>/dev/null || true;";
  }
  // Multi-frame files.
  script += "convert -size 30x20 xc:red xc:green xc:blue xc:white -adjoin pages4.tif;";
  script += "convert -size 30x20 xc:red xc:green xc:blue xc:white xc:black -loop 0 anim5.gif;";
  script += "convert -size 64x64 xc:red -define icon:auto-resize=64,48,32,16 multi.ico;";
  script += "convert -size 50x40 gradient:red-blue -alpha set a.png && cwebp -quiet -q 40 -exact a.png -o ext.webp 2>/dev/null || true;";
  ASSERT_EQ(std::system(("bash -c " + ShellQuote(script) + " >/dev/null 2>&1").c_str()), 0);

  std::vector<std::string> paths;
  for (const auto &e : fs::directory_iterator(dir)) paths.push_back(e.path().lexically_normal().string());
  std::sort(paths.begin(), paths.end());
  ASSERT_GT(paths.size(), 60u);
  const auto seen = Identify(paths);
  size_t compared = 0;
  for (const std::string &p : paths) {
    auto it = seen.find(p);
    if (it == seen.end()) continue;  // a format this ImageMagick cannot read back
    CompareWithIdentify(p, it->second, true);
    ++compared;
  }
  EXPECT_GT(compared, 60u);
  CompareExifFieldsOf(paths);
}

// Real PNG, GIF and ICO files installed by Debian packages: icon themes and
// the pictures of HTML documentation. Other folders under /usr/share/doc can
// be example projects with icons of their own making, which are no reference.
TEST(ImageInfoReference, InstalledImages) {
  if (!HaveTool("identify") || !HaveTool("exiftool"))
    OMBRIX_ORACLE_MISSING("identify (imagemagick) or exiftool (libimage-exiftool-perl) missing");
  std::vector<std::string> png, other;
  for (const char *root : {"/usr/share/icons", "/usr/share/pixmaps", "/usr/share/doc"}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      const std::string ext = it->path().extension().string();
      const std::string p = it->path().lexically_normal().string();
      if (p.find('|') != std::string::npos || p.find('\n') != std::string::npos) continue;
      if (std::string_view(root) == "/usr/share/doc" && p.find("/html/") == std::string::npos) continue;
      if (ext == ".png") png.push_back(p);
      else if (ext == ".gif" || ext == ".ico") other.push_back(p);
    }
  }
  if (png.empty() && other.empty()) GTEST_SKIP() << "no installed PNG, GIF or ICO files found";
  std::sort(png.begin(), png.end());
  // An even spread of at most 150 PNG files keeps the test short.
  std::vector<std::string> sample;
  const size_t step = std::max<size_t>(1, png.size() / 150);
  for (size_t i = 0; i < png.size(); i += step) sample.push_back(png[i]);
  sample.insert(sample.end(), other.begin(), other.end());
  const auto seen = Identify(sample);
  size_t compared = 0;
  for (const std::string &p : sample) {
    auto it = seen.find(p);
    if (it == seen.end()) continue;  // unreadable for identify too
    // Installed GIFs may place frames anywhere: sizes only.
    CompareWithIdentify(p, it->second, false);
    ++compared;
  }
  EXPECT_GT(compared, 0u);
  std::printf("compared %zu installed images with identify\n", compared);
  std::vector<std::string> pngSample;
  for (const std::string &p : sample)
    if (fs::path(p).extension() == ".png") pngSample.push_back(p);
  for (const TExif &e : Exiftool(pngSample)) CompareWithExiftool(e);
}
