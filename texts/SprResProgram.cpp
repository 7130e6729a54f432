#include "texts/SprResProgram.h"

#include "base/OBLUnicode.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextData.h"
#include "texts/SprTextIds.h"

namespace ombrix {

namespace {

void ApplyProgramTexts(TTextPairs pairs, int32_t base) {
  for (const TTextPair &p : pairs) TextTable.Set(base + p.key, p.text);
}

using TLoader = void (*)(int32_t base);

// By language id; null where a language has no table of its own.
constexpr TLoader kProgramLoaders[] = {
    nullptr,                // 0 EN: the base, already loaded
    LoadProgramTextsDE,     // 1
    LoadProgramTextsDA,     // 2
    LoadProgramTextsPTBR,   // 3
    LoadProgramTextsES,     // 4
    LoadProgramTextsZHSIMP, // 5
    LoadProgramTextsFR,     // 6
    LoadProgramTextsRU,     // 7
    LoadProgramTextsNL,     // 8
    LoadProgramTextsIT,     // 9
    LoadProgramTextsJA,     // 10
    nullptr,                // 11 SR: English only
    LoadProgramTextsPL,     // 12
    LoadProgramTextsAR,     // 13
};

} // namespace

void RegisterProgramTexts() { LanguageLoadedProc = LoadProgramTexts; }

void SetFixedProgramTexts(int32_t base) {
  static constexpr const char *kFixed[] = {
      "HTML", "CSV", "FPS", "MD5", "CRC32", "CRC32B",
      "SHA1", "SHA224", "SHA256", "SHA384", "SHA512", "BOM",
  };
  int32_t ordinal = txHTML - ProgramTextBase;
  for (const char *text : kFixed) TextTable.Set(base + ordinal++, text);
}

void LoadProgramTextsEN(int32_t base) { ApplyProgramTexts(ProgramTextsEN, base); }
void LoadProgramTextsDE(int32_t base) { ApplyProgramTexts(ProgramTextsDE, base); }
void LoadProgramTextsDA(int32_t base) { ApplyProgramTexts(ProgramTextsDA, base); }
void LoadProgramTextsPTBR(int32_t base) { ApplyProgramTexts(ProgramTextsPTBR, base); }
void LoadProgramTextsES(int32_t base) { ApplyProgramTexts(ProgramTextsES, base); }
void LoadProgramTextsZHSIMP(int32_t base) { ApplyProgramTexts(ProgramTextsZHSIMP, base); }
void LoadProgramTextsFR(int32_t base) { ApplyProgramTexts(ProgramTextsFR, base); }
void LoadProgramTextsRU(int32_t base) { ApplyProgramTexts(ProgramTextsRU, base); }
void LoadProgramTextsNL(int32_t base) { ApplyProgramTexts(ProgramTextsNL, base); }
void LoadProgramTextsIT(int32_t base) { ApplyProgramTexts(ProgramTextsIT, base); }
void LoadProgramTextsJA(int32_t base) { ApplyProgramTexts(ProgramTextsJA, base); }
void LoadProgramTextsPL(int32_t base) { ApplyProgramTexts(ProgramTextsPL, base); }
void LoadProgramTextsAR(int32_t base) { ApplyProgramTexts(ProgramTextsAR, base); }

void BuildDerivedProgramTexts(int32_t base) {
  // Sources are read at their ids, targets written at their ordinals from base.
  const TTextTable &t = TextTable;
  auto set = [base](int32_t id, const std::string &text) { TextTable.Set(base + (id - ProgramTextBase), text); };
  auto dash = [](int32_t group, int32_t field) {
    return TextTable[group] + " - " + TextTable[field];
  };
  auto both = [](int32_t field, int32_t a, int32_t b) {
    return TextTable[field] + " (" + TextTable[a] + "/" + TextTable[b] + ")";
  };

  // Export captions and format names.
  set(txExportText, t[txExport] + " " + t[txText]);
  set(txExportPrint, t[txExport] + " " + t[txPrint]);
  set(txExportImage, t[txExport] + " " + t[txImage]);
  set(txExportHTML, t[txExport] + " HTML");
  set(txExportCSV, t[txExport] + " CSV");
  set(txExportSpreadsheet, t[txExport] + " " + t[txSpreadsheet]);
  set(txExportAsText, t[txExportAs] + " " + t[txText]);
  set(txExportAsImage, t[txExportAs] + " " + t[txImage]);
  set(txExportAsHTML, t[txExportAs] + " HTML");
  set(txExportAsCSV, t[txExportAs] + " CSV");
  set(txExportAsSpreadsheet, t[txExportAs] + " " + t[txSpreadsheet]);
  set(txTextFileTXT, t[txTextFile] + " (TXT)");
  set(txImageBMP, t[txImage] + " (BMP)");
  set(txImagePNG, t[txImage] + " (PNG)");
  set(txImageJPG, t[txImage] + " (JPG)");
  set(txCommaSeparatedValuesCSV, "Comma Separated Values (CSV)");
  set(txWebPageHTML, t[txWebPage] + " (HTML)");
  set(txExcelSpreadsheetXLSX, "Excel " + t[txSpreadsheet] + " (XLSX)");
  set(txOpenDocumentSpreadsheetODS, "Open Document " + t[txSpreadsheet] + " (ODS)");
  set(txDataInterchangeFormatDIF, "Data Interchange Format (DIF)");
  set(txPrintExport, t[txPrintVerb]);

  // Column captions: group, " - ", field.
  set(txDateModified, dash(txDate, txModified));
  set(txDateCreated, dash(txDate, txCreated));
  set(txDateAccessed, dash(txDate, txAccessed));
  set(txAudioArtist, dash(txAudio, txArtist));
  set(txAudioTitle, dash(txAudio, txTitle));
  set(txAudioAlbum, dash(txAudio, txAlbum));
  set(txAudioTrack, dash(txAudio, txTrack));
  set(txAudioDiscNumber, dash(txAudio, txDiscNumber));
  set(txAudioDuration, dash(txAudio, txDuration));
  set(txAudioYear, dash(txAudio, txYear));
  set(txAudioGenre, dash(txAudio, txGenre));
  set(txAudioComment, dash(txAudio, txComment));
  set(txAudioSampleRate, dash(txAudio, txSampleRate));
  set(txAudioBitRate, dash(txAudio, txBitRate));
  set(txAudioChannels, dash(txAudio, txChannels));
  set(txVideoWidth, dash(txVideo, txWidth));
  set(txVideoHeight, dash(txVideo, txHeight));
  set(txVideoAspectRatio, dash(txVideo, txAspectRatio));
  set(txVideoDuration, dash(txVideo, txDuration));
  set(txVideoBitRate, dash(txVideo, txBitRate));
  set(txVideoFramesPerSecond, dash(txVideo, txFramesPerSecond));
  set(txImagesWidth, dash(txImages, txWidth));
  set(txImagesHeight, dash(txImages, txHeight));
  set(txImagesAspectRatio, dash(txImages, txAspectRatio));
  set(txImagesColorDepth, dash(txImages, txColorDepth));
  set(txImagesHorizontalResolution, dash(txImages, txHorizontalResolution));
  set(txImagesVerticalResolution, dash(txImages, txVerticalResolution));
  set(txImagesImageCount, dash(txImages, txImageCount));
  set(txTextEncoding, dash(txText, txEncoding));
  set(txTextBOM, dash(txText, txBOM));
  set(txTextEncodingBOM, dash(txText, txEncoding) + " + BOM");
  set(txTextLineBreak, dash(txText, txLineBreak));
  set(txTextLines, dash(txText, txLines));
  set(txTextCharacters, dash(txText, txCharacters));
  set(txTextWords, dash(txText, txWords));
  set(txDocumentAuthor, dash(txDocument, txAuthor));
  set(txDocumentTitle, dash(txDocument, txTitle));
  set(txDocumentNumberOfPages, dash(txDocument, txNumberOfPages));
  set(txFilesDirect, t[txFiles] + " " + t[txDirect]);
  set(txFoldersDirect, t[txFolders] + " " + t[txDirect]);
  set(txFileCountDirect, t[txFileCount] + " " + t[txDirect]);
  set(txFolderCountDirect, t[txFolderCount] + " " + t[txDirect]);
  set(txCombinationsWidth, dash(txCombinations, txWidth));
  set(txCombinationsHeight, dash(txCombinations, txHeight));
  set(txCombinationsAspectRatio, dash(txCombinations, txAspectRatio));
  set(txCombinationsDuration, dash(txCombinations, txDuration));

  // Further captions.
  set(txAttributeHidden, dash(txAttribute, txHidden));
  set(txAttributeReadOnly, dash(txAttribute, txReadOnly));
  set(txAttributeRating, dash(txAttribute, txRating));
  set(txAttributeLink, dash(txAttribute, txLink));
  set(txYesLowerCase, UTF8LowerCase(t[txYes]));
  set(txNoLowerCase, UTF8LowerCase(t[txNo]));
  set(txMaximumLengthCharacters, t[txMaximumLength] + " (" + t[txCharacters] + "):");
  set(txFolderLevelColon, t[txFolderLevel] + ":");
  set(txWidthImagesVideos, both(txWidth, txImages, txVideos));
  set(txHeightImagesVideos, both(txHeight, txImages, txVideos));
  set(txAspectRatioImagesVideos, both(txAspectRatio, txImages, txVideos));
  set(txDurationAudioVideos, both(txDuration, txAudio, txVideos));

  // Resolution, size and checksum captions; the unit wording in 158, 160
  // and 161 stays English in every language.
  set(txResolutionDotsPerInchDpi, t[txResolution] + " - Dots per Inch (dpi)");
  set(txResolutionImage, dash(txResolution, txImage));
  set(txResolutionDotsPerCentimeterDpc, t[txResolution] + " - Dots per Centimeter (dpc)");
  set(txSizeInchIn, t[txSize] + " - Inch (in)");
  set(txSizeCentimeterCm, t[txSize] + " - " + t[txCentimeter] + " (cm)");
  for (int32_t i = 0; i < 8; ++i) set(txCheckSumMD5 + i, dash(txCheckSum, txMD5 + i));
}

void LoadProgramTexts(int32_t languageId) {
  TextTable.SetLength(TextTableLength);
  SetFixedProgramTexts(ProgramTextBase);
  LoadProgramTextsEN(ProgramTextBase);
  if (languageId >= 0 && languageId < int32_t(std::size(kProgramLoaders)) &&
      kProgramLoaders[languageId] != nullptr) {
    kProgramLoaders[languageId](ProgramTextBase);
  }
  BuildDerivedProgramTexts(ProgramTextBase);
}

} // namespace ombrix
