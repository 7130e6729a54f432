/*
 * Builds and runs the settings window for a settings object. The window holds custom tabs that the
 * object builds itself, plus built-in pages for code page, system integration, language and
 * saving. The object creates the window the first time it is shown and keeps it in window_, which
 * the window clears when it closes or is destroyed. Each built-in page is stored as an ordered
 * list of layout steps, and each caption is stored as a function, so every language switch
 * re-reads captions from TextTable and lays out only the active page again. Control handlers write
 * back into the settings object and fire its change callbacks, and file dialogs go through a
 * provider that can be replaced.
 */
#include "app/OBLSettingsWindow.h"

#include "app/OBLInfoDialogObj.h"
#include "app/OBLSettingsObject.h"
#include "app/OBLSystemIntegrationDialogsSpr.h"
#include "base/OBLBasicPaths.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLCodePages.h"
#include "base/OBLConfig.h"
#include "base/OBLTextFiles.h"
#include "controls/HTMLPanel.h"
#include "controls/OBLControlArranger.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/PaddingButton.h"
#include "controls/SprComboBoxesEncoding.h"
#include "texts/SprConsts.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace ombrix {

namespace {

// A dynamic property that carries one integer per widget: the page tag on tab sheets, and the code
// page or language id on radio buttons. TagOf reads it back.
constexpr char kTagProperty[] = "tag";
// Room the window keeps below the lowest control of a page for the tab
// bar, the margins and the frame.
constexpr int32_t kWindowRoomBelowPage = 45;
// Initial size of a help panel. FitToCaption also keeps the height as the panel's minimum.
constexpr int32_t kHelpPanelWidth = 400;
constexpr int32_t kHelpPanelHeight = 20;

// A function-local static, so the provider exists on first use whatever the static initialization
// order. It stays empty until SetSettingsFileDialogProvider installs one.
TSettingsFileDialogProvider &FileDialogProvider() {
  static TSettingsFileDialogProvider provider;
  return provider;
}

// Returns the chosen path, or an empty string when the dialog is cancelled or nothing is selected.
// Every caller treats an empty result as "do nothing".
std::string RunFileDialog(const TSettingsFileDialogRequest &request, QWidget *parent) {
  // An installed provider answers the request alone, and no Qt dialog is created.
  if (FileDialogProvider()) return FileDialogProvider()(request);
  QFileDialog dialog(parent, QString::fromStdString(request.Title), QString(),
                     QString::fromStdString(request.Filter));
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving accepts a file that does not exist yet; loading requires an existing one.
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Qt appends this suffix when the typed name has none, so "mine" becomes "mine." plus the
  // extension.
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultSuffix));
  if (!request.DefaultName.empty()) dialog.selectFile(QString::fromStdString(request.DefaultName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

QString Q(const std::string &text) { return QString::fromStdString(text); }

// Returns -1 for a null widget or one without the property. ActiveTag and Page use -1 to mean "no
// page".
int32_t TagOf(const QWidget *widget) {
  const QVariant tag = widget ? widget->property(kTagProperty) : QVariant();
  return tag.isValid() ? tag.toInt() : -1;
}

// Goes through unsigned char because std::tolower on a negative char value is undefined; only
// ASCII letters change.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return text;
}

} // namespace

// Passing an empty function restores the Qt dialog, because RunFileDialog tests the provider for
// emptiness.
void SetSettingsFileDialogProvider(TSettingsFileDialogProvider provider) { FileDialogProvider() = std::move(provider); }

std::string SettingsHelpAddress(TSettingsHelpTopic topic, int32_t languageId) {
  // Rows are indexed directly by the topic value, so the order of the topics must match the order
  // of these rows.
  static constexpr const char *kTopics[4][4] = {
      // German, Spanish, French, English
      {"/de/hilfe/unicode-dateien", "/es/ayuda/archivos-unicode", "/fr/aide/fichiers-unicode", "/help/unicode-files"},
      {"/de/hilfe/systemintegration", "/es/ayuda/integracion-sistema", "/fr/aide/integration-systeme",
       "/help/system-integration"},
      {"/de/hilfe/uebersetzungen", "/es/ayuda/traducciones", "/fr/aide/traductions", "/help/translations"},
      {"/de/hilfe/einstellungen", "/es/ayuda/configuracion", "/fr/aide/parametres", "/help/settings"},
  };
  // Language id 1 picks the first column, 4 the second and 6 the third; every other id falls back
  // to the last. For example, id 4 with the translations topic yields the site followed by
  // "/es/ayuda/traducciones".
  const int column = languageId == 1 ? 0 : languageId == 4 ? 1 : languageId == 6 ? 2 : 3;
  return std::string(kPublisherSite) + kTopics[topic][column];
}

// --- Settings object: showing and language -----------------------------------------

TSettingsObj::~TSettingsObj() { delete window_; }

// Reuses the window while one is alive. A page of -1 keeps whichever page is current.
void TSettingsObj::ShowSettingsWindow(int32_t page) {
  if (!window_) window_ = new TSOWindow(*this);
  window_->show();
  if (page != -1) window_->TurnToPage(page);
  window_->raise();
  window_->activateWindow();
  // Runs after show, so the window has its real size when ApplyLanguage lays out the active page.
  SetLanguage(Language);
}

void TSettingsObj::SetLanguage(int32_t languageId) {
  // Reloads the text table only when the language changes or nothing is loaded yet. Calling with
  // the current language is therefore cheap, but it still lays the window out again.
  if (languageId != Language || TextTable.IsEmpty()) LoadLanguage(languageId);
  Language = languageId;
  if (window_) window_->ApplyLanguage();
}

// --- Building -------------------------------------------------------------------------

TSOWindow::TSOWindow(TSettingsObj &so)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      so_(&so) {
  // Qt deletes the window after it closes. Because closeEvent has already cleared window_, the
  // settings object's destructor does not delete it a second time.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("SOWindow");
  setWindowTitle(Q(TextTable[txSettings]));
  resize(720, 480);
  setMinimumSize(500, 300);
  // Centers the window on the primary screen's free area; skipped when no screen is reported.
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  pc_ = new QTabWidget(this);
  pc_->setObjectName("pc");
  layout->addWidget(pc_);

  // Custom tabs are added first, with tags 0 to CustomTabCount()-1. ApplyLanguage later finds each
  // one with Page(tab) using these tags.
  for (int32_t tab = 0; tab < so.CustomTabCount(); ++tab) {
    QWidget *sheet = AddSheet(tab, "tab" + QString::number(tab));
    so.BuildCustomTab(tab, sheet);
  }
  if (so.TabCodePage) BuildCodePageTab();
  if (so.TabFileAssociations || so.TabProgramShortCut || so.TabContextMenu || so.TabAutoStart)
    BuildSystemIntegrationTab();
  if (so.TabLanguage) BuildLanguageTab();
  if (so.TabSaveSettings) BuildSaveTab();

  // Connected only after every tab is added. building_ also blocks PageChanged and ApplyLanguage
  // until the constructor finishes.
  connect(pc_, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
  // From here on, language switches and resizes lay pages out. The SetLanguage call in
  // ShowSettingsWindow gives the first layout.
  building_ = false;
}

TSOWindow::~TSOWindow() { Forget(); }

void TSOWindow::Forget() {
  // Detaches only while the object still points at this window, so a stale window closing later
  // cannot clear a newer one.
  if (so_ && so_->window_ == this) {
    // The custom controls sit on this window's sheets, so the object lets go of them at the same
    // moment it drops its window pointer.
    so_->ReleaseCustomControls();
    so_->window_ = nullptr;
  }
}

void TSOWindow::closeEvent(QCloseEvent *event) {
  // Forgotten at once: until the event loop frees it, a new showing builds
  // a fresh window instead of reusing this one.
  Forget();
  QWidget::closeEvent(event);
}

// Each sheet is tagged and watched by eventFilter, so resizing it lays the active built-in page
// out again. The tab text stays empty until ApplyLanguage fills it.
QWidget *TSOWindow::AddSheet(int32_t tag, const QString &name) {
  auto *sheet = new QWidget(pc_);
  sheet->setObjectName(name);
  sheet->setProperty(kTagProperty, tag);
  sheet->installEventFilter(this);
  pc_->addTab(sheet, QString());
  return sheet;
}

// Uses MakeLabel's caption registration, so the bold header also follows language switches.
QWidget *TSOWindow::MakeHeader(QWidget *sheet, const char *name, int32_t textID) {
  QWidget *label = MakeLabel(sheet, name, textID);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QWidget *TSOWindow::MakeLabel(QWidget *sheet, const char *name, int32_t textID) {
  auto *label = new QLabel(sheet);
  label->setObjectName(name);
  // The caption is evaluated at layout time, so the label shows the current TextTable text. It
  // stays empty until the page is first arranged.
  captions_[label] = [textID] { return TextTable[textID]; };
  return label;
}

QWidget *TSOWindow::MakeButton(QWidget *sheet, const char *name, int32_t textID, bool ellipsis) {
  auto *button = new TPaddingButton(sheet);
  button->setObjectName(name);
  button->SetPaddingHorizontal(12);
  button->SetPaddingVertical(4);
  // For example, txConfigure with ellipsis shows the translated word followed by "...".
  captions_[button] = [textID, ellipsis] { return TextTable[textID] + (ellipsis ? "..." : ""); };
  return button;
}

QWidget *TSOWindow::MakeCheckBox(QWidget *sheet, const char *name, int32_t textID, bool checked) {
  auto *box = new QCheckBox(sheet);
  box->setObjectName(name);
  box->setChecked(checked);
  captions_[box] = [textID] { return TextTable[textID]; };
  return box;
}

// Takes a caption function rather than a text id, because the code page and language radios build
// their captions from their values.
QWidget *TSOWindow::MakeRadio(QWidget *sheet, const std::string &name, std::function<std::string()> caption,
                              bool checked) {
  auto *radio = new QRadioButton(sheet);
  radio->setObjectName(Q(name));
  radio->setChecked(checked);
  captions_[radio] = std::move(caption);
  return radio;
}

// The panel shows a link to the topic's help address in the current language, optionally preceded
// by a translated phrase.
QWidget *TSOWindow::MakeHelpPanel(QWidget *sheet, const char *name, int32_t leadTextID, TSettingsHelpTopic topic) {
  auto *panel = new THTMLPanel(sheet);
  panel->setObjectName(name);
  panel->resize(kHelpPanelWidth, kHelpPanelHeight);
  panel->Settings().LinkColor = so_->ColorLinks;
  panel->URLAppendix = so_->ProgURLRef;
  panel->URLAppendixForURLPart = kPublisherDomainWord;
  TSettingsObj *so = so_;
  // Captures the settings object rather than this, and reads Language each time it is evaluated,
  // so the address follows language switches.
  captions_[panel] = [so, leadTextID, topic] {
    const std::string address = SettingsHelpAddress(topic, so->Language);
    const std::string link = "<a=" + address + ">" + address + "</a>";
    // A lead id of 0 or less gives the link alone, as on the language page.
    return leadTextID > 0 ? TextTable[leadTextID] + " " + link : link;
  };
  return panel;
}

void TSOWindow::BuildCodePageTab() {
  TSettingsObj &so = *so_;
  // The page's tab caption comes from txTextFiles. Steps starts empty and then lists the layout in
  // order.
  TBuiltInPage page{kCodePageTab, AddSheet(kCodePageTab, "tab_codepage"), txTextFiles, {}};
  QWidget *sheet = page.Sheet;
  page.Steps.push_back({TStep::Below, {MakeHeader(sheet, "la_storageformat", txStorageFormat)}});
  TIntArray codePages;
  GetStandardCodePages(codePages);
  for (int32_t cp : codePages) {
    // These two code pages from the standard list are not offered.
    if (cp == 65002 || cp == 64999) continue;
    auto *radio = static_cast<QRadioButton *>(MakeRadio(sheet, "rb_codepage_" + std::to_string(cp),
                                                        [cp] { return CodePageToCaptionSpr(cp, true); },
                                                        cp == so.CodePage));
    // Gives the radio an initial text. Every arrangement replaces it with the caption function's
    // result.
    radio->setText(Q(CodePageToDisplayName(cp, true)));
    // The tag carries the code page number, which CodePageControlChange copies into the settings
    // object.
    radio->setProperty(kTagProperty, cp);
    // toggled fires both for the newly checked radio and for the one that was unchecked; the
    // handler ignores the unchecked one.
    connect(radio, &QRadioButton::toggled, this, [this, radio] { CodePageControlChange(radio); });
    page.Steps.push_back({TStep::Below, {radio}});
  }
  QWidget *bom = MakeCheckBox(sheet, "cb_writebom", txWriteByteOrderMarkBOMInto, so.CodePageWriteBOM);
  connect(static_cast<QCheckBox *>(bom), &QCheckBox::toggled, this, [this, bom] { CodePageControlChange(bom); });
  page.Steps.push_back({TStep::Below, {bom}});
  page.Steps.push_back({TStep::Paragraph, {}});
  page.Steps.push_back({TStep::Below, {MakeHelpPanel(sheet, "hp_codepage", txMoreInformationOn, shUnicodeFiles)}});
  builtIn_.push_back(std::move(page));
}

void TSOWindow::BuildSystemIntegrationTab() {
  TSettingsObj &so = *so_;
  TBuiltInPage page{
      kSystemIntegrationTab, AddSheet(kSystemIntegrationTab, "tab_systemintegration"), txSystemIntegration, {}};
  QWidget *sheet = page.Sheet;
  struct TEntry {
    bool On;
    const char *Header;
    int32_t HeaderText;
    const char *Description;
    int32_t DescriptionText;
    const char *Button;
    std::function<void()> Click;
  };
  // An entry shows only when its flag is on. The constructor builds this page only when at least
  // one of these flags is set.
  const TEntry entries[] = {
      {so.TabFileAssociations, "la_fileassociations", txFileAssociations, "la_fileassociations_desc",
       txSpecifyWhetherSpecificFileTypesShould, "bt_fileassociations", [this] { ShowFileAssociationsDialog(); }},
      {so.TabProgramShortCut, "la_programshortcut", txProgramShortcuts, "la_programshortcut_desc",
       txCreateShortcutsForThisProgramFor, "bt_programshortcut",
       [] { ShowString("ShowSettingsDialogProgramShortCut  NOT IMPLEMENTED"); }},
      {so.TabContextMenu, "la_contextmenu", txContextMenu, "la_contextmenu_desc", txSpecifyContextMenuEntry,
       "bt_contextmenu", [] { ShowString("ShowSettingsDialogContextMenu NOT IMPLEMENTED"); }},
      {so.TabAutoStart, "la_autostart", txAutoStart, "la_autostart_desc", txSpecifyAutoStart, "bt_autostart",
       [this] { ShowAutostartDialog(); }},
  };
  for (const TEntry &entry : entries) {
    if (!entry.On) continue;
    // Each shown entry adds a header, a description, a configure button and paragraph space, in
    // that order.
    page.Steps.push_back({TStep::Below, {MakeHeader(sheet, entry.Header, entry.HeaderText)}});
    page.Steps.push_back({TStep::Below, {MakeLabel(sheet, entry.Description, entry.DescriptionText)}});
    auto *button = static_cast<QPushButton *>(MakeButton(sheet, entry.Button, txConfigure, true));
    connect(button, &QPushButton::clicked, this, entry.Click);
    page.Steps.push_back({TStep::Below, {button}});
    page.Steps.push_back({TStep::Paragraph, {}});
  }
  page.Steps.push_back(
      {TStep::Below, {MakeHelpPanel(sheet, "hp_systemintegration", txHelpAndMoreInformationOn, shSystemIntegration)}});
  builtIn_.push_back(std::move(page));
}

void TSOWindow::BuildLanguageTab() {
  TSettingsObj &so = *so_;
  TBuiltInPage page{kLanguageTab, AddSheet(kLanguageTab, "tab_lang"), txLanguage, {}};
  QWidget *sheet = page.Sheet;
  page.Steps.push_back({TStep::Below, {MakeHeader(sheet, "la_languagesettings", txLanguageSettings)}});
  // Walks the whole enum and keeps only the languages the object offers. The radio's name and tag
  // use the language id, not the enum value.
  for (int value = 0; value < LanguagesCount; ++value) {
    const auto language = TLanguages(value);
    if (!so.Languages.Contains(language)) continue;
    const int32_t id = LanguageToLanguageId(language);
    auto *radio = static_cast<QRadioButton *>(MakeRadio(sheet, "rb_language_" + std::to_string(id),
                                                        [language] { return GetLanguageName(language); },
                                                        id == so.Language));
    radio->setProperty(kTagProperty, id);
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) { LanguageRadioChange(radio, checked); });
    page.Steps.push_back({TStep::Below, {radio}});
  }
  auto *save = static_cast<QPushButton *>(MakeButton(sheet, "bt_savelanguage", txSaveLanguage, false));
  connect(save, &QPushButton::clicked, this, [this] { SaveLanguageChoice(); });
  page.Steps.push_back({TStep::Below, {save}});
  page.Steps.push_back({TStep::Paragraph, {}});
  page.Steps.push_back({TStep::Below, {MakeHeader(sheet, "la_languagemissing_head", txMissingTranslation)}});
  page.Steps.push_back(
      {TStep::Below, {MakeLabel(sheet, "la_languagemissing_text", txHelpTranslatingThisSoftwareIntoYour)}});
  page.Steps.push_back({TStep::Below, {MakeHelpPanel(sheet, "hp_languagemissing", 0, shTranslations)}});
  builtIn_.push_back(std::move(page));
}

void TSOWindow::BuildSaveTab() {
  TSettingsObj &so = *so_;
  TBuiltInPage page{kSaveSettingsTab, AddSheet(kSaveSettingsTab, "tab_save"), txSave, {}};
  QWidget *sheet = page.Sheet;
  // These helpers connect each control to its handler as soon as it is made. They capture by
  // reference and are used only inside this function.
  const auto button = [&](const char *name, int32_t textID, bool ellipsis, std::function<void()> click) {
    auto *b = static_cast<QPushButton *>(MakeButton(sheet, name, textID, ellipsis));
    connect(b, &QPushButton::clicked, this, std::move(click));
    return static_cast<QWidget *>(b);
  };
  // The setter is a pointer to a TSettingsObj member, called on so_ when the box toggles, so the
  // box writes straight into the settings object.
  const auto check = [&](const char *name, int32_t textID, bool checked, void (TSettingsObj::*setter)(bool)) {
    auto *box = static_cast<QCheckBox *>(MakeCheckBox(sheet, name, textID, checked));
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) { (so_->*setter)(on); });
    return static_cast<QWidget *>(box);
  };
  const auto location = [&](const char *name, int32_t textID, bool checked) {
    auto *radio = static_cast<QRadioButton *>(MakeRadio(sheet, name, [textID] { return TextTable[textID]; }, checked));
    const std::string n = name;
    // The handler gets the radio's name as a string. LocationRadioChange compares it with
    // "rb_save_appdir" to choose the storage location.
    connect(radio, &QRadioButton::toggled, this, [this, n](bool on) { LocationRadioChange(n, on); });
    return static_cast<QWidget *>(radio);
  };
  auto &steps = page.Steps;
  steps.push_back({TStep::Below, {MakeHeader(sheet, "la_save_10", txStartSettings)}});
  steps.push_back({TStep::Below, {MakeLabel(sheet, "la_save_11", txStoresTheCurrentSettingsAsThe)}});
  steps.push_back({TStep::Below, {MakeLabel(sheet, "la_save_12", txLoadsTheSavedStartupSettingsIf)}});
  // Two buttons and a check box placed side by side by AddRowBelowAutoWidth.
  steps.push_back(
      {TStep::Row,
       {button("bt_save_save_start", txSave, false, [this] { SaveButtonClick("bt_save_save_start"); }),
        button("bt_save_load_start", txLoad, false, [this] { LoadButtonClick("bt_save_load_start"); }),
        check("cb_save_auto", txSaveAutomaticallyOnClosing, so.AutoSaveOnExit(), &TSettingsObj::SetAutoSaveOnExit)}});
  steps.push_back({TStep::Paragraph, {}});
  steps.push_back({TStep::Below, {MakeHeader(sheet, "la_save_20", txSaveOrLoadSettings)}});
  steps.push_back({TStep::Below, {MakeLabel(sheet, "la_save_21", txStoresTheCurrentSettingsAsA)}});
  steps.push_back({TStep::Below, {MakeLabel(sheet, "la_save_22", txLoadsSettingsFromAnExistingProfile)}});
  steps.push_back(
      {TStep::Row,
       {button("bt_save_save_profile", txSaveAsProfile, true, [this] { SaveButtonClick("bt_save_save_profile"); }),
        button("bt_save_load_profile", txLoadProfile, true, [this] { LoadButtonClick("bt_save_load_profile"); }),
        button("bt_save_save_file", txSaveAsFile, true, [this] { SaveButtonClick("bt_save_save_file"); }),
        button("bt_save_load_file", txLoadFile, true, [this] { LoadButtonClick("bt_save_load_file"); })}});
  steps.push_back({TStep::Paragraph, {}});
  steps.push_back({TStep::Below, {MakeHeader(sheet, "la_save_30", txStorageOptions)}});
  steps.push_back({TStep::Below, {location("rb_save_appdir", txSaveToApplicationDirectory, so.SaveToAppDir())}});
  steps.push_back(
      {TStep::Below, {location("rb_save_system", txSaveToDirectoryProvidedByOperating, !so.SaveToAppDir())}});
  steps.push_back({TStep::Below,
                   {check("cb_save_windowsize", txSaveWindowSizeAndWindowPosition, so.SaveWindowSize(),
                          &TSettingsObj::SetSaveWindowSize)}});
  // Marks where the settings object's own check boxes go. ArrangeBuiltInPage hands this position
  // to ArrangeCustomTab.
  steps.push_back({TStep::CustomCheckBoxes, {}});
  steps.push_back({TStep::Paragraph, {}});
  steps.push_back({TStep::Below, {MakeHeader(sheet, "la_save_40", txDeleteSettings)}});
  steps.push_back({TStep::Below, {MakeLabel(sheet, "la_save_41", txDeletesAllProfilesStartAndLanguage)}});
  steps.push_back({TStep::Below, {button("bt_save_delete", txDelete, false, [this] { DeleteButtonClick(); })}});
  steps.push_back({TStep::Paragraph, {}});
  steps.push_back({TStep::Below, {MakeHelpPanel(sheet, "hp_save", txHelpAndMoreInformationOn, shSettings)}});
  builtIn_.push_back(std::move(page));

  // The custom check boxes of this page go below what it holds so far.
  TControlArranger arranger;
  ConfigureArranger(arranger);
  TBuiltInPage &built = builtIn_.back();
  // A first, partial layout. The steps from the marker onward are cut off, so the built-in
  // controls get positions before the custom boxes exist. The full list is then restored for every
  // later arrangement.
  const auto saved = built.Steps;
  const auto customAt = std::find_if(built.Steps.begin(), built.Steps.end(),
                                     [](const TStep &s) { return s.Kind == TStep::CustomCheckBoxes; });
  // If there is no marker, find_if returns end and nothing is erased.
  built.Steps.erase(customAt, built.Steps.end());
  ArrangeBuiltInPage(built, arranger);
  built.Steps = saved;
  // The custom check boxes are created only now, after the built-in controls above them have
  // positions.
  so.BuildCustomTab(kSaveSettingsTab, sheet);
}

// --- Layout -----------------------------------------------------------------------------

void TSOWindow::ConfigureArranger(TControlArranger &arranger) const {
  // Spacing and start position come from the settings object; Reset returns the arranger to that
  // start.
  arranger.SpaceVerticalBetweenControls = so_->ControlArrangementSpaceVerticalBetweenControls;
  arranger.SpaceVertical = so_->ControlArrangementSpaceVertical;
  arranger.SetStartPosition(so_->ControlArrangementStartPositionLeft, so_->ControlArrangementStartPositionTop);
  arranger.Reset();
}

// Sizes a control to its current caption within the available pixels. Help panels use their
// measured height, labels stay on one line unless too wide, and other controls take their size
// hint.
void TSOWindow::FitToCaption(QWidget *control, int32_t available) {
  if (auto *panel = qobject_cast<THTMLPanel *>(control)) {
    // Never less than the initial panel height, even for a short or empty text.
    const int32_t height = std::max(kHelpPanelHeight, panel->MeasureHeight(available));
    int32_t width = available;
    if (IsRightToLeftLanguage(so_->Language)) {
      // A one-line text ends with its link: hug it, so that turning the
      // page over puts the text at the right.
      int32_t right = 0;
      // A panel without links is never treated as a single line.
      bool oneLine = !panel->Layout().Links().empty();
      for (const TMarkupRegion &link : panel->Layout().Links()) {
        right = std::max(right, link.Right);
        // A link counts as being on the first line when its top is less than its own height. For
        // example, top 2 with bottom 18 passes, but top 20 with bottom 36 fails.
        oneLine = oneLine && link.Top < link.Bottom - link.Top;
      }
      // Shrinks the panel to the rightmost link edge plus 2 pixels. For example, right 180 with
      // 400 available gives a 182-pixel panel.
      if (oneLine && right > 0 && right < available) width = right + 2;
    }
    panel->resize(width, height);
  } else if (auto *label = qobject_cast<QLabel *>(control)) {
    // Wrapping is cleared first so adjustSize measures the single-line width.
    label->setWordWrap(false);
    label->adjustSize();
    if (label->width() > available) {
      // Too long for one line in this language: wrap at the page's width.
      label->setWordWrap(true);
      // heightForWidth supplies the wrapped height at that width.
      label->resize(available, label->heightForWidth(available));
    }
  } else {
    control->adjustSize();
  }
}

// Sets each caption, fits the control and places it in step order. Returns the bottom of the last
// placement, which ApplyLanguage uses to grow the window.
int32_t TSOWindow::ArrangeBuiltInPage(TBuiltInPage &page, TControlArranger &arranger) {
  QWidget *sheet = page.Sheet;
  const int32_t left = so_->ControlArrangementStartPositionLeft;
  // At least 100 pixels, so a sheet that is not sized yet still gets a usable wrap width. For
  // example, sheet width 520 with left 10 gives 500.
  const int32_t available = std::max<int32_t>(100, sheet->width() - 2 * left);
  arranger.SetStartPosition(left, so_->ControlArrangementStartPositionTop);
  arranger.Reset();
  // Widgets without a registered caption keep their text and size.
  const auto caption = [&](QWidget *w) {
    const auto found = captions_.find(w);
    if (found == captions_.end()) return;
    const std::string text = found->second();
    if (auto *panel = qobject_cast<THTMLPanel *>(w)) {
      // Reapplied on every arrangement, so changes to the object's link color or URL suffix reach
      // panels that already exist.
      panel->URLAppendix = so_->ProgURLRef;
      panel->Settings().LinkColor = so_->ColorLinks;
      panel->SetHTML(text);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
      label->setText(Q(text));
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
      button->setText(Q(text));
    }
    FitToCaption(w, available);
  };
  for (const TStep &step : page.Steps) {
    switch (step.Kind) {
    case TStep::Paragraph:
      arranger.AddParagraphSpace();
      break;
    case TStep::Below:
      // A Below step holds one widget; only the first is used.
      caption(step.Widgets.front());
      arranger.AddBelow(step.Widgets.front());
      break;
    case TStep::Row:
      for (QWidget *w : step.Widgets) caption(w);
      arranger.AddRowBelowAutoWidth(step.Widgets);
      break;
    case TStep::CustomCheckBoxes: {
      // The check boxes declared for this page go below the last control;
      // the page goes on from their bottom.
      const int32_t bottom = so_->ArrangeCustomTab(kSaveSettingsTab, sheet);
      // Moves below the custom boxes only when they reach lower than the last built-in control.
      // For example, a control ending at 200 and boxes ending at 260 with spacing 8 continue at
      // 268.
      if (bottom > arranger.CurrentTop + arranger.LastHeight) {
        arranger.CurrentTop = bottom + arranger.SpaceVerticalBetweenControls;
        // With LastHeight at 0, CurrentTop + LastHeight, the bottom used here and in the return
        // value, equals the new top exactly.
        arranger.LastHeight = 0;
      }
      break;
    }
    }
  }
  // Absolute positions do not follow the layout direction: right-to-left
  // pages are laid out from the left and then turned over.
  if (IsRightToLeftLanguage(so_->Language)) TurnPageOver(sheet);
  return arranger.CurrentTop + arranger.LastHeight;
}

// Tag of the sheet being shown, or -1 when the tab widget is empty.
int32_t TSOWindow::ActiveTag() const { return pc_->currentWidget() ? TagOf(pc_->currentWidget()) : -1; }

// Linear search by tag. Returns null when no sheet carries it.
QWidget *TSOWindow::Page(int32_t tag) const {
  for (int i = 0; i < pc_->count(); ++i)
    if (TagOf(pc_->widget(i)) == tag) return pc_->widget(i);
  return nullptr;
}

void TSOWindow::TurnToPage(int32_t tag) {
  // An unknown tag is ignored and the current page stays.
  if (QWidget *page = Page(tag)) pc_->setCurrentWidget(page);
}

void TSOWindow::PageChanged() {
  // Re-runs SetLanguage with the current language, which lays out the page just shown. Pages are
  // arranged only while they are active.
  if (building_ || !so_) return;
  so_->SetLanguage(so_->Language);
}

void TSOWindow::ApplyLanguage() {
  if (!so_ || building_) return;
  TSettingsObj &so = *so_;
  // arranging_ stops the resize events caused below from re-entering the layout through
  // eventFilter.
  arranging_ = true;
  const Qt::LayoutDirection direction = IsRightToLeftLanguage(so.Language) ? Qt::RightToLeft : Qt::LeftToRight;
  setLayoutDirection(direction);
  pc_->setLayoutDirection(direction);
  // The pages take their size from the tab widget's layout; lay them out
  // at the size they are shown with.
  if (layout()) layout()->activate();
  const int32_t active = ActiveTag();
  setWindowTitle(Q(TextTable[txSettings]));
  TControlArranger arranger;
  ConfigureArranger(arranger);
  int32_t nextTop = -1;
  for (TBuiltInPage &page : builtIn_) {
    pc_->setTabText(pc_->indexOf(page.Sheet), Q(TextTable[page.CaptionID]));
    // Every tab text is refreshed, but only the active page is laid out; the others wait for
    // PageChanged.
    if (page.Tag == active) nextTop = ArrangeBuiltInPage(page, arranger);
  }
  const auto &tabs = so.CustomTabs();
  for (int32_t tab = 0; tab < int32_t(tabs.size()); ++tab) {
    // A custom tab's index is also its sheet tag; a tab without a sheet is skipped.
    QWidget *sheet = Page(tab);
    if (!sheet) continue;
    pc_->setTabText(pc_->indexOf(sheet), Q(TextTable[tabs[size_t(tab)].CaptionID]));
    if (tab == active) {
      nextTop = so.ArrangeCustomTab(tab, sheet);
      // Stays turned over through resizes, as the built-in pages do by
      // being laid out again.
      if (direction == Qt::RightToLeft) so.TurnCustomTabOver(sheet);
    }
  }
  // Grows to show the whole page; never shrinks.
  if (nextTop >= 0 && nextTop + kWindowRoomBelowPage > height())
    resize(width(), nextTop + so.ControlArrangementSpaceVertical + kWindowRoomBelowPage);
  arranging_ = false;
}

bool TSOWindow::eventFilter(QObject *watched, QEvent *event) {
  // Help panels and long labels follow the page's width.
  if (event->type() == QEvent::Resize && !arranging_ && !building_ && so_) {
    for (TBuiltInPage &page : builtIn_) {
      // Only the active built-in page reacts; custom sheets and hidden pages are skipped.
      if (page.Sheet != watched || page.Tag != ActiveTag()) continue;
      arranging_ = true;
      TControlArranger arranger;
      ConfigureArranger(arranger);
      ArrangeBuiltInPage(page, arranger);
      arranging_ = false;
    }
  }
  // The event is always passed on and never consumed here.
  return QWidget::eventFilter(watched, event);
}

// Sets the controls from the object's current values without firing their handlers, so no change
// callbacks run.
void TSOWindow::PutValuesIntoControls() {
  if (!so_) return;
  TSettingsObj &so = *so_;
  if (so.TabCodePage) {
    // Found by the same name BuildCodePageTab built from the code page, so a code page that has no
    // radio finds nothing.
    SetCheckedWithoutEvents(findChild<QRadioButton *>("rb_codepage_" + QString::number(so.CodePage)), true);
    SetCheckedWithoutEvents(findChild<QCheckBox *>("cb_writebom"), so.CodePageWriteBOM);
  }
  if (so.TabSaveSettings) {
    SetCheckedWithoutEvents(findChild<QCheckBox *>("cb_save_auto"), so.AutoSaveOnExit());
    SetCheckedWithoutEvents(findChild<QCheckBox *>("cb_save_windowsize"), so.SaveWindowSize());
    SetCheckedWithoutEvents(findChild<QRadioButton *>(so.SaveToAppDir() ? "rb_save_appdir" : "rb_save_system"),
                            true);
  }
}

// --- Handlers -------------------------------------------------------------------------

void TSOWindow::LanguageRadioChange(QRadioButton *button, bool checked) {
  // The button the platform unchecks because another was chosen says nothing.
  if (!checked || !so_) return;
  // The tag is the language id that BuildLanguageTab stored.
  const int32_t language = TagOf(button);
  so_->SetLanguage(language);
  if (so_->OnLanguageChange) so_->OnLanguageChange(language);
}

void TSOWindow::CodePageControlChange(QWidget *control) {
  if (!so_) return;
  TSettingsObj &so = *so_;
  if (auto *radio = qobject_cast<QRadioButton *>(control)) {
    // Only the radio that became checked changes the code page.
    if (!radio->isChecked()) return;
    so.CodePage = TagOf(radio);
  } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
    so.CodePageWriteBOM = box->isChecked();
  } else {
    return;
  }
  // The callback receives both values, whichever control changed.
  if (so.OnCodePageChange) so.OnCodePageChange(so.CodePage, so.CodePageWriteBOM);
}

void TSOWindow::SaveLanguageChoice() {
  TSettingsObj &so = *so_;
  // The file holds a single line: "lang=" followed by the lower-cased language code.
  const std::string text = "lang=" + Lower(GetLanguageCode(so.Language));
  bool ok = false;
  std::string folder;
  // Uses the program folder when settings are saved there, otherwise the user folder, but only if
  // the program has a name. With neither, nothing is written and the error dialog shows.
  if (so.SaveToAppDir())
    folder = so.ProgramFolder();
  else if (!so.ProgName.empty())
    folder = so.UserFolder();
  if (!folder.empty()) {
    std::error_code ec;
    // Only the user folder is created. Any failure lands in ec and surfaces when the file check
    // below fails.
    if (!so.SaveToAppDir()) std::filesystem::create_directories(folder, ec);
    // Folder and file name are joined without a separator, so the folder string must already end
    // with one.
    const std::string path = folder + "lang.cfg";
    // Success needs the write to report true and the file to exist afterward as a regular file.
    ok = WriteTextFile(text, path, cpASCII, false, false) && std::filesystem::is_regular_file(path, ec);
  }
  if (ok)
    ShowOKDialog(TextTable[txInformation], TextTable[txTheSettingsHaveBeenSavedSuccessfully], TextTable[txOK]);
  else
    ShowOKDialog(TextTable[txError], TextTable[txFileCouldNotBeCreated], TextTable[txOK]);
}

void TSOWindow::SaveButtonClick(const std::string &name) {
  TSettingsObj &so = *so_;
  // 0 means the program folder and 1 the system-provided folder, matching the two storage radios.
  // A file save passes 2 together with the path the dialog returned.
  const int32_t location = so.SaveToAppDir() ? 0 : 1;
  const std::string ext = so.ProgFileExtSettings();
  if (name == "bt_save_save_start") {
    so.SaveSettings(location, so.StartFileName(), true);
  } else if (name == "bt_save_save_profile") {
    const std::string profile = InputDialogEdit(TextTable[txSelectName], TextTable[txPleaseEnterANameForThe],
                                                TextTable[txSave], TextTable[txCancel], "", false);
    // A cancelled or empty input saves nothing.
    if (IsNotGiven(profile) || profile.empty()) return;
    // The name becomes a file name in the settings folder: nothing that
    // leads out of it.
    if (!IsValidFileName(profile) || profile == "." || profile == "..") {
      ShowOKDialog(TextTable[txNote], TextTable[txTheNameMayNotContainAny] + "\r\n" + IllegalFileNameCharsText(" "),
                   TextTable[txOK]);
      return;
    }
    // For example, the profile name "work" is saved as "work" plus a dot plus the settings
    // extension.
    so.SaveSettings(location, profile + "." + ext, true);
    // Fires only after a profile save, not after a start save or a file save.
    if (so.OnProfilesChange) so.OnProfilesChange();
  } else if (name == "bt_save_save_file") {
    TSettingsFileDialogRequest request;
    request.Save = true;
    request.Title = TextTable[txSaveSettings];
    request.Filter = so.ProgName + " " + TextTable[txSettings] + " (*." + ext + ")";
    request.DefaultName = TextTable[txSettings];
    request.DefaultSuffix = ext;
    const std::string path = RunFileDialog(request, this);
    if (!path.empty()) so.SaveSettings(2, path, true);
  }
}

void TSOWindow::LoadButtonClick(const std::string &name) {
  TSettingsObj &so = *so_;
  const std::string ext = so.ProgFileExtSettings();
  if (name == "bt_save_load_start") {
    so.LoadSettings(so.StartFileName(), true);
  } else if (name == "bt_save_load_profile") {
    const TStrArray names = so.ListProfileNames(true, true);
    // With no saved profiles, an error shows and the selection dialog never opens.
    if (names.empty()) {
      ShowOKDialog(TextTable[txError], TextTable[txAtTheMomentYouDoNot], TextTable[txOK]);
      return;
    }
    // No name chosen at first: Enter pressed by mistake loads nothing.
    const std::string profile = InputDialog(TextTable[txSelectProfile], TextTable[txSelectAProfile], TextTable[txLoad],
                                            TextTable[txCancel], "", names, ikDropDownListNoChoice);
    if (IsNotGiven(profile) || profile.empty()) return;
    so.LoadSettings(profile + "." + ext, true);
  } else if (name == "bt_save_load_file") {
    TSettingsFileDialogRequest request;
    request.Save = false;
    request.Title = TextTable[txLoadSettings];
    request.Filter = so.ProgName + " " + TextTable[txSettings] + " (*." + ext + ")";
    request.DefaultSuffix = ext;
    const std::string path = RunFileDialog(request, this);
    if (!path.empty()) so.LoadSettings(path, true);
  }
}

void TSOWindow::LocationRadioChange(const std::string &name, bool checked) {
  if (!checked || !so_) return;
  // Unchecked notifications return early; the checked radio's name alone decides the location.
  so_->SetSaveToAppDir(name == "rb_save_appdir");
}

void TSOWindow::DeleteButtonClick() {
  TSettingsObj &so = *so_;
  // Only the per-user folder; the program folder is never touched.
  if (DeleteUserConfigFolder(so.ProgName)) {
    ShowOKDialog(TextTable[txInformation], TextTable[txDeletedSuccessfully], TextTable[txOK]);
    if (so.OnProfilesChange) so.OnProfilesChange();
  } else {
    ShowOKDialog(TextTable[txError], TextTable[txTheDeletionWasNotSuccessfully], TextTable[txOK]);
  }
}

// Builds extension and description pairs for the associations dialog: the settings extension first
// when it is enabled, then each "ext|description" line. For example, " txt | Text file " gives
// "txt" and "Text file".
TKeyValueArrayObj TSOWindow::FileAssociationPairs() const {
  TKeyValueArrayObj pairs;
  if (so_->FileExtensionSettings) pairs.Add(so_->ProgFileExtSettings(), TextTable[txSettings]);
  for (const std::string &line : so_->FileExtensions) {
    // Splits at the first bar only, so any later bars stay in the description; a line without a
    // bar is skipped.
    const auto bar = line.find('|');
    if (bar == std::string::npos) continue;
    pairs.Add(Trim(line.substr(0, bar)), Trim(line.substr(bar + 1)));
  }
  return pairs;
}

void TSOWindow::ShowFileAssociationsDialog() {
  ShowSystemIntegrationFileAssociationsDialog(so_->ProgName, QCoreApplication::applicationFilePath().toStdString(),
                                              FileAssociationPairs());
}

void TSOWindow::ShowAutostartDialog() {
  // Tray start is offered only when the tray parameter is enabled; the offer flags combine
  // bitwise.
  const int32_t offered = so_->EnableParameterTray ? (siOfferOff | siOfferNormal | siOfferTray)
                                                   : (siOfferOff | siOfferNormal);
  // The batch processor setting chooses between the shortcut and value autostart methods.
  ShowSystemIntegrationAutostartDialog(so_->ProgName, QCoreApplication::applicationFilePath().toStdString(), offered,
                                       so_->EnableBatchProcessor ? siMethodShortcut : siMethodValue);
}

} // namespace ombrix
