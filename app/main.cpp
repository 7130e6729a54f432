#include "app/Prog.h"
#include "app/ProgObj.h"
#include "base/OBLDateTime.h"
#include "platform/LocaleFormatSettings.h"
#include "texts/SprResProgram.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv) {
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
  return QApplication::exec();
}
