// A picture box under an address-space limit, as `ulimit -v` sets one (built
// without the sanitizers, whose allocator keeps what is freed: see
// tests/CMakeLists.txt): a long picture is shown, then another as large takes
// its place with room for half of one beyond what both hold. One line:
//   shown <width> <height>
#include "address_space.h"
#include "controls/ImageScrollBox.h"

#include <QApplication>
#include <QImage>

#include <sys/resource.h>

#include <cstdio>

using namespace ombrix;

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TImageScrollBox box;
  box.resize(600, 400);
  {
    // A picture of a long list, as a JPEG's preview shows it.
    QImage first(460, 17064, QImage::Format_RGB32);
    first.fill(Qt::white);
    box.SetPicture(first);
  }
  QImage second(460, 17064, QImage::Format_RGB32);
  second.fill(Qt::black);
  const size_t limit = AddressSpaceBytes() + static_cast<size_t>(second.sizeInBytes()) / 2;
  const rlimit as{limit, limit};
  if (::setrlimit(RLIMIT_AS, &as) != 0) return 3;
  box.SetPicture(second);
  std::printf("shown %d %d\n", box.PictureWidth(), box.PictureHeight());
  return 0;
}
