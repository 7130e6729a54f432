/*
 * Implements TOBTProgObj's creation, its property setters, the version texts, the
 * schema-declaration and registration forwarders, and the saving and restoring of window geometry.
 * The constructor creates the settings object and the info dialog object as children and routes
 * their callbacks to this object's relay methods. Most setters store the value and then copy it
 * into the settings object, skipping the copy when the value is unchanged. The variant overloads
 * of the declarations resolve a program text id first and return -1 without declaring anything
 * when that fails. Window placement reads screen sizes through ScreenSize and ScreenAreas, which a
 * per-object source or a shared static source can replace.
 */
#include "app/ProgObj.h"

#include "app/OBLInfoDialogObj.h"
#include "app/OBTInstanceManager.h"
#include "app/WindowPlacement.h"
#include "base/OBLConfig.h"
#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ombrix {

namespace {

// Digits with an optional sign; the empty text is no integer.
bool IsInteger(std::string_view text) {
  // i is the index where the digits begin: 1 after a leading "+" or "-", otherwise 0.
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  // Rejects both the empty text and a bare sign. For "-", i is 1 and the size is 1, so there is no
  // digit.
  if (i >= text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Returns an empty string when the range runs past the end, for example Part("2026", 2, 4).
// IsInteger rejects empty text, so short dates fail the format checks instead of reaching
// std::string_view::substr with an offset past the end.
std::string Part(std::string_view text, size_t from, size_t count) {
  return from + count <= text.size() ? std::string(text.substr(from, count)) : std::string();
}

// Drops leading zeros by converting through a number: "03" gives "3". Callers pass only parts that
// IsInteger already accepted.
std::string IntText(const std::string &text) { return std::to_string(std::stol(text)); }

// Year, month and day parts of "YYYY/MM/DD" (form 1) or "DD.MM.YYYY" (form 2);
// false for any other form.
bool DateParts(std::string_view date, std::string &yy, std::string &mm, std::string &dd) {
  // Form 1 is checked only at the digit positions; the separators are never compared. "2026/12/13"
  // gives yy "26", mm "12" and dd "13", so only the last two digits of the year are kept.
  if (date.size() >= 10 && IsInteger(Part(date, 2, 2)) && IsInteger(Part(date, 5, 2)) &&
      IsInteger(Part(date, 8, 2))) {
    yy = Part(date, 2, 2);
    mm = Part(date, 5, 2);
    dd = Part(date, 8, 2);
    return true;
  }
  // Form 2 has no length check and takes its two year digits from positions 8 and 9. "03.03.2022"
  // gives dd "03", mm "03" and yy "22". It is reached only when form 1 fails: for that date
  // Part(2, 2) is ".0", which is not an integer.
  if (IsInteger(Part(date, 0, 2)) && IsInteger(Part(date, 3, 2)) && IsInteger(Part(date, 8, 2))) {
    yy = Part(date, 8, 2);
    mm = Part(date, 3, 2);
    dd = Part(date, 0, 2);
    return true;
  }
  // Callers then return the date text unchanged as the version.
  return false;
}

// With no primary screen this returns QSize(), which is -1 by -1.
QSize PrimaryScreenSize() {
  if (const QScreen *screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
  return {};
}

// A function-local static shared by every program object. It stays empty until
// SetDefaultScreenSizeSource fills it, and ScreenSize and ScreenAreas check it after the object's
// own source.
std::function<QSize()> &DefaultScreenSizeSource() {
  static std::function<QSize()> source;
  return source;
}

} // namespace

// --- File list adapter ---------------------------------------------------------------------------

// --- Creation ------------------------------------------------------------------------------------

TOBTProgObj::TOBTProgObj(QObject *owner) : QObject(owner) {
  setObjectName("QP");
  // ownerForm_ is set only when the owner is a top-level widget. Otherwise it stays null, and the
  // window-size methods return at once.
  if (auto *form = qobject_cast<QWidget *>(owner); form && form->isWindow()) ownerForm_ = form;
  // SO is created as a child of this object and receives the program name. SetProgName later keeps
  // the two names equal.
  SO = new TSettingsObj(this);
  SO->ProgName = progName_;
  // Each callback captures this and forwards to the matching relay method. They must not fire
  // after this object is gone, which the destructor deals with by deleting SO first.
  SO->OnLanguageChange = [this](int32_t language) { SettingsLanguageChange(language); };
  SO->OnCodePageChange = [this](int32_t codePage, bool bom) { SettingsCodePageChange(codePage, bom); };
  SO->OnSaveSettingsChange = [this] { SettingsSaveSettingsChange(); };
  SO->OnProfilesChange = [this] { SettingsProfilesChange(); };
  SO->OnCustomControlChange = [this](int32_t id, const std::string &value, int32_t valueInt) {
    SettingsCustomControlChange(id, value, valueInt);
  };
  SO->OnLoadSettings = [this](TConfigSaver &settings) { SettingsLoad(settings); };
  SO->OnSaveSettings = [this](TConfigSaver &settings) { SettingsSave(settings); };
  SO->OnResetSettings = [this](QObject *sender) { SettingsReset(sender); };
  SO->OnButtonClick = [this](int32_t id) { SettingsButtonClick(id); };
  // The info dialog object requests its header image through FetchHeaderImage, one call per
  // language.
  Info = new TInfoDialogObj(this);
  Info->OnFetchHeaderImage = [this](int32_t language, QImage &image) { FetchHeaderImage(language, image); };
  // The publisher host macro is joined with each path at compile time, giving one software page
  // per language.
  ProgWebsiteEN = OMBRIX_PUBLISHER_HOST "/software";
  ProgWebsiteDE = OMBRIX_PUBLISHER_HOST "/de/software";
  ProgWebsiteES = OMBRIX_PUBLISHER_HOST "/es/software";
  ProgWebsiteFR = OMBRIX_PUBLISHER_HOST "/fr/logiciels";
  // Seeds the batch option table in a fixed order. Empty values mean no filter and no save target,
  // and "keep" keeps that part of the source file's location or name.
  for (const auto &[key, value] : {std::pair{"save", ""},
                                   {"save-folder", "keep"},
                                   {"save-name", "keep"},
                                   {"save-ext", "keep"},
                                   {"save-format", "keep"},
                                   {"search-subdirs", "1"},
                                   {"keep-subdirs", "0"},
                                   {"filter-ext", ""},
                                   {"filter-name", ""},
                                   {"filter-name-matchcase", "0"},
                                   {"filter-name-regex", "0"},
                                   {"filter-hiddenfiles", "0"},
                                   {"filter-onlytextfiles", "0"},
                                   {"openfile", "0"},
                                   {"delfile", "0"}})
    optionTable_.Add(key, value);
  // Every text exists before a language is chosen.
  LoadLanguage(0);
}

// SO is deleted explicitly so that this happens while this object's members are still intact,
// before QObject removes the remaining children.
TOBTProgObj::~TOBTProgObj() {
  // The settings object may still reach the adapters while it goes.
  delete SO;
  SO = nullptr;
  delete trayMenu_;
}

// --- Properties that forward -----------------------------------------------------------------------

void TOBTProgObj::SetProgName(const std::string &value) {
  // Every setter of this kind returns early on an equal value, so the settings object is updated
  // only on a real change.
  if (value == progName_) return;
  progName_ = value;
  SO->ProgName = value;
}

void TOBTProgObj::SetProgFileExtSettings(const std::string &value) {
  if (value == progFileExtSettings_) return;
  progFileExtSettings_ = value;
  // The file extension goes through a settings-object method rather than a field, so that object
  // can react to the change.
  SO->SetProgFileExtSettings(value);
}

void TOBTProgObj::SetLanguages(const TLanguageSet &value) {
  if (value == languages_) return;
  languages_ = value;
  SO->Languages = value;
}

void TOBTProgObj::SetEnableParameterTray(bool value) {
  if (value == enableParameterTray_) return;
  enableParameterTray_ = value;
  SO->EnableParameterTray = value;
}

void TOBTProgObj::SetSettingsTabCodePage(bool value) {
  if (value == settingsTabCodePage_) return;
  settingsTabCodePage_ = value;
  SO->TabCodePage = value;
}

void TOBTProgObj::SetSettingsTabLanguage(bool value) {
  if (value == settingsTabLanguage_) return;
  settingsTabLanguage_ = value;
  SO->TabLanguage = value;
}

void TOBTProgObj::SetSettingsTabSaveSettings(bool value) {
  if (value == settingsTabSaveSettings_) return;
  settingsTabSaveSettings_ = value;
  SO->TabSaveSettings = value;
}

void TOBTProgObj::SetSettingsSaveToAppDir(bool value) {
  if (value == settingsSaveToAppDir_) return;
  settingsSaveToAppDir_ = value;
  SO->SetSaveToAppDir(value);
}

void TOBTProgObj::SetSettingsAutoSaveOnExit(bool value) {
  if (value == settingsAutoSaveOnExit_) return;
  settingsAutoSaveOnExit_ = value;
  SO->SetAutoSaveOnExit(value);
}

void TOBTProgObj::SetSettingsSaveWindowSize(bool value) {
  if (value == settingsSaveWindowSize_) return;
  settingsSaveWindowSize_ = value;
  SO->SetSaveWindowSize(value);
}

void TOBTProgObj::SetSettingsSaveNoDefaultValues(bool value) {
  if (value == settingsSaveNoDefaultValues_) return;
  settingsSaveNoDefaultValues_ = value;
  SO->SaveNoDefaultValues = value;
}

void TOBTProgObj::SetSettingsLoadDefaultValueIfNoKey(bool value) {
  if (value == settingsLoadDefaultValueIfNoKey_) return;
  settingsLoadDefaultValueIfNoKey_ = value;
  SO->LoadDefaultValueIfNoKey = value;
}

void TOBTProgObj::SetFileExtensionSettings(bool value) {
  if (value == fileExtensionSettings_) return;
  fileExtensionSettings_ = value;
  SO->FileExtensionSettings = value;
}

// Has no equality check: the lines are copied every time and passed on to the info dialog object.
void TOBTProgObj::SetInfoThanks(const TStrArray &lines) {
  infoThanks_ = lines;
  Info->SetInfoThanks(infoThanks_);
}

void TOBTProgObj::SetFileExtensions(const TStrArray &lines) {
  fileExtensions_ = lines;
  SO->FileExtensions = fileExtensions_;
}

void TOBTProgObj::SetImgSplashScreenEN(const QImage &value) {
  // Compares addresses, so passing the value returned by the getter itself does no copy.
  if (&value != &imgSplashScreenEN_) imgSplashScreenEN_ = value;
}
void TOBTProgObj::SetImgSplashScreenDE(const QImage &value) {
  if (&value != &imgSplashScreenDE_) imgSplashScreenDE_ = value;
}
void TOBTProgObj::SetImgHeaderEN(const QImage &value) {
  if (&value != &imgHeaderEN_) imgHeaderEN_ = value;
}
void TOBTProgObj::SetImgHeaderDE(const QImage &value) {
  if (&value != &imgHeaderDE_) imgHeaderDE_ = value;
}

// --- Version texts -------------------------------------------------------------------------------

std::string TOBTProgObj::CompilationYearOf(std::string_view date) {
  // Texts of five characters or fewer give no year. Otherwise the first four characters are taken
  // when they are an integer, for example "2026/12/13" gives "2026". If not, the last four are
  // tried, so "13.12.2026" gives "2026".
  if (date.size() <= 5) return {};
  if (IsInteger(date.substr(0, 4))) return std::string(date.substr(0, 4));
  if (IsInteger(date.substr(date.size() - 4))) return std::string(date.substr(date.size() - 4));
  return {};
}

// Month and day lose their leading zeros: "2026/12/13" gives "26.12.13", and "2026/01/05" gives
// "26.1.5".
std::string TOBTProgObj::VersionOf(std::string_view date) {
  std::string yy, mm, dd;
  if (!DateParts(date, yy, mm, dd)) return std::string(date);
  return yy + "." + IntText(mm) + "." + IntText(dd);
}

// Keeps the two-digit parts as they are: "2026/01/05" gives "260105".
std::string TOBTProgObj::VersionAsYYMMDDOf(std::string_view date) {
  std::string yy, mm, dd;
  if (!DateParts(date, yy, mm, dd)) return std::string(date);
  return yy + mm + dd;
}

// --- Declarations ----------------------------------------------------------------------------------

int32_t TOBTProgObj::ProgramTextId(const QVariant &ordinal) {
  // Only the integer metatypes count. A string or double variant gives -1 even when it holds a
  // number. An ordinal of 3 gives ProgramTextBase + 3.
  switch (ordinal.typeId()) {
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong: {
    return ProgramTextBase + int32_t(ordinal.toLongLong());
  }
  default:
    return -1;
  }
}

// Every variant overload works the same way: it resolves the caption, and on -1 it returns -1 (or
// does nothing) without calling the settings object.
int32_t TOBTProgObj::AddCustomTab(const QVariant &caption, const std::string &name) {
  const int32_t id = ProgramTextId(caption);
  return id < 0 ? -1 : SO->AddCustomTab(id, name);
}

void TOBTProgObj::SetCustomTabMenuCaptionID(int32_t tab, const QVariant &caption) {
  const int32_t id = ProgramTextId(caption);
  // An unresolved caption is ignored without notice, and the tab keeps its previous menu caption.
  if (id >= 0) SO->SetCustomTabMenuCaptionID(tab, id);
}

int32_t TOBTProgObj::AddCustomLabel(int32_t tab, const QVariant &caption, bool header, bool addBeside, int32_t indent,
                                    int32_t width, int32_t id) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1 : SO->AddCustomLabel(tab, text, header, addBeside, indent, width, id);
}

int32_t TOBTProgObj::AddCustomCheckBox(int32_t tab, const QVariant &caption, bool radio, const std::string &iniKey,
                                       bool checked, int32_t id, bool addBeside, int32_t indent) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1 : SO->AddCustomCheckBox(tab, text, radio, iniKey, checked, id, addBeside, indent);
}

int32_t TOBTProgObj::AddCustomGroupRadioButton(int32_t tab, int32_t groupIndex, int32_t memberValue,
                                               const std::string &memberStringID, const QVariant &caption,
                                               bool addBeside, int32_t indent, int32_t width, int32_t id) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1
                  : SO->AddCustomGroupRadioButton(tab, groupIndex, memberValue, memberStringID, text, addBeside,
                                                  indent, width, id);
}

int32_t TOBTProgObj::AddCustomEdit(int32_t tab, const QVariant &caption, bool captionRight, const std::string &iniKey,
                                   const std::string &defaultText, int32_t id, bool addBeside, int32_t indent,
                                   int32_t width) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1
                  : SO->AddCustomEdit(tab, text, captionRight, iniKey, defaultText, id, addBeside, indent, width);
}

int32_t TOBTProgObj::AddCustomColorEdit(int32_t tab, const QVariant &caption, bool captionRight,
                                        const std::string &iniKey, const std::string &defaultText, int32_t id,
                                        bool addBeside, int32_t indent, int32_t width) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1
                  : SO->AddCustomColorEdit(tab, text, captionRight, iniKey, defaultText, id, addBeside, indent,
                                           width);
}

int32_t TOBTProgObj::AddCustomFontNameEdit(int32_t tab, const QVariant &caption, bool captionRight,
                                           const std::string &iniKey, const std::string &defaultText, int32_t id,
                                           bool addBeside, int32_t indent, int32_t width) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1
                  : SO->AddCustomFontNameEdit(tab, text, captionRight, iniKey, defaultText, id, addBeside, indent,
                                              width);
}

int32_t TOBTProgObj::AddCustomCodePageComboBox(int32_t tab, const QVariant &caption, bool captionRight,
                                               const std::string &iniKey, int32_t codePage, int32_t id,
                                               bool addBeside, int32_t indent, int32_t width) {
  const int32_t text = ProgramTextId(caption);
  return text < 0 ? -1
                  : SO->AddCustomCodePageComboBox(tab, text, captionRight, iniKey, codePage, id, addBeside, indent,
                                                  width);
}

// --- Registrations ---------------------------------------------------------------------------------

int32_t TOBTProgObj::RegisterSettingsContainer(TSettingsContainerSpr *container) {
  // A non-null container first gets the link suffix for kind "w" and the publisher domain. Null is
  // still passed on, and the settings object's result is returned.
  if (container) {
    container->URLAppendix = GetLinkRef("w");
    container->URLAppendixForURLPart = PublisherDomain();
  }
  return SO->RegisterSettingsContainer(container);
}

int32_t TOBTProgObj::RegisterFileListView(ISettingsFileList *list, const std::string &section) {
  return SO->RegisterFileListView(list, section);
}

int32_t TOBTProgObj::RegisterFileListView(TFileListViewSpr *list, const std::string &section) {
  return SO->RegisterFileListView(list, section);
}

int32_t TOBTProgObj::RegisterCheckBox(QAbstractButton *box, const std::string &section, const std::string &key,
                                      bool defaultValue) {
  return SO->RegisterCheckBox(box, section, key, defaultValue);
}

int32_t TOBTProgObj::RegisterSplitterRatio(QWidget *splitter, const std::string &section, const std::string &key) {
  return SO->RegisterSplitterRatio(splitter, section, key);
}

int32_t TOBTProgObj::RegisterPanelState(QWidget *panel, const std::string &section, const std::string &key,
                                        bool defaultOpen) {
  return SO->RegisterPanelState(panel, section, key, defaultOpen);
}

int32_t TOBTProgObj::RegisterCollapsibleSplitter(QWidget *splitter, const std::string &section,
                                                 const std::string &ratioKey, const std::string &stateKey) {
  return SO->RegisterCollapsibleSplitter(splitter, section, ratioKey, stateKey);
}

int32_t TOBTProgObj::RegisterFlipPanel(QWidget *panel, bool flip) { return SO->RegisterFlipPanel(panel, flip); }

// Clears the list and then keeps only the ordinals that resolve, in order. For example (1, an
// empty QVariant, 2) leaves two ids.
void TOBTProgObj::SetInfoHelpTexts(const QVariant &first, const QVariant &second, const QVariant &third) {
  Info->HelpTexts.clear();
  for (const QVariant *ordinal : {&first, &second, &third})
    if (const int32_t id = ProgramTextId(*ordinal); id >= 0) Info->HelpTexts.push_back(id);
}

// --- Window size -----------------------------------------------------------------------------------

QSize TOBTProgObj::ScreenSize() const {
  // Order of precedence: this object's own source, then the shared default, then the real primary
  // screen.
  if (ScreenSizeSource) return ScreenSizeSource();
  if (DefaultScreenSizeSource()) return DefaultScreenSizeSource()();
  return PrimaryScreenSize();
}

std::vector<QRect> TOBTProgObj::ScreenAreas() const {
  // Under a test source there is one area at the origin with the source's size. Otherwise each
  // real screen gives its available geometry, the part not taken by panels, with the primary
  // screen first.
  if (ScreenSizeSource) return {QRect(QPoint(0, 0), ScreenSizeSource())};
  if (DefaultScreenSizeSource()) return {QRect(QPoint(0, 0), DefaultScreenSizeSource()())};
  std::vector<QRect> areas;
  const QScreen *primary = QGuiApplication::primaryScreen();
  if (primary) areas.push_back(primary->availableGeometry());
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen != primary) areas.push_back(screen->availableGeometry());
  return areas;
}

void TOBTProgObj::SetDefaultScreenSizeSource(std::function<QSize()> source) {
  DefaultScreenSizeSource() = std::move(source);
}

void TOBTProgObj::SaveWindowSize(TConfigSaver &settings) {
  // Does not check SettingsSaveWindowSize; only loading does. Without an owner window nothing is
  // written, and the handler is not called.
  if (!ownerForm_) return;
  const Qt::WindowStates state = ownerForm_->windowState();
  const bool normal = !(state & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  // With SaveNoDefaultValues on, a window in the normal state skips the "maximized" key, since "0"
  // is the default. A minimized window still writes "0".
  if (!(settingsSaveNoDefaultValues_ && normal))
    settings.WriteString("windowsize", "maximized", (state & Qt::WindowMaximized) ? "1" : "0");
  // Position and size are written in every state, even when maximized, taking the window's
  // geometry at that moment.
  settings.WriteInteger("windowsize", "top", ownerForm_->y());
  settings.WriteInteger("windowsize", "left", ownerForm_->x());
  settings.WriteInteger("windowsize", "width", ownerForm_->width());
  settings.WriteInteger("windowsize", "height", ownerForm_->height());
  SO->SaveWindowValues(settings);
  // The handler receives the section name so that it can store its own values next to the
  // geometry.
  if (OnWindowSizeSave) OnWindowSizeSave("windowsize", settings);
}

void TOBTProgObj::LoadWindowSize(TConfigSaver &settings) {
  if (!ownerForm_ || !settingsSaveWindowSize_) return;
  // A stored "1" adds the maximized flag and keeps the other state bits. The geometry keys are not
  // read in that case.
  if (settings.ReadString("windowsize", "maximized", "") == "1") {
    ownerForm_->setWindowState(ownerForm_->windowState() | Qt::WindowMaximized);
  } else {
    TStoredWindowValues stored;
    int32_t value = 0;
    // Keys that are missing or not integers leave the matching stored field unset.
    // PlaceStoredWindow then decides the rectangle from the screen areas, the current rectangle
    // and the minimum size.
    if (settings.TryReadInteger("windowsize", "top", value)) stored.Top = value;
    if (settings.TryReadInteger("windowsize", "left", value)) stored.Left = value;
    if (settings.TryReadInteger("windowsize", "width", value)) stored.Width = value;
    if (settings.TryReadInteger("windowsize", "height", value)) stored.Height = value;
    const QRect current(ownerForm_->pos(), ownerForm_->size());
    const QRect placed = PlaceStoredWindow(ScreenAreas(), current, ownerForm_->minimumSize(), stored);
    // Resizes and moves only when the placed value differs from the current one.
    if (placed.size() != current.size()) ownerForm_->resize(placed.size());
    if (placed.topLeft() != current.topLeft()) ownerForm_->move(placed.topLeft());
  }
  // Panel states and the load handler run whether or not the window was maximized.
  SO->LoadPanelStates(settings);
  if (OnWindowSizeLoad) OnWindowSizeLoad("windowsize", settings);
}

void TOBTProgObj::MaximizeIfTooBigForScreen() {
  if (!ownerForm_) return;
  const QSize screen = ScreenSize();
  // Returns unless the window comes within 50 pixels of the screen in height or in width. On a
  // 1920 by 1080 screen, a 1200 by 1040 window gives 1040 + 50 = 1090, which is not below 1080, so
  // the window is maximized. An invalid -1 screen size always maximizes.
  if (ownerForm_->height() + 50 < screen.height() && ownerForm_->width() + 50 < screen.width()) return;
  ownerForm_->setWindowState(ownerForm_->windowState() | Qt::WindowMaximized);
}

// --- Shortcuts for tests -----------------------------------------------------------------------------

std::string TOBTProgObj::StartSettingsFileName() { return GetUserConfigFolder("Ombrix") + "start.oxs"; }

} // namespace ombrix
