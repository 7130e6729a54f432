// Export options of the settings window: a stand-in that declares nothing and
// copies nothing yet.
#include "app/Prog.h"

namespace ombrix {

void Tprog::DeclareExportOptions() {}

void Tprog::ApplyExportSettingsToFileList() {}

void Tprog::QPSettingsCustomInputChange() {}

} // namespace ombrix
