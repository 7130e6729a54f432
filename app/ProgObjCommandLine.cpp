// The command line: settings files, files, folders, key=value options and
// switches; in batch mode the options go to the batch file list and output panel.
#include "app/ProgObj.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "filelist/core/FileListCore.h"
#include "output/SaveSettingsContainer.h"

#include <QFileInfo>

namespace ombrix {

namespace {

constexpr const char *kKeep = "<keep>";

std::string KeepRule(const std::string &value) {
  return (Trim(value).empty() || value == "keep") ? kKeep : value;
}

} // namespace

void TOBTProgObj::ProcessCommandLine(const TStrArray &parameters, bool batch) {
  // The program object's own table stays as it is.
  TKeyValueArrayObj options;
  options.AddFrom(optionTable_);
  TStrArray files, folders, others;
  for (const std::string &parameter : parameters) {
    if (HasFileExt(parameter, progFileExtSettings_)) {
      SO->LoadSettings(CommandLineSettingsPath(parameter), false);
    } else if (FolderExists(parameter)) {
      std::string folder = parameter;
      if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      folders.push_back(folder);
    } else if (QFileInfo(QString::fromStdString(parameter)).isFile()) {
      files.push_back(parameter);
    } else if (parameter == "-batch" || parameter == "-cl") {
      // batch mode was decided before
    } else if (const size_t equals = parameter.find('='); equals != std::string::npos) {
      options.SetValue(parameter.substr(0, equals), parameter.substr(equals + 1));
    } else {
      others.push_back(parameter);
    }
  }

  if (!batch) {
    // A path that names nothing goes to the list too, which tells the user
    // what it could not find instead of leaving it out in silence.
    for (const std::string &other : others)
      if (!other.empty() && other[0] != '-' && !QFileInfo::exists(QString::fromStdString(other)))
        files.push_back(other);
    if (OnOpenFiles && (!files.empty() || !folders.empty())) OnOpenFiles(files, folders);
    return;
  }

  const auto flag = [&options](const char *key) { return options.GetValue(key, "") == "1"; };
  if (BatchFileList) {
    TFileListCore &list = *BatchFileList;
    list.ShowFileSearchProgressDialog = false;
    list.ShowFileIcons = false;
    for (const std::string &file : files) list.AddFile(file, true);
    if (!folders.empty()) {
      TFileNameFilterObj &nameFilter = list.FileNameFilter();
      std::string filterText = nameFilter.FilterStr;
      if (const std::string name = Trim(options.GetValue("filter-name", "")); !name.empty()) filterText = name;
      if (const std::string ext = Trim(options.GetValue("filter-ext", "")); !ext.empty())
        list.FileExtensionFilter().AddExtensionsFromText(ext, "-", true);
      nameFilter.SetFilter(filterText, flag("filter-name-regex"), flag("filter-name-matchcase"));
      list.SearchSubDirectories = flag("search-subdirs");
      list.AddHiddenFiles = flag("filter-hiddenfiles");
      list.AddOnlyTextFiles = flag("filter-onlytextfiles");
      list.SaveBaseDir = flag("keep-subdirs");
      for (const std::string &folder : folders) list.AddFolder(folder);
    }
  }
  if (BatchOutputPanel) {
    const std::string folder = KeepRule(options.GetValue("save-folder", ""));
    const std::string name = KeepRule(options.GetValue("save-name", ""));
    const std::string ext = KeepRule(options.GetValue("save-ext", ""));
    std::string format = KeepRule(options.GetValue("save-format", ""));
    if (format == kKeep) format = ext;
    BatchOutputPanel->SetValFolder(folder);
    BatchOutputPanel->SetValName(name);
    BatchOutputPanel->SetValFormat(format);
    BatchOutputPanel->SetOptOpenFileAfterCreating(flag("openfile"));
    // Only the panel's option: nothing here touches the source files.
    BatchOutputPanel->SetOptDeleteOriginalFile(flag("delfile"));
    BatchOutputPanel->OptKeepSubDirs = flag("keep-subdirs");
    if (const std::string save = Trim(options.GetValue("save", "")); !save.empty())
      BatchOutputPanel->SetFromFileName(save);
  }
  if (OnBatchProcess && (!files.empty() || !folders.empty() || !others.empty() || options.Count() > 0))
    OnBatchProcess(files, folders, others, options);
}

} // namespace ombrix
