#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLDateTime.h"
#include "filelist/FileListView.h"
#include "filelist/core/FileListReserve.h"
#include "platform/LocaleFormatSettings.h"
#include "texts/SprResProgram.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace {

// With OMBRIX_REPORT_IDLE set, one line on standard output the first time
// the event loop is about to wait with the window shown, the list read out
// and no preview outstanding. A benchmark that starts the program on a big
// folder times the start-up by it; the line is all it changes, so the
// program measured is the program users run.
void ReportFirstIdle(ombrix::Tprog &prog) {
  if (!qEnvironmentVariableIsSet("OMBRIX_REPORT_IDLE")) return;
  QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  auto *connection = new QMetaObject::Connection;
  *connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &prog, [&prog, connection] {
    const ombrix::TFileListCore &core = prog.lv_files->Core();
    if (!prog.isVisible() || !prog.ProgramReady || prog.PreviewPending() || core.IsSearching() ||
        !core.IsReadingOutDone())
      return;
    std::printf("ombrix: idle, %d entries\n", core.ItemCount());
    std::fflush(stdout);
    QObject::disconnect(*connection);
    delete connection;
  });
}

} // namespace

int main(int argc, char **argv) {
  // Before Qt starts its threads, or each of them would hold a heap of its
  // own and a stack of the full stack limit.
  ombrix::ShareHeapWhereAddressSpaceIsLimited();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Ombrix");
  QApplication::setOrganizationName("Velmora Works");
  // Before any thread starts: the threads read these settings unlocked.
  ombrix::SetFormatSettings(ombrix::FormatSettingsFromLocale(QLocale::system()));
  ombrix::RegisterProgramTexts();
  QStringList parameters = QApplication::arguments();
  parameters.removeFirst();
  ombrix::Tprog prog(parameters);
  // A hidden start, batch mode or another running instance keep it hidden.
  if (!prog.QP->DoNotShowMainWindow) prog.show();
  ReportFirstIdle(prog);
  return QApplication::exec();
}
