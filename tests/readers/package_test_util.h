#pragma once
// Zip packages made at test time for the document reader tests, and the
// metadata parts of a hostile one.
#include "base/OBLZIPObjects.h"
#include "test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace packagetest {

// A zip package at path holding the given (entry name, content) pairs.
inline void WritePackage(const std::string &path, const std::vector<std::pair<std::string, std::string>> &entries) {
  const std::string work = path + ".parts/";
  ombrix::TStrArray files;
  for (const auto &[name, content] : entries) {
    testutil::WriteFile(work + name, content);
    files.push_back(work + name);
  }
  ombrix::TZipperFilelist zip(files, path);
  zip.SetBaseFolder(work);
  ASSERT_TRUE(zip.Zip()) << zip.LastError();
  std::filesystem::remove_all(work);
}

// Empty elements of 4 bytes each up to 4 KiB short of the 16 MiB a package
// part may have: deflated, a few kilobytes.
inline std::string TinyElements() {
  std::string out;
  out.reserve(size_t{16} << 20);
  while (out.size() < (size_t{16} << 20) - 4096) out += "<x/>";
  return out;
}

// Metadata parts as Word and LibreOffice write them, with what is asked for
// after their values (tiny elements) or before them (a long list).
inline std::string CoreXml(const std::string &inside = {}, const std::string &before = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\">" +
         before + "<dc:title>Quarterly Report</dc:title><dc:creator>Anna Berg</dc:creator>"
         "<cp:keywords>sales, north</cp:keywords><cp:revision>7</cp:revision>"
         "<dcterms:created xsi:type=\"dcterms:W3CDTF\">2023-04-01T09:30:00Z</dcterms:created>" +
         inside + "</cp:coreProperties>";
}

inline std::string AppXml(const std::string &inside = {}, const std::string &before = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">" +
         before + "<Application>Microsoft Office Word</Application><Pages>12</Pages><Words>3456</Words>"
         "<TotalTime>5</TotalTime>" +
         inside + "</Properties>";
}

inline std::string MetaXml(const std::string &inside = {}, const std::string &before = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" office:version=\"1.3\"><office:meta>" +
         before + "<meta:generator>LibreOffice/7.4</meta:generator><dc:title>Field Notes</dc:title>"
         "<dc:creator>Jon Lind</dc:creator><meta:document-statistic meta:page-count=\"3\" "
         "meta:word-count=\"812\"/>" +
         inside + "</office:meta></office:document-meta>";
}

// The package part of an EPUB 3 as a book's tools write it, with what is
// asked for before its values, and the EPUB that holds it.
inline std::string OpfXml(const std::string &before = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
         "version=\"3.0\" unique-identifier=\"uid\" prefix=\"schema: http://schema.org/\">\n"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" +
         before +
         "<dc:identifier id=\"uid\">urn:uuid:0b5c3e2a-1d44-4f7e-9a51-3c2d1e0f9a77</dc:identifier>\n"
         "<dc:title>A Field Guide to Mosses</dc:title>\n<dc:creator id=\"author\">Ida Marsh</dc:creator>\n"
         "<dc:language>en-GB</dc:language>\n<dc:subject>Botany</dc:subject>\n"
         "<dc:description>Mosses of the northern woods.</dc:description>\n"
         "<meta property=\"dcterms:modified\">2024-05-06T07:08:09Z</meta>\n"
         "<meta property=\"schema:numberOfPages\">212</meta>\n</metadata>\n"
         "<manifest><item id=\"t\" href=\"t.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>\n"
         "<spine><itemref idref=\"t\"/></spine>\n</package>\n";
}

inline void WriteEpub(const std::string &path, const std::string &opf) {
  WritePackage(path, {{"mimetype", "application/epub+zip"},
                      {"META-INF/container.xml",
                       "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                       "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                       "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                       "</rootfiles></container>"},
                      {"OEBPS/content.opf", opf}});
}

// Contributors as an EPUB 3 names them, each with a role that refines it.
inline std::string Contributors(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const std::string id = "c" + std::to_string(i);
    out += "<dc:contributor id=\"" + id + "\">Helper " + std::to_string(i) + "</dc:contributor>\n<meta refines=\"#" +
           id + "\" property=\"role\" scheme=\"marc:relators\">edt</meta>\n";
  }
  return out;
}

} // namespace packagetest
