// The main road on the real main window: a folder of real files on the
// command line, metadata read in the background, the list written in every
// storage format, and each file read back by a program that knows the format.
#include "app/OBLSaveDialog.h"
#include "app/Prog.h"
#include "app/ProgColumnTables.h"
#include "app/ProgObj.h"
#include "controls/OBLDialogs.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListModel.h"
#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"
#include "output/OBLFileListExport.h"
#include "output/export_table_rows.h"
#include "output/OBLFileListExportGroups.h"
#include "output/OBLFileListExportSource.h"
#include "output/OBLFileListExportText.h"
#include "output/OBLFileListImage.h"
#include "output/output_test_util.h"
#include "main_window_test.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "test_util.h"
#include "texts/SprResGlobal.h"
#include "texts/SprResProgram.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextOption>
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
    # A cell a spreadsheet would take for a formula carries an apostrophe.
    expected = [["'" + c if re.match(r'[=+\-@\t\r]', c) and not re.fullmatch(r'[+-][0-9., ]*[0-9][0-9., ]*', c)
                 else c for c in row] for row in expected]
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
  // Nothing opened after a save; printing goes to list.pdf, the dialog confirmed.
  void PrepareSaving(Tprog &prog) {
    prog.cb_openfileaftercreation->setChecked(false);
    prog.CreatePrinter = [this] {
      auto printer = std::make_unique<QPrinter>();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(out_ + "list.pdf"));
      return printer;
    };
    prog.ExecPrintDialog = [](QPrinter &, const QString &) { return true; };
  }
  // The format chosen in the combo, then the Save button.
  static void SaveAs(Tprog &prog, const std::string &strId) {
    testutil::PickComboEntry(prog.cb_storageformat, prog.cb_storageformat->IndexOfStrId(strId));
    QApplication::processEvents();
    QTest::mouseClick(prog.bt_save, Qt::LeftButton);
  }
  std::string out_, linkTarget_;
};

// The window on the folder as the command line gives it, with the columns
// switched on (artist, title, MD5 and width unless told) and everything read
// (bounded wait); null when the list or the readers do not get there.
std::unique_ptr<Tprog> StartOnFolder(const std::string &folder, int32_t entries = 6,
                                     std::initializer_list<TFileListViewColumnType> columns = {
                                         flvColAudioArtist, flvColAudioTitle, flvColCheckSumMD5, flvColImageWidth}) {
  auto prog = std::make_unique<Tprog>(QStringList{QString::fromStdString(folder)});
  TFileListCore &core = prog->lv_files->Core();
  EXPECT_EQ(core.ItemCount(), entries);
  bool done = false;
  TNotifyEvent previous = core.OnReadingOutDone;
  core.OnReadingOutDone = [&done, previous](TFileListCore &list) {
    previous(list);
    done = true;
  };
  // Through the column options, as the user switches them on.
  for (TFileListViewColumnType type : columns)
    for (const TColumnTabDef &tab : ColumnTabs())
      if (!tab.IsSection && tab.Type == type)
        if (auto *box = qobject_cast<QAbstractButton *>(prog->SC->Tab(tab.Tab)->HeaderControl))
          if (!box->isChecked()) box->click();
  QElapsedTimer clock;
  clock.start();
  while (!(done && core.IsReadingOutDone()) && clock.elapsed() < 60000) QTest::qWait(20);
  core.OnReadingOutDone = previous;
  EXPECT_TRUE(done);
  if (!done || core.ItemCount() != entries) return nullptr;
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
  table = outtest::ExportTableRows(source, true, false, false, false);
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
  PrepareSaving(*prog);
  auto saveAs = [&](const std::string &strId) { SaveAs(*prog, strId); };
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
    testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId(strId));
    QApplication::processEvents();
    testutil::SaveScreenshot(*prog, std::string("main_road_") + strId);
  }
}

namespace {

// Names a spreadsheet would take for formulas, a name that is no UTF-8, names
// with a line break, a tab, a line and a paragraph separator, C1 controls and
// a right-to-left override, an Arabic name, and two audio formats the list
// hands to the audio reader only by their extension.
const char *const kHostileNames[] = {"=1+1", "+SUM(A1)", "-2+3", "@x", "bad\xFF\xFEname.txt", "line\nbreak.txt",
                                     "tab\tname.txt", "\xE2\x80\xAETXT.exe", "ls\xE2\x80\xA8sep.txt",
                                     "ps\xE2\x80\xA9sep.txt", "nel\xC2\x85name.txt", "csi\xC2\x9B" "31m.txt",
                                     "\xD9\x85\xD9\x84\xD9\x81 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A.txt"};
const std::string kOGA = "tone.oga";
const std::string kMP2 = "tone.mp2";

bool MakeHostileFolder(const std::string &folder) {
  for (const char *name : kHostileNames) WriteFile(folder + "/" + name, "x");
  const std::string script =
      "cd " + Quote(folder) + " && ffmpeg -hide_banner -loglevel error -f lavfi -i sine=frequency=330:duration=1 " +
      "-ac 1 -ar 22050 t.wav && flac -s --ogg --tag='ARTIST=Oga Ärtist' --tag='TITLE=Oga Title' -o " + Quote(kOGA) +
      " t.wav 2>/dev/null && rm t.wav && ffmpeg -hide_banner -loglevel error -f lavfi " +
      "-i sine=frequency=440:duration=2 -c:a mp2 -b:a 64k " + Quote(kMP2) + " && mid3v2 -a 'Mp2 Ärtist' -t " +
      "'Mp2 Title' " + Quote(kMP2) + " && echo made";
  return testutil::RunCommand(script).find("made") != std::string::npos;
}

// Every output of the folder read back by its consumer. The names as each
// consumer must show them follow from the bytes on disk: invalid bytes read
// as U+FFFD; in TXT, HTML, in the previews and on the printed page a control
// character (C0 or C1) and a line or paragraph separator is a blank and a
// bidirectional control U+FFFD, each entry is one line (str.splitlines) and
// no isolation mark is written; DIF writes a line break as a blank; CSV keeps
// every name, the path list every name without CR or LF; a CSV cell that a
// spreadsheet would take for a formula starts with an apostrophe. Prints
// "OK <mode>" or the fault.
const char *kHostileOracle = R"(
import csv, io, os, re, subprocess, sys, warnings
warnings.simplefilter('ignore')
mode, folder, path = sys.argv[1:4]
names = [n.decode('utf-8', 'replace') for n in os.listdir(folder.encode())]
def formula(c):
    return re.match(r'[=+\-@\t\r]', c) is not None and re.fullmatch(r'[+-][0-9., ]*[0-9][0-9., ]*', c) is None
def shown(n):
    return re.sub('[\u202a-\u202e\u2066-\u2069]', '\ufffd', re.sub('[\x00-\x1f\x7f-\x9f\u2028\u2029]', ' ', n))
faults = []
def same(got, want, what):
    if sorted(got) != sorted(want):
        faults.append('%s: got %r want %r' % (what, sorted(got), sorted(want)))
def name_cells(rows):
    head = [r for r in rows if 'Name' in r][0]
    col = head.index('Name')
    return [r[col] for r in rows[rows.index(head) + 1:] if len(r) > col and r[col]]
if mode == 'csv':
    rows = list(csv.reader(io.StringIO(open(path, encoding='utf-8', newline='').read())))
    same(name_cells(rows), ["'" + n if formula(n) else n for n in names], 'csv')
elif mode == 'calc-csv':
    # LibreOffice's CSV import shows the formula names as text, apostrophe included.
    rows = list(csv.reader(io.StringIO(open(path, encoding='utf-8', newline='').read())))
    same(name_cells(rows), ["'" + n if formula(n) else n for n in names], 'calc csv')
elif mode == 'calc':
    rows = list(csv.reader(io.StringIO(open(path, encoding='utf-8', newline='').read())))
    same(name_cells(rows), names, mode)
elif mode == 'calc-dif':
    # DIF keeps a value to its line: a line break is written as a blank.
    rows = list(csv.reader(io.StringIO(open(path, encoding='utf-8', newline='').read())))
    same(name_cells(rows), [re.sub('\r\n|[\r\n]', ' ', n) for n in names], mode)
elif mode == 'html':
    import html5lib
    doc = html5lib.parse(open(path, 'rb').read(), namespaceHTMLElements=False)
    if list(doc.iter('script')):
        faults.append('script element')
    rows = [[''.join(c.itertext()) for c in tr if c.tag in ('td', 'th')] for tr in doc.iter('tr')]
    same(name_cells(rows), [shown(n) for n in names], 'html')
elif mode == 'xlsx':
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    rows = [[c for c in r] for r in sheet.iter_rows()]
    col = [c.value for c in rows[0]].index('Name')
    cells = [r[col] for r in rows[1:] if r[col].value]
    same([c.value for c in cells], names, 'xlsx')
    for c in cells:
        if c.data_type != 's':
            faults.append('xlsx cell %r of type %s' % (c.value, c.data_type))
elif mode in ('txt', 'preview'):
    text = open(path, encoding='utf-8', newline='').read()
    lines = text.splitlines()
    parts = text.split('\r\n' if mode == 'txt' else '\n')
    if parts and not parts[-1]:
        parts.pop()
    if len(lines) != len(parts):
        faults.append('%d lines for splitlines' % len(lines))
    marks = '\u2066-\u2069' if mode == 'txt' else ''
    for line in lines:
        if re.search('[\x00-\x1f\x7f-\x9f\u2028\u2029\u202a-\u202e' + marks + ']', line):
            faults.append('control character in line %r' % line)
    seen = [re.sub('[\u2066-\u2069]', '', l) for l in lines]
    for n in names:
        hits = [l for l in seen if shown(n) in l]
        if len(hits) != 1:
            faults.append('%r on %d lines' % (shown(n), len(hits)))
elif mode == 'paths':
    lines = open(path, 'rb').read().decode('utf-8', 'replace').split('\r\n')
    # One path per CR LF-ended line: only a name with CR LF is left out.
    same([l for l in lines if l], [os.path.join(folder, n) for n in names if '\r\n' not in n], 'paths')
elif mode == 'pdf':
    text = subprocess.run(['pdftotext', '-layout', path, '-'], capture_output=True, text=True).stdout
    # pdftotext gives right-to-left text in presentation forms and visual
    # runs: such a name counts as printed when its words share a line.
    import unicodedata
    plain_lines = unicodedata.normalize('NFKC', re.sub('[\u202a-\u202e]', '', text)).split('\n')
    def on_one_line(s):
        words = [w for w in re.split('[ .]', s) if w]
        return any(all(w in l for w in words) for l in plain_lines)
    for n in names:
        s = shown(n)
        if s not in text and not (re.search('[\u0590-\u08ff]', s) and on_one_line(s)):
            faults.append('%r not printed' % s)
print('OK ' + mode if not faults else '\n'.join(faults))
)";

} // namespace

// The list, the TXT and the CSV preview with the hostile names, left to right
// and right to left: one line per entry, names and paths as typed.
TEST_F(MainRoad, HostileNamesScreenshotsOfTheListAndThePreviewsBothWaysRound) {
  const std::string folder = testutil::FreshFolder("road_in_hostile_shots");
  for (const char *name : kHostileNames) WriteFile(folder + "/" + name, "x");
  WriteFile(folder + "/-rf.txt", "x");
  auto prog = StartOnFolder(folder, static_cast<int32_t>(std::size(kHostileNames)) + 1, {flvColCheckSumMD5});
  ASSERT_TRUE(prog);
  prog->resize(1200, 640);
  const int oneLine = prog->lv_files->RowHeight();
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    prog->setLayoutDirection(direction);
    const std::string way = direction == Qt::LeftToRight ? "ltr" : "rtl";
    for (const char *strId : {"txt", "csv"}) {
      testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId(strId));
      QApplication::processEvents();
      EXPECT_EQ(prog->memo_preview->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
      testutil::SaveScreenshot(*prog, "main_road_hostile_" + std::string(strId) + "_" + way);
    }
    EXPECT_EQ(prog->lv_files->RowHeight(), oneLine);
  }
}

TEST_F(MainRoad, HostileNamesAndOddAudioFilesReadBackAsTheirConsumersShowThem) {
  std::string missing;
  if (!HaveMakers(missing)) OMBRIX_ORACLE_MISSING(missing + " not installed");
  OMBRIX_REQUIRE_TOOL("mid3v2");
  const std::string folder = testutil::FreshFolder("road_in_hostile");
  ASSERT_TRUE(MakeHostileFolder(folder));
  const int32_t entries = static_cast<int32_t>(std::size(kHostileNames)) + 2;
  auto prog = StartOnFolder(folder, entries, {flvColAudioArtist, flvColAudioTitle, flvColAudioDuration});
  ASSERT_TRUE(prog);
  TFileListCore &core = prog->lv_files->Core();
  const TFileListCoreExportSource source(core);

  // The two audio files as ffprobe reads them.
  for (const std::string &file : {kOGA, kMP2}) {
    SCOPED_TRACE(file);
    const std::string probe = testutil::RunCommand(
        "ffprobe -v error -show_entries format=duration:format_tags=artist,title:stream_tags=artist,title "
        "-of default=nw=1:nk=0 " + Quote(folder + "/" + file));
    const TFileListViewAudioInfo *audio = nullptr;
    for (int32_t i = 0; i < core.ItemCount(); ++i)
      if (core.Item(i).FileName() == file) audio = source.AudioInfo(core.Item(i).AudioInfoIndex);
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(probe.find("=" + audio->Artist + "\n"), std::string::npos) << probe;
    EXPECT_NE(probe.find("=" + audio->Title + "\n"), std::string::npos) << probe;
    EXPECT_FALSE(audio->Artist.empty());
    const size_t at = probe.find("duration=");
    ASSERT_NE(at, std::string::npos) << probe;
    EXPECT_NEAR(audio->Duration, testutil::ToolNumber(probe.substr(at + 9)), 0.05);
  }

  // The list shows each name on one line with its end where it really is.
  const TFileListModel &model = prog->lv_files->FileListModel();
  std::vector<std::string> shownInList;
  for (int row = 0; row < model.rowCount(); ++row)
    shownInList.push_back(model.data(model.index(row, 0), Qt::DisplayRole).toString().toStdString());
  for (const char *expected : {"line break.txt", "tab name.txt", "\xEF\xBF\xBDTXT.exe", "bad\xEF\xBF\xBD\xEF\xBF\xBDname.txt",
                               "ls sep.txt", "ps sep.txt", "nel name.txt", "csi 31m.txt"})
    EXPECT_NE(std::find(shownInList.begin(), shownInList.end(), expected), shownInList.end()) << expected;

  // The TXT and CSV previews hold one line per entry, as the TXT file does.
  auto oracle = [&](const std::string &mode, const std::string &file) {
    return outtest::RunPython(out_, kHostileOracle, mode + " " + Quote(folder) + " " + Quote(file));
  };
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("txt"));
  QApplication::processEvents();
  std::string txt;
  GetListAsTXT(source, txt);
  EXPECT_EQ(prog->memo_preview->toPlainText().count('\n'), static_cast<qsizetype>(std::count(txt.begin(), txt.end(), '\n')));
  testutil::WriteBytes(out_ + "txt-preview.txt", prog->memo_preview->toPlainText().toStdString());
  EXPECT_EQ(oracle("preview", out_ + "txt-preview.txt"), "OK preview\n");
  testutil::SaveScreenshot(*prog, "main_road_hostile_txt");
  testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId("csv"));
  QApplication::processEvents();
  const QString csvPreview = prog->memo_preview->toPlainText();
  EXPECT_EQ(csvPreview.count('\n'), core.ItemCount() + 1); // the caption line and one line per entry
  testutil::WriteBytes(out_ + "csv-preview.txt", csvPreview.toStdString());
  EXPECT_EQ(oracle("preview", out_ + "csv-preview.txt"), "OK preview\n");
  // A copy from the preview holds what it shows, without the painting's marks.
  prog->memo_preview->selectAll();
  prog->memo_preview->CopyToClipboard();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_FALSE(copied.contains(QRegularExpression(QStringLiteral("[\u2066-\u2069]"))));
  EXPECT_TRUE(copied.contains(QString::fromUtf8("\xEF\xBF\xBDTXT.exe")));
  for (const char *strId : {"xlsx", "png"}) {
    testutil::PickComboEntry(prog->cb_storageformat, prog->cb_storageformat->IndexOfStrId(strId));
    QApplication::processEvents();
    testutil::SaveScreenshot(*prog, std::string("main_road_hostile_") + strId);
  }

  // A style value that tries to leave the style sheet.
  TFileListViewExportFormatInfo &info = core.ExportFormatInfo();
  info.HTMLStyle = hsStyleSheet;
  info.HTMLFontName = "x</style><script>alert(1)</script>";
  info.HTMLFontSize = "12px}</style><script>alert(2)</script>";
  info.HTMLLineHeight = "1;}</style><script>alert(3)</script>";
  PrepareSaving(*prog);
  for (const auto &item : prog->cb_storageformat->Items()) SaveAs(*prog, item.StrId);
  EXPECT_EQ(ReadBytes(out_ + "list.txt"), txt);
  EXPECT_EQ(oracle("txt", out_ + "list.txt"), "OK txt\n");
  EXPECT_EQ(oracle("csv", out_ + "list.csv"), "OK csv\n");
  ASSERT_TRUE(core.ExportFileList(out_ + "list.filelist"));
  EXPECT_EQ(oracle("paths", out_ + "list.filelist"), "OK paths\n");
  const bool python = outtest::HavePythonModule("html5lib") && outtest::HavePythonModule("openpyxl");
  if (python) {
    EXPECT_EQ(oracle("html", out_ + "list.html"), "OK html\n");
    EXPECT_EQ(oracle("xlsx", out_ + "list.xlsx"), "OK xlsx\n");
  }
  if (outtest::HaveOffice()) {
    testutil::WriteBytes(out_ + "calc-csv.csv", outtest::OfficeToCSV(out_, out_ + "list.csv", "CSV:44,34,76,1"));
    EXPECT_EQ(oracle("calc-csv", out_ + "calc-csv.csv"), "OK calc-csv\n");
    testutil::WriteBytes(out_ + "ods.csv", outtest::OfficeToCSV(out_, out_ + "list.ods"));
    EXPECT_EQ(oracle("calc", out_ + "ods.csv"), "OK calc\n");
    testutil::WriteBytes(out_ + "dif.csv", outtest::OfficeToCSV(out_, out_ + "list.dif", "DIF:76"));
    EXPECT_EQ(oracle("calc-dif", out_ + "dif.csv"), "OK calc-dif\n");
  }
  if (testutil::HaveTool("pdftotext")) {
    EXPECT_EQ(oracle("pdf", out_ + "list.pdf"), "OK pdf\n");
  }

  if (!python) OMBRIX_ORACLE_MISSING("python3-html5lib or python3-openpyxl not installed");
  if (!outtest::HaveOffice()) OMBRIX_ORACLE_MISSING("soffice (libreoffice-calc-nogui) not installed");
  if (!testutil::HaveTool("pdftotext")) OMBRIX_ORACLE_MISSING("pdftotext (poppler-utils) not installed");
}

namespace {

// Reads a CSV or XLSX list back and prints, per file name, its size and
// modified-date cells as "name|size|date" (an empty cell as "").
const char *kUnknownDetailsOracle = R"(
import csv, io, sys, warnings
warnings.simplefilter('ignore')
mode, path, separator = sys.argv[1:4]
if mode == 'csv':
    rows = list(csv.reader(io.StringIO(open(path, encoding='utf-8', newline='').read()), delimiter=separator))
else:
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    rows = [['' if c is None else str(c) for c in row] for row in sheet.iter_rows(values_only=True)]
head = rows[0]
name, size, date = head.index('Name'), head.index('Size'), head.index('Modified')
for row in sorted(rows[1:]):
    print('%s|%s|%s' % (row[name], row[size], row[date]))
)";

} // namespace

// A dropped folder holding a folder that can be listed but not entered (mode
// 0644), walked as user nobody: its two files keep their names, but their
// size and dates are unknown. They were shown and written as "0 Byte" of
// 30.12.1899 and summed as 0 bytes; now their cells are empty in the list,
// CSV and XLSX, the total leaves them out, and the notice counts them and
// says why.
TEST_F(MainRoad, UnknownDetailsAreEmptyInTheListAndEveryOutputScreenshot) {
  const testutil::TNobodyFolder scratch("road_unknown");
  const std::string folder = scratch.Path() + "/";
  WriteFile(folder + "open.txt", "123456");
  WriteFile(folder + "locked/a.txt", "abcdef");
  WriteFile(folder + "locked/b.txt", "abcdef");
  ASSERT_EQ(::chmod((folder + "locked").c_str(), 0644), 0);

  auto prog = std::make_unique<Tprog>(QStringList{});
  TFileListCore &core = prog->lv_files->Core();
  for (const TColumnTabDef &tab : ColumnTabs())
    if (!tab.IsSection && tab.Type == flvColDateModified)
      if (auto *box = qobject_cast<QAbstractButton *>(prog->SC->Tab(tab.Tab)->HeaderControl))
        if (!box->isChecked()) box->click();
  testutil::TRecordingDialogs dialogs;
  {
    TScopedDialogProvider scoped(dialogs);
    const testutil::TFileAccessAsNobody nobody;
    ASSERT_TRUE(nobody.Active());
    prog->AddDroppedPaths({scratch.Path()});
  }
  ASSERT_EQ(core.ItemCount(), 3);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Caption, "Warning");
  const std::string &notice = dialogs.Messages[0].Text;
  const std::string head = "Files listed without their details (size, dates, attributes), because access to them "
                           "was denied (their folder can be listed but not entered): 2\r\nThe first of them:\r\n"
                           "\xE2\x81\xA8" + folder + "locked/";
  EXPECT_EQ(notice.rfind(head, 0), 0u) << notice;

  // The list as the view shows it.
  QAbstractItemModel &model = *prog->lv_files->model();
  int size = -1, date = -1;
  for (int c = 0; c < model.columnCount(); ++c) {
    const QString caption = model.headerData(c, Qt::Horizontal).toString();
    if (caption == "Size") size = c;
    if (caption == "Modified") date = c;
  }
  ASSERT_GE(size, 0);
  ASSERT_GE(date, 0);
  std::map<std::string, std::pair<std::string, std::string>> shown;
  for (int r = 0; r < model.rowCount(); ++r)
    shown[model.data(model.index(r, 0)).toString().toStdString()] = {
        model.data(model.index(r, size)).toString().toStdString(),
        model.data(model.index(r, date)).toString().toStdString()};
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown["a.txt"], std::make_pair(std::string(), std::string()));
  EXPECT_EQ(shown["b.txt"], std::make_pair(std::string(), std::string()));
  EXPECT_EQ(shown["open.txt"].first.rfind("6 ", 0), 0u) << shown["open.txt"].first;
  EXPECT_FALSE(shown["open.txt"].second.empty());
  EXPECT_EQ(shown["open.txt"].second.find("1899"), std::string::npos);
  prog->show();
  testutil::SaveScreenshot(*prog, "main_road_unknown_details");

  // The total counts three files and the six bytes that are known.
  const TFileListCoreExportSource source(core);
  const std::string summary = GetExportSummary(source);
  EXPECT_NE(summary.find("3 Files"), std::string::npos) << summary;
  EXPECT_EQ(GetTotalSize(source), 6) << summary;

  PrepareSaving(*prog);
  SaveAs(*prog, "csv");
  SaveAs(*prog, "xlsx");
  if (!outtest::HavePythonModule("openpyxl")) OMBRIX_ORACLE_MISSING("python3-openpyxl not installed");
  const std::string separator = core.ExportFormatInfo().CSVSeparator;
  for (const char *mode : {"csv", "xlsx"}) {
    const std::string read = outtest::RunPython(out_, kUnknownDetailsOracle,
                                                std::string(mode) + " " + Quote(out_ + "list." + mode) + " " +
                                                    Quote(separator));
    const size_t open = read.find("open.txt|");
    ASSERT_NE(open, std::string::npos) << mode << "\n" << read;
    EXPECT_EQ(read.substr(0, open), "a.txt||\nb.txt||\n") << mode << "\n" << read;
    EXPECT_EQ(read.find("1899"), std::string::npos) << mode << "\n" << read;
    EXPECT_EQ(read.find("open.txt||"), std::string::npos) << mode << "\n" << read;
  }
}
