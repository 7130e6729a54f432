// A small program for the single-instance tests. It runs the single-instance
// step with single instance switched on (the program itself keeps several
// instances allowed), in the folder OMBRIX_INSTANCE_FOLDER with the id
// OMBRIX_INSTANCE_ID, and its own parameters as the command line.
//
// Output, one line each: "FIRST" or "SECOND" after the step; in the first
// instance "NOTIFY" for a notification and "PARAMS <batch> <hex>..." for a
// hand-over, each parameter as hex of its UTF-8 bytes; "WAITED <ms>" when the
// step waited. The first instance ends when its standard input closes.
#include "app/OBTInstanceManager.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace ombrix;

namespace {
void Say(const std::string &line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  TStrArray params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  QWidget window;
  window.setWindowTitle("instance host");
  auto step = RunSingleInstanceStep(qEnvironmentVariable("OMBRIX_INSTANCE_ID").toStdString(), &window, params,
                                    qEnvironmentVariable("OMBRIX_INSTANCE_FOLDER").toStdString(), [](int32_t ms) {
                                      Say("WAITED " + std::to_string(ms));
                                      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                    });
  if (step.OtherInstance) {
    Say("SECOND");
    return 3;
  }
  step.Manager->OnNewInstanceNotification = [] { Say("NOTIFY"); };
  step.Manager->OnNewInstanceParams = [&step](const TStrArray &received, bool batch) {
    std::string line = std::string("PARAMS ") + (batch ? "1" : "0");
    for (const std::string &p : received)
      line += " " + QByteArray::fromStdString(p).toHex().toStdString();
    Say(line);
    Say("COUNT " + std::to_string(step.Manager->InstanceCount()));
  };
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  Say(step.Manager->IsListening() ? "FIRST" : "FIRST NOT LISTENING");
  return QApplication::exec();
}
