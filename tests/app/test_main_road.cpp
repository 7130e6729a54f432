// The main road on the real main window: a folder of real files on the
// command line, metadata read in the background, the list written in every
// storage format, and each file read back by a program that knows the format.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgColumnTables.h"
#include "app/ProgObj.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"
#include "output/OBLFileListExport.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "output/output_test_util.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

using namespace ombrix;
using outtest::Quote;
using testutil::ReadBytes;
using testutil::WriteFile;

namespace {

// Names with a blank, "&", "<", a leading "=" and non-ASCII letters; the
// MP3's title holds a control character.
const std::string kMP3 = "song & co.mp3";
const std::string kFLAC = "=sum.flac";
const std::string kPNG = "a<b.png";
const std::string kJPG = "naïve ünïcode.jpg";
const std::string kText = "notes.txt";
const std::string kPDF = "doc.pdf";
const std::string kMP3Title = "Ring\x01"
                              "Bell";

// Reads a written file back and compares it with the content table (a grid
// file): "OK" or the first difference. The XML and HTML writers put a blank
// for each character XML 1.0 forbids.
const char *kOracle = R"(
import csv, io, re, sys, urllib.parse, warnings
warnings.simplefilter('ignore')
mode, expected_path, actual = sys.argv[1:4]
separator = sys.argv[4] if len(sys.argv) > 4 else ','
expected = read_grid(expected_path)
out = []
if mode in ('html', 'xlsx', 'office'):
    expected = [[re.sub('[\x00-\x08\x0b\x0c\x0e-\x1f]', ' ', c) for c in row] for row in expected]
if mode == 'csv':
    rows = list(csv.reader(io.StringIO(open(actual, encoding='utf-8', newline='').read()), delimiter=separator))
elif mode == 'html':
    import html5lib
    doc = html5lib.parse(open(actual, 'rb').read(), namespaceHTMLElements=False)
    rows = [[''.join(cell.itertext()) for cell in tr if cell.tag in ('td', 'th')] for tr in doc.iter('tr')]
elif mode == 'xlsx':
    import openpyxl
    sheet = openpyxl.load_workbook(actual).active
    rows = [['' if c.value is None else str(c.value) for c in r] for r in sheet.iter_rows()]
    out.append('freeze %s' % sheet.freeze_panes)
    for r in sheet.iter_rows():
        for c in r:
            if c.hyperlink is not None:
                out.append('link %s -> %s' % (c.value, urllib.parse.unquote(c.hyperlink.target)))
else:
    rows = list(csv.reader(io.StringIO(open(actual, encoding='utf-8', newline='').read())))
rows = [r for r in rows if any(r)]
ok = True
for i, row in enumerate(expected):
    got = rows[i] if i < len(rows) else None
    if got is not None:
        got = got + [''] * (len(row) - len(got))
    if got != row:
        print('row %d: expected %r got %r' % (i, row, got))
        ok = False
        break
if ok and len(rows) > len(expected):
    print('extra rows: %r' % rows[len(expected):])
    ok = False
if ok:
    print('OK')
for line in out:
    print(line)
)";

bool HaveMakers(std::string &missing) {
  for (const char *tool : {"ffmpeg", "flac", "convert"})
    if (!testutil::HaveTool(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing.empty();
}

// Real files, made by the programs that write these formats.
bool MakeFolder(const std::string &folder) {
  const std::string q = Quote(folder);
  const std::string script =
      "cd " + q + " && ffmpeg -hide_banner -loglevel error -f lavfi -i sine=frequency=440:duration=1 " +
      "-metadata artist='Ärtist & Co' -metadata title=\"$(printf 'Ring\\001Bell')\" -c:a libmp3lame -b:a 64k " +
      Quote(kMP3) + " && ffmpeg -hide_banner -loglevel error -f lavfi -i sine=frequency=330:duration=1 -ac 1 " +
      "-ar 22050 t.wav && flac -s --tag='ARTIST=Flåc Artist' --tag='TITLE=<b>Bold</b>' -o " + Quote(kFLAC) +
      " t.wav 2>/dev/null && rm t.wav && convert -size 40x30 xc:red " + Quote(kPNG) +
      " && convert -size 24x16 xc:blue " + Quote(kJPG) + " && printf 'one\\r\\ntwo\\r\\n' > " + Quote(kText) +
      " && echo made";
  if (testutil::RunCommand(script).find("made") == std::string::npos) return false;
  QPdfWriter pdf(QString::fromStdString(folder + "/" + kPDF));
  pdf.setTitle("A PDF title");
  pdf.setPageSize(QPageSize(QPageSize::A6));
  QPainter painter(&pdf);
  painter.drawText(100, 100, "Hello");
  return painter.end();
}

class MainRoad : public testutil::TMainWindowTest {
protected:
  void SetUp() override {
    UseFreshConfigFolder("road_config_");
    out_ = testutil::TestFolder("road_out_");
    SetSaveFileDialogProvider([this](const TSaveFileDialogRequest &request) {
      return linkTarget_.empty() ? out_ + "list." + request.DefaultSuffix : linkTarget_;
    });
  }
  void TearDown() override {
    SetSaveFileDialogProvider({});
    TMainWindowTest::TearDown();
  }
  std::string out_, linkTarget_;
};

// The window on the folder as the command line gives it, with the artist,
// title, MD5 and width columns switched on and everything read (bounded
// wait); null when the list or the readers do not get there.
std::unique_ptr<Tprog> StartOnFolder(const std::string &folder) {
  auto prog = std::make_unique<Tprog>(QStringList{QString::fromStdString(folder)});
  TFileListCore &core = prog->lv_files->Core();
  EXPECT_EQ(core.ItemCount(), 6);
  bool done = false;
  TNotifyEvent previous = core.OnReadingOutDone;
  core.OnReadingOutDone = [&done, previous](TFileListCore &list) {
    previous(list);
    done = true;
  };
  // Through the column options, as the user switches them on.
  for (TFileListViewColumnType type : {flvColAudioArtist, flvColAudioTitle, flvColCheckSumMD5, flvColImageWidth})
    for (const TColumnTabDef &tab : ColumnTabs())
      if (!tab.IsSection && tab.Type == type)
        if (auto *box = qobject_cast<QAbstractButton *>(prog->SC->Tab(tab.Tab)->HeaderControl))
          if (!box->isChecked()) box->click();
  QElapsedTimer clock;
  clock.start();
  while (!(done && core.IsReadingOutDone()) && clock.elapsed() < 60000) QTest::qWait(20);
  core.OnReadingOutDone = previous;
  EXPECT_TRUE(done);
  if (!done || core.ItemCount() != 6) return nullptr;
  prog->CreatePreview();
  QApplication::processEvents();
  return prog;
}

} // namespace

TEST_F(MainRoad, FolderOnTheCommandLineWrittenInEveryFormatAndReadBack) {
  std::string missing;
  if (!HaveMakers(missing)) OMBRIX_ORACLE_MISSING(missing + " not installed");
  const std::string folder = testutil::FreshFolder("road_in_" + std::string("files"));
  ASSERT_TRUE(MakeFolder(folder));

  auto prog = StartOnFolder(folder);
  ASSERT_TRUE(prog);
  TFileListCore &core = prog->lv_files->Core();
  const TFileListCoreExportSource source(core);
  TStrArray2D table;
  GetExportTable(source, table, true, false, false, false);
  ASSERT_EQ(table.size(), 7u);
  // The metadata really was read: tags, checksum and picture width.
  auto column = [&](const std::string &caption) {
    const auto at = std::find(table[0].begin(), table[0].end(), caption);
    EXPECT_NE(at, table[0].end()) << caption;
    return size_t(at - table[0].begin());
  };
  const size_t name = column("Name"), artist = column("Artist"), title = column("Title"), md5 = column("MD5"),
               width = column("Width");
  ASSERT_LT(std::max({name, artist, title, md5, width}), table[0].size());
  std::map<std::string, TStrArray> byName;
  for (const TStrArray &row : table) byName[row[name]] = row;
  ASSERT_EQ(byName.size(), 7u);
  EXPECT_EQ(byName.at(kMP3)[artist], "Ärtist & Co");
  EXPECT_EQ(byName.at(kMP3)[title], kMP3Title);
  EXPECT_EQ(byName.at(kFLAC)[title], "<b>Bold</b>");
  EXPECT_EQ(byName.at(kPNG)[width], "40");
  EXPECT_EQ(byName.at(kJPG)[width], "24");
  for (const std::string &file : {kMP3, kFLAC, kPNG, kJPG, kText, kPDF}) {
    QFile bytes(QString::fromStdString(folder + "/" + file));
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(byName.at(file)[md5],
              QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Md5).toHex().toUpper().toStdString());
  }

  // Every format through the button, the dialog answering a path.
  TFileListViewExportFormatInfo &info = core.ExportFormatInfo();
  info.FreezeColumnHeaders = true;
  prog->cb_openfileaftercreation->setChecked(false);
  prog->CreatePrinter = [this] {
    auto printer = std::make_unique<QPrinter>();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(out_ + "list.pdf"));
    return printer;
  };
  prog->ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
  auto saveAs = [&](const std::string &strId) {
    prog->cb_storageformat->SetSelectedStrId(strId);
    prog->cb_storageformatSelectionChange();
    QApplication::processEvents();
    QTest::mouseClick(prog->bt_save, Qt::LeftButton);
  };
  for (const auto &item : prog->cb_storageformat->Items()) saveAs(item.StrId);
  // Once more as XLSX with file links.
  info.LinkSpreadsheet = true;
  linkTarget_ = out_ + "links.xlsx";
  saveAs("xlsx");
  linkTarget_.clear();

  const std::string grid = out_ + "expected.grid";
  testutil::WriteBytes(grid, outtest::GridFile(table));
  auto oracle = [&](const std::string &mode, const std::string &file) {
    return outtest::RunPython(out_, std::string(outtest::kGridReader) + kOracle,
                              mode + " " + Quote(grid) + " " + Quote(file) + " " + Quote(info.CSVSeparator));
  };

  // TXT: the writer's bytes, UTF-8 without a byte order mark.
  std::string txt;
  GetListAsTXT(source, txt);
  EXPECT_EQ(ReadBytes(out_ + "list.txt"), txt);
  EXPECT_NE(txt.find(kJPG), std::string::npos);
  EXPECT_NE(txt.rfind("\xEF\xBB\xBF", 0), 0u);

  const bool python = outtest::HavePythonModule("html5lib") && outtest::HavePythonModule("openpyxl");
  if (python) {
    EXPECT_EQ(oracle("csv", out_ + "list.csv"), "OK\n");
    EXPECT_EQ(oracle("html", out_ + "list.html"), "OK\n");
    EXPECT_EQ(oracle("xlsx", out_ + "list.xlsx"), "OK\nfreeze A2\n");
    const std::string links = oracle("xlsx", out_ + "links.xlsx");
    EXPECT_EQ(links.rfind("OK\nfreeze A2\n", 0), 0u) << links;
    for (const std::string &file : {kMP3, kFLAC, kPNG, kJPG, kText, kPDF})
      EXPECT_NE(links.find("link " + file + " -> file://" + folder + "/" + file + "\n"), std::string::npos)
          << file << "\n" << links;
  }
  if (outtest::HaveOffice()) {
    const std::string ods = outtest::OfficeToCSV(out_, out_ + "list.ods");
    testutil::WriteBytes(out_ + "ods.csv", ods);
    if (python) {
      EXPECT_EQ(oracle("office", out_ + "ods.csv"), "OK\n");
    }
    // The DIF file is UTF-8; LibreOffice is told so (76).
    const std::string dif = outtest::OfficeToCSV(out_, out_ + "list.dif", "DIF:76");
    testutil::WriteBytes(out_ + "dif.csv", dif);
    if (python) {
      EXPECT_EQ(oracle("officedif", out_ + "dif.csv"), "OK\n");
    }
  }
  if (testutil::HaveTool("identify")) {
    std::unique_ptr<TImageAndPrintObj> picture = CreateListImage(source, limImage);
    ASSERT_TRUE(picture);
    const QImage image = picture->GetBitmap();
    const std::string size = std::to_string(image.width()) + " " + std::to_string(image.height());
    for (const auto &[ext, format] : {std::pair{"png", "PNG"}, {"jpg", "JPEG"}, {"bmp", "BMP3"}})
      EXPECT_EQ(testutil::RunCommand("identify -format '%m %w %h' " + Quote(out_ + "list." + ext)),
                std::string(format) + " " + size)
          << ext;
  }
  if (testutil::HaveTool("pdftotext")) {
    const std::string printed = testutil::RunCommand("pdftotext -layout " + Quote(out_ + "list.pdf") + " -");
    for (const std::string &file : {kMP3, kFLAC, kPNG, kJPG, kText, kPDF})
      EXPECT_NE(printed.find(file), std::string::npos) << file << "\n" << printed;
    EXPECT_NE(printed.find("6 Files"), std::string::npos) << printed;
  }

  // What is missing here skips, with the message (after the checks above).
  if (!python) OMBRIX_ORACLE_MISSING("python3-html5lib or python3-openpyxl not installed");
  if (!outtest::HaveOffice()) OMBRIX_ORACLE_MISSING("soffice (libreoffice-calc-nogui) not installed");
  if (!testutil::HaveTool("identify") || !testutil::HaveTool("pdftotext"))
    OMBRIX_ORACLE_MISSING("identify (imagemagick) or pdftotext (poppler-utils) not installed");
}

TEST_F(MainRoad, MainRoadScreenshotsOfTheListAndThePreviews) {
  std::string missing;
  if (!HaveMakers(missing)) OMBRIX_ORACLE_MISSING(missing + " not installed");
  const std::string folder = testutil::FreshFolder("road_in_shots");
  ASSERT_TRUE(MakeFolder(folder));
  auto prog = StartOnFolder(folder);
  ASSERT_TRUE(prog);
  testutil::SaveScreenshot(*prog, "main_road_txt");
  for (const char *strId : {"xlsx", "png"}) {
    prog->cb_storageformat->SetSelectedStrId(strId);
    prog->cb_storageformatSelectionChange();
    QApplication::processEvents();
    testutil::SaveScreenshot(*prog, std::string("main_road_") + strId);
  }
}
