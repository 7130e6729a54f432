// Export options of the settings window: a stand-in that declares nothing and
// copies nothing yet; applying the options rebuilds the grouping (and with it
// the preview) as the full version does at its end.
#include "app/Prog.h"

namespace ombrix {

void Tprog::DeclareExportOptions() {}

void Tprog::ApplySettingsToFileList() { RefreshGrouping(true); }

void Tprog::QPSettingsCustomInputChange() {}

} // namespace ombrix
