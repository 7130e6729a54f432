#pragma once
// Outside readers for the writer tests: Python modules, LibreOffice, xmllint.
#include "test_util.h"

#include "base/OBLBasicTypes.h"

#include <string>

namespace outtest {

// Skips the test when the check fails, or fails it under CI, where the
// install script must have provided the tool.
#define OUTPUT_REQUIRE(available, what)                                                                     \
  do {                                                                                                      \
    if (!(available)) OMBRIX_ORACLE_MISSING(what << " not installed");                                     \
  } while (0)

using testutil::HavePythonModule;

inline std::string Quote(const std::string &text) { return testutil::ShellQuote(text); }

// Runs a Python script (written to the folder) with the arguments; gives what
// it prints, stderr included.
inline std::string RunPython(const std::string &folder, const std::string &script, const std::string &args) {
  const std::string path = folder + "oracle.py";
  testutil::WriteBytes(path, script);
  return testutil::RunCommand(testutil::kPython + " " + Quote(path) + " " + args + " 2>&1");
}

// LibreOffice's own conversion of a file to another format (the filter
// string of --convert-to, the extension of the result), in a profile folder
// of the test so that parallel runs do not share one. The time limit only
// ends a hang: on a busy machine a first start with a fresh profile takes
// minutes. Gives the path of the result.
inline std::string OfficeConvert(const std::string &folder, const std::string &file, const std::string &infilter,
                                 const std::string &target, const std::string &extension) {
  const std::string outDir = folder + extension;
  std::string command = "cd " + Quote(folder) + " && HOME=" + Quote(folder) +
                        " timeout 600 soffice -env:UserInstallation=file://" + folder +
                        "lo-profile --headless --norestore";
  if (!infilter.empty()) command += " --infilter=" + Quote(infilter);
  command += " --convert-to " + Quote(target) + " --outdir " + Quote(outDir) + " " + Quote(file) + " >/dev/null 2>&1";
  testutil::RunCommand(command);
  std::string name = file.substr(file.rfind('/') + 1);
  return outDir + "/" + name.substr(0, name.rfind('.')) + "." + extension;
}

// The conversion to CSV (UTF-8, comma, quote) as text.
inline std::string OfficeToCSV(const std::string &folder, const std::string &file, const std::string &infilter = "") {
  return testutil::ReadBytes(OfficeConvert(folder, file, infilter, "csv:Text - txt - csv (StarCalc):44,34,76,1", "csv"));
}

inline bool HaveOffice() { return testutil::HaveTool("soffice"); }

// Cells for a Python oracle: one line per row, cells as hex separated by
// blanks, an empty cell as "-"; kGridReader reads such a file back.
inline std::string Hex(const std::string &bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += "0123456789abcdef"[c >> 4];
    out += "0123456789abcdef"[c & 15];
  }
  return out;
}

inline std::string GridFile(const ombrix::TStrArray2D &grid) {
  std::string out;
  for (const ombrix::TStrArray &row : grid) {
    for (size_t i = 0; i < row.size(); ++i) out += (i ? " " : "") + (row[i].empty() ? "-" : Hex(row[i]));
    out += "\n";
  }
  return out;
}

inline const char *kGridReader = R"(
def read_grid(path, errors='strict'):
    rows = []
    for line in open(path).read().split('\n'):
        if line:
            rows.append(['' if c == '-' else bytes.fromhex(c).decode('utf-8', errors) for c in line.split(' ')])
    return rows
)";

// Reads the CSV text with Python's csv module and compares its rows with the
// grid; gives "same\n", or "differs" and the rows read. padRows fills each
// row read with empty cells up to the widest wanted row (LibreOffice's CSV
// export drops the empty cells at the end of a row).
inline std::string CSVReadsAsGrid(const std::string &folder, const std::string &csv, const ombrix::TStrArray2D &want,
                                  bool padRows = false, const std::string &delimiter = ",",
                                  const std::string &quote = "\"") {
  testutil::WriteBytes(folder + "got.csv", csv);
  testutil::WriteBytes(folder + "want.txt", GridFile(want));
  return RunPython(folder, std::string(kGridReader) + R"(
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), delimiter=sys.argv[3], quotechar=sys.argv[4]))
want = read_grid(sys.argv[2])
if sys.argv[5] == '1':
    width = max(len(r) for r in want)
    rows = [r + [''] * (width - len(r)) for r in rows]
print('same' if rows == want else 'differs %r' % rows)
)",
                   folder + "got.csv " + folder + "want.txt " + Quote(delimiter) + " " + Quote(quote) +
                       (padRows ? " 1" : " 0"));
}

} // namespace outtest
