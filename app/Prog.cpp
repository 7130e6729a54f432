#include "app/Prog.h"

#include "app/OBTSplash.h"
#include "app/ProgIcon.h"
#include "app/ProgObj.h"
#include "base/OBLBasicNumbers.h"
#include "base/OBLBasicStrings.h"
#include "base/OBLDateTime.h"
#include "base/OBLFileURL.h"
#include "base/OBLUnicodeShown.h"
#include "controls/AdvancedMemo.h"
#include "controls/CellTexts.h"
#include "controls/CollapsiblePanel.h"
#include "controls/CollapsibleSplitterPanel.h"
#include "controls/EscapeOrder.h"
#include "controls/ImageScrollBox.h"
#include "controls/IsolatedTextDelegate.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLProgressDialogs.h"
#include "controls/RawPanel.h"
#include "controls/SplitterPanel.h"
#include "controls/SprComboBoxSpr.h"
#include "filelist/FileListView.h"
#include "options/SettingsContainerSpr.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>
#include <string_view>
#include <utility>

namespace ombrix {

namespace {

constexpr int kClientWidth = 1079;
constexpr int kClientHeight = 791;
constexpr int kMinWidth = 750;
constexpr int kMinHeight = 500;
constexpr int kClientSplitter = 730;
constexpr int kLeftMinimum = 420;
constexpr int kRightMinimum = 275;
constexpr int kFilesPreviewSplitter = 375;
constexpr int kBottomButtonMinimum = 120;
constexpr int kGridColumnWidth = 100;
constexpr int kStorageFormatRows = 12;
constexpr TColor kColorLinks = 226894;

QString Text(int32_t id) { return QString::fromStdString(TextTable[id]); }
QString Dots(int32_t id) { return Text(id) + "..."; }

QAction *AddItem(QMenu *menu, const char *name, const QKeySequence &shortcut = {}) {
  QAction *action = menu->addAction(QString::fromLatin1(name));
  action->setObjectName(name);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QPushButton *AddButton(QWidget *parent, QBoxLayout *layout, const char *name) {
  auto *button = new QPushButton(parent);
  button->setObjectName(name);
  layout->addWidget(button);
  return button;
}

template <typename T> T *Named(T *widget, const char *name) {
  widget->setObjectName(name);
  return widget;
}

void PageLayout(QWidget *page, QWidget *content, const QMargins &margins) {
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(margins);
  layout->addWidget(content);
}

} // namespace

Tprog::Tprog(const QStringList &parameters, QWidget *parent) : QMainWindow(parent) {
  setObjectName("prog");
  // Every window and the progress window's picture show it.
  QApplication::setWindowIcon(ProgramIcon());
  BuildComponents();
  QP = new TOBTProgObj(this);
  SetProgramObjectValues(*QP);
  for (const QString &parameter : parameters) QP->Parameters.push_back(parameter.toStdString());
  QP->OnOpenFiles = [this](const TStrArray &files, const TStrArray &folders) { QPOpenFiles(files, folders); };
  QP->OnSettingsLoad = [this](TConfigSaver &settings) { QPSettingsLoad(settings); };
  QP->OnSettingsSave = [this](TConfigSaver &settings) { QPSettingsSave(settings); };
  QP->OnSettingsReset = [this](QObject *) { QPSettingsReset(); };
  QP->OnLanguageChange = [this](int32_t language) { QPLanguageChange(language); };
  QP->OnWindowSizeLoad = [this](const std::string &, TConfigSaver &) { QPWindowSizeLoad(); };
  QP->OnWindowSizeSave = [this](const std::string &, TConfigSaver &) { QPWindowSizeSave(); };
  QP->OnSettingsCustomInputChange = [this](int32_t controlId, const std::string &newValue, int32_t newValueInt) {
    QPSettingsCustomInputChange(controlId, newValue, newValueInt);
  };
  FormCreate();
  connect(&TRunningWork::Instance(), &TRunningWork::AllEnded, this, [this] {
    if (!std::exchange(closeAfterWork_, false)) return;
    // From the event loop, once the work's own code has returned.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
  });
}

void Tprog::SetProgramObjectValues(TOBTProgObj &qp) {
  qp.ProgID = "OX";
  qp.SetProgName("Ombrix");
  qp.ProgNameDE = "Ombrix";
  qp.ProgWebsiteEN = OMBRIX_PUBLISHER_HOST "/ombrix";
  qp.ProgWebsiteDE = OMBRIX_PUBLISHER_HOST "/de/ombrix";
  qp.ProgWebsiteES = OMBRIX_PUBLISHER_HOST "/es/ombrix";
  qp.ProgWebsiteFR = OMBRIX_PUBLISHER_HOST "/fr/ombrix";
  qp.ProgYear = kProgFirstYear;
  qp.SetProgFileExtSettings("oxs");
  TLanguageSet languages = TLanguageSet::All();
  languages.Exclude(langSR);
  qp.SetLanguages(languages);
  qp.ColorLinks = 0x03764E;
  qp.SettingsTabAutoStart = true;
  qp.SetImgSplashScreenEN(DefaultSplashImageEN());
  qp.SetImgSplashScreenDE(DefaultSplashImageDE());
  qp.SetImgHeaderEN(QImage(":/app/header_en.png"));
  qp.SetImgHeaderDE(QImage(":/app/header_de.png"));
  qp.SetInfoThanks({"Qt", "ICU", "libzip"});
}

Tprog::~Tprog() = default;

// --- Building ------------------------------------------------------------------------------------

void Tprog::BuildComponents() {
  setAcceptDrops(true);
  setMinimumSize(kMinWidth, kMinHeight);
  BuildMenu();

  auto *central = new QWidget(this);
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  sp_client = Named(new TSplitterPanel(central), "sp_client");
  sp_client->SetResizeBehavior(rbFixedSideB);
  sps_left = Named(sp_client->GetSide(0), "sps_left");
  sps_right = Named(sp_client->GetSide(1), "sps_right");
  sps_left->setMinimumWidth(kLeftMinimum);
  sps_right->setMinimumWidth(kRightMinimum);
  layout->addWidget(sp_client, 1);
  BuildLeftSide();
  BuildRightSide();
  BuildBottomBar();
  layout->addWidget(pa_bottom);
  setCentralWidget(central);

  // The client area's size; the menu bar comes on top of it.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  designedSize_ = size();
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    move(available.center() - rect().center());
  }
}

// The splitters take their positions once the window has its real size.
// The program object has applied its queued window values by now (its
// filter sees the event first); FormShow comes after them. A restore from
// minimised comes as a spontaneous show: the focus stays where the user left it.
void Tprog::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  PlaceSplitters();
  if (!event->spontaneous()) FormShow();
}

void Tprog::FormShow() { bt_save->setFocus(); }

void Tprog::PlaceSplitters() {
  if (splittersPlaced_) return;
  splittersPlaced_ = true;
  if (QLayout *layout = this->layout()) layout->activate();
  // The menu bar's real height is known now: the client area gets its size.
  // A size from the settings or a maximised window stays as it is.
  const QSize client = centralWidget()->size();
  if (size() == designedSize_ && !isMaximized() && client != QSize(kClientWidth, kClientHeight)) {
    resize(size() + QSize(kClientWidth, kClientHeight) - client);
    if (QLayout *layout = this->layout()) layout->activate();
  }
  if (QLayout *layout = centralWidget()->layout()) layout->activate();
  sp_client->SetSplitterPosition(kClientSplitter);
  sp_files_preview->SetSplitterPosition(kFilesPreviewSplitter);
}

void Tprog::BuildMenu() {
  QMenuBar *bar = menuBar();
  m_file = Named(bar->addMenu(QString()), "m_file");
  m_save = AddItem(m_file, "m_save", QKeySequence(Qt::CTRL | Qt::Key_S));
  m_print = AddItem(m_file, "m_print", QKeySequence(Qt::CTRL | Qt::Key_P));
  m_clipbrd = AddItem(m_file, "m_clipbrd", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  m_file->addSeparator();
  m_addfiles = AddItem(m_file, "m_addfiles", QKeySequence(Qt::CTRL | Qt::Key_O));
  m_searchdir = AddItem(m_file, "m_searchdir", QKeySequence(Qt::CTRL | Qt::Key_D));
  m_file->addSeparator();
  m_removeselected = AddItem(m_file, "m_removeselected");
  m_removenotselected = AddItem(m_file, "m_removenotselected");
  m_removeall = AddItem(m_file, "m_removeall", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
  m_file->addSeparator();
  m_importfilelist = AddItem(m_file, "m_importfilelist", QKeySequence(Qt::CTRL | Qt::Key_I));
  m_exportfilelist = AddItem(m_file, "m_exportfilelist", QKeySequence(Qt::CTRL | Qt::Key_E));
  m_file->addSeparator();
  // Escape quits only when no drop-down list or menu is open to take it.
  m_exit = AddItem(m_file, "m_exit", QKeySequence(Qt::Key_Escape));
  LetOpenPopupsTakeEscapeFirst();
  m_settings = Named(bar->addMenu(QString()), "m_settings");
  m_view = Named(bar->addMenu(QString()), "m_view");
  m_view_files = AddItem(m_view, "m_view_files", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F));
  m_view_preview = AddItem(m_view, "m_view_preview", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
  m_view_include = AddItem(m_view, "m_view_include", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
  m_view_columns = AddItem(m_view, "m_view_columns", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  m_view_storageformat = AddItem(m_view, "m_view_storageformat", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  for (QAction *item : {m_view_files, m_view_preview, m_view_include, m_view_columns, m_view_storageformat}) {
    item->setCheckable(true);
    item->setChecked(true);
  }

  connect(m_save, &QAction::triggered, this, [this] { RunCommand(txSaveList, [this] { bt_saveClick(); }); });
  connect(m_print, &QAction::triggered, this, [this] { RunCommand(txPrintList, [this] { m_printClick(); }); });
  connect(m_clipbrd, &QAction::triggered, this,
          [this] { RunCommand(txCopyListToClipboard, [this] { bt_clipbrdClick(); }); });
  connect(m_exit, &QAction::triggered, this, [this] { m_exitClick(); });
}

void Tprog::BuildLeftSide() {
  auto *leftLayout = new QVBoxLayout(sps_left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  sp_files_preview = Named(new TCollapsibleSplitterPanel(sps_left), "sp_files_preview");
  leftLayout->addWidget(sp_files_preview);
  sp_files_preview->SetSplitterOrientation(soVertical);
  sp_files_preview->SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  sps_files = Named(sp_files_preview->GetSide(0), "sps_files");
  sps_preview = Named(sp_files_preview->GetSide(1), "sps_preview");
  for (TCollapsibleSplitterPanelSide *side : {sps_files, sps_preview}) {
    side->SetCaptionBorderSpacingLeft(10);
    side->SetCaptionBorderSpacingRight(10);
    side->SetCaptionBorderSpacingTop(10);
    side->SetCaptionBorderSpacingBottom(7);
  }
  sps_files->SetMenuItem(m_view_files);
  sps_preview->SetMenuItem(m_view_preview);
  sp_files_preview->OnChange = [this](TCollapsibleSplitterPanel *) { sp_files_previewChange(); };

  // File side: hint, list, buttons, reading status.
  auto *files = new QWidget;
  auto *filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(10, 0, 10, 5);
  la_files_desc = Named(new QLabel(files), "la_files_desc");
  la_files_desc->setWordWrap(true);
  filesLayout->addWidget(la_files_desc);
  lv_files = Named(new TFileListViewSpr(files), "lv_files");
  filesLayout->addWidget(lv_files, 1);
  auto *buttons = new QHBoxLayout;
  filesLayout->addLayout(buttons);
  bt_addfiles = AddButton(files, buttons, "bt_addfiles");
  bt_searchdir = AddButton(files, buttons, "bt_searchdir");
  bt_removeall = AddButton(files, buttons, "bt_removeall");
  buttons->addStretch(1);
  pa_status = Named(new QWidget(files), "pa_status");
  auto *statusLayout = new QVBoxLayout(pa_status);
  statusLayout->setContentsMargins(0, 0, 0, 0);
  la_status = Named(new QLabel(pa_status), "la_status");
  pb_status = Named(new QProgressBar(pa_status), "pb_status");
  pb_status->setRange(0, 100);
  statusLayout->addWidget(la_status);
  statusLayout->addWidget(pb_status);
  filesLayout->addWidget(pa_status);
  pa_status->hide();
  PageLayout(sps_files->GetTab(), files, QMargins());

  TFileListCore &core = lv_files->Core();
  core.AllowDublicates = false;
  core.OpenFileOnDoubleClick = false;
  lv_files->SetShowFileIcons(true);
  lv_files->SetShowStandardPopUpMenu(true);
  core.ShowFilterOptOnlyTextFiles = true;
  core.DateFormat = "dd.mm.yyyy hh:nn:ss";
  core.CollectFilesRemoved = true;
  core.FileListExportExt = "filelist";
  core.ReadOutDates = true;
  lv_files->SetMultiSelect(true);
  lv_files->Loaded();
  core.OnAddingDone = [this](TFileListCore &, const TIntArray &) {
    RefreshFileCount();
    CreatePreview();
  };
  core.OnDeletionDone = [this](TFileListCore &) {
    RefreshFileCount();
    CreatePreview();
  };
  core.OnSortingDone = [this](TFileListCore &) { CreatePreview(); };
  core.OnRearrangingDone = [this](TFileListCore &) { CreatePreview(); };
  core.OnReadingOutDone = [this](TFileListCore &) {
    CreatePreview();
    pa_status->hide();
    pb_status->setValue(0);
  };
  core.OnReadingOutStatus = [this](TFileListCore &, int32_t done, int32_t total,
                                   const TFileListViewReadingOutStatusInfoArray &infos) {
    lv_filesReadingOutStatus(done, total, infos);
  };
  // An incomplete list must not look complete: what a search left out, and
  // what it listed without details, is told once. The first path is shown as
  // the list shows it.
  core.OnNotSearched = [](TFileListCore &, const TFileListLeftOut &left) {
    auto part = [](int32_t textId, int64_t count, const std::string &first) {
      return StrReplaceAll(StrReplaceAll(TextTable[textId], "<N>", std::to_string(count)), "<F>",
                           UTF8ShownInMessage(first));
    };
    std::string text;
    if (left.NotSearched > 0) text = part(txFoldersOrPathsThatWereNot, left.NotSearched, left.FirstNotSearched);
    if (left.WithoutStatus > 0) {
      const bool denied = left.StatusError == EACCES || left.StatusError == EPERM;
      if (!text.empty()) text += "\r\n\r\n";
      text += part(denied ? txFilesListedWithoutDetailsAccessDenied : txFilesListedWithoutDetailsUnreadable,
                   left.WithoutStatus, left.FirstWithoutStatus);
    }
    ShowOKDialog(TextTable[txWarning], text, TextTable[txOK]);
  };
  // Memory ran out: the list keeps what was added, and the user is told that it stopped there.
  core.OnMemoryRanOut = [](TFileListCore &, int64_t added) {
    const std::string text = StrReplaceAll(TextTable[txMemoryRanOutWhileAddingEntries], "<N>", std::to_string(added));
    ShowOKDialog(TextTable[txWarning], text, TextTable[txOK]);
  };
  // A command that memory running out ended: the list is as it was, and the user hears which command it was.
  core.OnCommandMemoryRanOut = [](TFileListCore &, const std::string &command) {
    ShowOKDialog(TextTable[txError], StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>", command),
                 TextTable[txOK]);
  };
  // A thread the system refused while there was room for it: the user hears
  // the cause (the limit of the user's processes), not memory.
  core.OnThreadRefused = [](TFileListCore &, const std::string &command, bool waits) {
    ShowOKDialog(waits ? TextTable[txWarning] : TextTable[txError], ThreadRefusedText(command, waits),
                 TextTable[txOK]);
  };
  // The list runs these commands itself.
  lv_files->SetMenuItemRemoveAll(m_removeall);
  lv_files->SetMenuItemRemoveSelected(m_removeselected);
  lv_files->SetMenuItemRemoveNotSelected(m_removenotselected);
  lv_files->SetMenuItemImport(m_importfilelist);
  lv_files->SetMenuItemExport(m_exportfilelist);
  lv_files->SetMenuItemAddFiles(m_addfiles);
  lv_files->SetMenuItemSearchFolder(m_searchdir);
  lv_files->SetButtonAddFiles(bt_addfiles);
  lv_files->SetButtonSearchFolder(bt_searchdir);
  lv_files->SetButtonRemoveAll(bt_removeall);

  // Preview side: exactly one of memo, grid and image box shows.
  auto *preview = new QWidget;
  auto *stack = new QStackedLayout(preview);
  memo_preview = Named(new TAdvancedMemo(preview), "memo_preview");
  memo_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_preview->setReadOnly(true);
  memo_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_preview->AllowFontSizeChangeWithMouseWheel = true;
  memo_preview->IsolationMarksPaintedOnly = true;
  // A file's lines run left to right in either interface direction (a line
  // would otherwise take the direction of its first name); each cell keeps
  // its own direction inside its isolation marks.
  memo_preview->SetLinesDirection(Qt::LeftToRight);
  // A copy of the preview that memory cannot hold is told as the commands are.
  const auto copyMemoryRanOut = [this] { lv_files->Core().CommandMemoryRanOut(TextTable[txCopyToClipboard]); };
  memo_preview->OnCopyMemoryRanOut = [copyMemoryRanOut](TAdvancedMemo *) { copyMemoryRanOut(); };
  grid_preview = Named(new QTableView(preview), "grid_preview");
  grid_model = new TContentTableModel(grid_preview);
  grid_preview->setModel(grid_model);
  grid_preview->setItemDelegate(new TIsolatedTextDelegate(grid_preview));
  CopyWholeCellTexts(*grid_preview, copyMemoryRanOut);
  grid_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_preview->setSelectionMode(QAbstractItemView::ContiguousSelection);
  grid_preview->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
  grid_preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  imagescrollbox_preview = Named(new TImageScrollBox(preview), "imagescrollbox_preview");
  imagescrollbox_preview->SetZoomType(isZoomTypeOriginalSize);
  imagescrollbox_preview->SetZoomFactor(1);
  stack->addWidget(memo_preview);
  stack->addWidget(grid_preview);
  stack->addWidget(imagescrollbox_preview);
  stack->setCurrentWidget(memo_preview);
  PageLayout(sps_preview->GetTab(), preview, QMargins(10, 0, 10, 5));
}

void Tprog::BuildRightSide() {
  auto *right = new QVBoxLayout(sps_right);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);

  pa_include = Named(new TCollapsiblePanel(sps_right), "pa_include");
  pa_include->SetCaptionBorderSpacingLeft(5);
  pa_include->SetCaptionBorderSpacingRight(10);
  pa_include->SetCaptionBorderSpacingTop(10);
  pa_include->SetCaptionBorderSpacingBottom(5);
  pa_include->SetAutoSize(true);
  pa_include->SetMenuItem(m_view_include);
  auto *include = new QWidget;
  auto *includeLayout = new QHBoxLayout(include);
  includeLayout->setContentsMargins(5, 0, 10, 5);
  cb_files = Named(new QCheckBox(include), "cb_files");
  cb_files->setChecked(true);
  cb_folders = Named(new QCheckBox(include), "cb_folders");
  includeLayout->addWidget(cb_files);
  includeLayout->addWidget(cb_folders);
  includeLayout->addStretch(1);
  pa_bt_filter = Named(new QWidget(include), "pa_bt_filter");
  auto *filterLayout = new QHBoxLayout(pa_bt_filter);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  bt_filter = AddButton(pa_bt_filter, filterLayout, "bt_filter");
  includeLayout->addWidget(pa_bt_filter);
  PageLayout(pa_include->GetTab(), include, QMargins());
  // A box whose entries could not be removed shows what the list holds.
  for (QCheckBox *box : {cb_files, cb_folders})
    connect(box, &QCheckBox::toggled, this, [this, box] {
      const int32_t name = box == cb_files ? txFiles : txFolders;
      if (lv_files->Core().RunCommand(TextTable[txInclude] + ": " + TextTable[name],
                                      [this] { RefreshFileFolderOption(); }))
        return;
      const QSignalBlocker quiet(box);
      box->setChecked(!box->isChecked());
    });
  lv_files->SetButtonFilter(bt_filter);
  right->addWidget(pa_include);

  // The columns: a bold label over the options panel; the view item shows
  // and hides both.
  pa_columns = Named(new QWidget(sps_right), "pa_columns");
  auto *columnsLayout = new QVBoxLayout(pa_columns);
  columnsLayout->setContentsMargins(5, 5, 10, 5);
  la_columns = Named(new QLabel(pa_columns), "la_columns");
  QFont bold = la_columns->font();
  bold.setBold(true);
  la_columns->setFont(bold);
  columnsLayout->addWidget(la_columns);
  SC = Named(new TSettingsContainerSpr(pa_columns), "SC");
  SC->OpenWithCheckBox = false;
  SC->SetStrCaptionOptionButtons("Options");
  SC->ColorLinks = kColorLinks;
  SC->FontMemoMonospace = false;
  SC->FontMonospaceSize = 0;
  SC->OnCustomTabValueChange = [this](TSettingsContainer *, int32_t controlId, const std::string &value,
                                      int32_t valueInt, double) { SCCustomTabValueChange(controlId, value, valueInt); };
  SC->OnTabActivationChange = [this](TSettingsContainer *, int32_t tabId, bool state) {
    SCTabActivationChange(tabId, state);
  };
  columnsLayout->addWidget(SC, 1);
  right->addWidget(pa_columns, 1);
  m_view_columns->setCheckable(true);
  connect(m_view_columns, &QAction::toggled, pa_columns, &QWidget::setVisible);

  pa_storageformat = Named(new TCollapsiblePanel(sps_right), "pa_storageformat");
  pa_storageformat->SetCaptionBorderSpacingLeft(5);
  pa_storageformat->SetCaptionBorderSpacingRight(10);
  pa_storageformat->SetCaptionBorderSpacingTop(5);
  pa_storageformat->SetCaptionBorderSpacingBottom(2);
  pa_storageformat->SetCollapseBehaviorCaptionBorderSpacing(cbcbsShrink);
  pa_storageformat->SetAutoSize(true);
  pa_storageformat->SetMenuItem(m_view_storageformat);
  auto *storage = new QWidget;
  auto *storageLayout = new QVBoxLayout(storage);
  storageLayout->setContentsMargins(5, 0, 10, 5);
  cb_storageformat = Named(new TComboBoxSpr(storage), "cb_storageformat");
  // A list to choose from: a typed name would be no storage format.
  cb_storageformat->SetEditableStyle(false);
  cb_storageformat->setMaxVisibleItems(kStorageFormatRows);
  cb_storageformat->OnSelectionChange = [this](QWidget *, const std::string &, int32_t) {
    cb_storageformatSelectionChange();
  };
  cb_openfileaftercreation = Named(new QCheckBox(storage), "cb_openfileaftercreation");
  cb_openfileaftercreation->setChecked(true);
  storageLayout->addWidget(cb_storageformat);
  storageLayout->addWidget(cb_openfileaftercreation);
  PageLayout(pa_storageformat->GetTab(), storage, QMargins());
  right->addWidget(pa_storageformat);
}

void Tprog::BuildBottomBar() {
  pa_bottom = Named(new TRawPanel(this), "pa_bottom");
  auto *layout = new QHBoxLayout(pa_bottom);
  layout->setContentsMargins(10, 5, 10, 8);
  la_donate = Named(new QLabel(pa_bottom), "la_donate");
  QPalette palette = la_donate->palette();
  palette.setColor(QPalette::WindowText, QColor(0x4E, 0x76, 0x03));
  la_donate->setPalette(palette);
  layout->addWidget(la_donate);
  layout->addStretch(1);
  bt_clipbrd = AddButton(pa_bottom, layout, "bt_clipbrd");
  bt_save = AddButton(pa_bottom, layout, "bt_save");
  for (QPushButton *button : {bt_clipbrd, bt_save}) button->setMinimumWidth(kBottomButtonMinimum);
  connect(bt_clipbrd, &QPushButton::clicked, this,
          [this] { RunCommand(txCopyListToClipboard, [this] { bt_clipbrdClick(); }); });
  connect(bt_save, &QPushButton::clicked, this, [this] {
    RunCommand(StorageFormatPrints(CurrentStorageFormat) ? txPrintList : txSaveList, [this] { bt_saveClick(); });
  });
}

// --- Start-up ------------------------------------------------------------------------------------

void Tprog::FormCreate() {
  // 1
  ProgramReady = false;
  ShowPreview = true;
  CurrentStorageFormat = 0;
  InitialDirSave.clear();
  // 2
  lv_files->Core().ClearAll();
  // 3: without any listed monospace family the system's fixed font stands in,
  // so no empty marker becomes the stored preview-font default.
  GetMonospaceFont(la_donate, PreviewFontName, PreviewFontSize);
  if (PreviewFontName == kNotGiven || PreviewFontName.empty()) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    PreviewFontName = fixed.family().toStdString();
    if (fixed.pointSize() > 0) PreviewFontSize = fixed.pointSize();
  }
  // 4
  QP->RegisterCheckBox(cb_files, "main", "add_files", true);
  QP->RegisterCheckBox(cb_folders, "main", "add_folders", false);
  QP->RegisterCheckBox(cb_openfileaftercreation, "main", "open_after_creation", true);
  // 5
  DeclareExportOptions();
  // 6
  QP->AddLinkLabel(la_donate);
  QP->SetInfoHelpTexts(txThisToolByVelmoraWorksCan - ProgramTextBase, txFilesAndFoldersCanBeDragged - ProgramTextBase,
                       txForADetailedExplanationOfAll - ProgramTextBase);
  // 7
  DeclareColumnOptions();
  // 8
  FillStorageFormats();
  // 9
  QP->RegisterSettingsContainer(SC);
  QP->RegisterFileListView(lv_files, "filelist");
  QP->RegisterFlipPanel(pa_bt_filter, true);
  QP->RegisterPanelState(pa_include, "windowsize", "state_include", 1);
  QP->RegisterPanelState(pa_storageformat, "windowsize", "state_storageformat", 1);
  QP->RegisterSplitterRatio(sp_client, "windowsize", "ratio_horizontal");
  QP->RegisterCollapsibleSplitter(sp_files_preview, "windowsize", "ratio_vertical", "state_vertical");
  // 10
  QP->Start();
  // 11
  ApplyLanguageTexts(QP->Language());
  // 12
  ProgramReady = true;
  // 13
  RefreshColumns(true, true);
  // 14
  ApplySettingsToFileList();
  // 15
  ApplyStorageFormat(CurrentStorageFormat);
}

// --- Texts ---------------------------------------------------------------------------------------

void Tprog::ApplyLanguageTexts(int32_t languageId) {
  m_file->setTitle(Text(txFile));
  m_save->setText(Dots(txSaveList));
  m_print->setText(Dots(txPrintList));
  m_clipbrd->setText(Text(txCopyListToClipboard));
  m_addfiles->setText(Dots(txAddFiles));
  m_searchdir->setText(Dots(txSearchFolder));
  m_removeselected->setText(Text(txRemoveSelectedFiles));
  m_removenotselected->setText(Text(txRemoveNotSelectedFiles));
  m_removeall->setText(Text(txRemoveAllFiles));
  m_exportfilelist->setText(Dots(txExportFileList));
  m_importfilelist->setText(Dots(txImportFileList));
  m_exit->setText(Text(txExit));
  m_view->setTitle(Text(txView));
  m_view_files->setText(Text(txFiles));
  m_view_preview->setText(Text(txPreview));
  m_view_include->setText(Text(txInclude));
  m_view_columns->setText(Text(txColumns));
  m_view_storageformat->setText(Text(txExportFormat));
  RefreshFileCount();
  la_files_desc->setText(Text(txYouCanDragFilesOrFolders));
  bt_addfiles->setText(Dots(txAddFiles));
  bt_searchdir->setText(Dots(txSearchFolder));
  bt_removeall->setText(Text(txRemoveAll));
  sps_preview->SetCaption(TextTable[txPreview]);
  pa_include->SetCaption(TextTable[txInclude]);
  cb_files->setText(Text(txFiles));
  cb_folders->setText(Text(txFolders));
  bt_filter->setText(Dots(txFilter));
  la_columns->setText(Text(txColumns));
  pa_storageformat->SetCaption(TextTable[txExportFormat]);
  cb_openfileaftercreation->setText(Text(txOpenFileAfterCreating));
  bt_save->setText(Dots(StorageFormatPrints(cb_storageformat->SelectedIntId()) ? txPrintVerb : txSave));
  bt_clipbrd->setText(Text(txClipboard));

  SC->SetLanguage(languageId);
  cb_storageformat->SetLanguage();
  TFileListViewExportFormatInfo &format = lv_files->Core().ExportFormatInfo();
  format.HiddenYes = TextTable[txYesLowerCase];
  format.ReadOnlyYes = TextTable[txYesLowerCase];
  format.HiddenNo = TextTable[txNoLowerCase];
  format.ReadOnlyNo = TextTable[txNoLowerCase];
}

void Tprog::RefreshFileCount() {
  sps_files->SetCaption(CountCaption(lv_files->Core().ItemCount(), cb_files->isChecked(), cb_folders->isChecked(),
                                     TextTable[txFiles], TextTable[txFolders], TextTable[txFilesAndFolders]));
}

void Tprog::RefreshFileFolderOption() {
  const bool files = cb_files->isChecked();
  const bool folders = cb_folders->isChecked();
  TFileListCore &core = lv_files->Core();
  core.RemoveFilesOrFolders(!files, !folders);
  core.AddFiles = files;
  core.AddFolders = folders;
  RefreshFileCount();
  CreatePreview();
}

void Tprog::RefreshShowPreview() {
  ShowPreview = sps_preview->Open();
  if (ProgramReady && ShowPreview) CreatePreview();
}

void Tprog::sp_files_previewChange() { RefreshShowPreview(); }

// No event processing here: a nested loop in the middle of a reader
// hand-over could run a second merge, a command or the close while the first
// is half done; the queued hand-overs keep the window live.
void Tprog::lv_filesReadingOutStatus(int32_t done, int32_t total,
                                     const TFileListViewReadingOutStatusInfoArray &infos) {
  std::string text = TextTable[txFileInformationIsBeingReadOut] + ": ";
  for (const TFileListViewReadingOutStatusInfoRec &info : infos)
    text += info.Name + " (" + std::to_string(info.FileCurrent) + "/" + std::to_string(info.FileCount) + ") - ";
  const double percent = total > 0 ? static_cast<double>(done) / total * 100.0 : 0.0;
  text += FormatFloatFixed(percent, 2, false, FormatSettings().numbers) + " % ";
  pa_status->show();
  la_status->setText(QString::fromStdString(text));
  pb_status->setValue(static_cast<int>(std::lround(percent)));
}

// --- Program object events -----------------------------------------------------------------------

void Tprog::QPOpenFiles(const TStrArray &files, const TStrArray &folders) {
  lv_files->Core().AddFilesAndFolders(files, folders, true);
}

void Tprog::QPSettingsLoad(TDocINI &settings) {
  cb_storageformat->SetSelectedStrId(
      settings.ReadString("main", "storage_format", cb_storageformat->SelectedStrId()));
  InitialDirSave = settings.ReadString("main", "initialdir_save", InitialDirSave);
  ApplySettingsToFileList();
  RefreshColumns(true, true);
  ApplyStorageFormat(cb_storageformat->SelectedIntId());
  RefreshShowPreview();
}

void Tprog::QPSettingsSave(TDocINI &settings) {
  settings.WriteString("main", "storage_format", cb_storageformat->SelectedStrId());
  settings.WriteString("main", "initialdir_save", InitialDirSave);
}

void Tprog::QPSettingsReset() {
  cb_storageformat->SetSelectedIntId(0);
  InitialDirSave = QDir::currentPath().toStdString();
  if (InitialDirSave.empty() || InitialDirSave.back() != '/') InitialDirSave += '/';
  ApplySettingsToFileList();
  RefreshColumns(true, true);
  ApplyStorageFormat(cb_storageformat->SelectedIntId());
  RefreshShowPreview();
}

void Tprog::QPLanguageChange(int32_t language) {
  ApplyLanguageTexts(language);
  RefreshShowPreview();
}

void Tprog::m_exitClick() { close(); }

bool Tprog::RunCommand(int32_t nameTextId, const std::function<void()> &work) {
  return lv_files->Core().RunCommand(TextTable[nameTextId], work);
}

// Escape reaches the window only while work runs: otherwise Exit's shortcut
// takes it (EscapeOrder.h).
void Tprog::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      TRunningWork::Instance().CancelNewest()) {
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

// Closed under running work, the window would vanish while the work goes on
// and the program end under it. The work is cancelled as its Cancel does it
// (a save keeps the old file), and the close comes again once it has ended.
void Tprog::closeEvent(QCloseEvent *event) {
  if (TRunningWork::Instance().Any()) {
    event->ignore();
    closeAfterWork_ = true;
    TRunningWork::Instance().CancelAll();
    return;
  }
  QMainWindow::closeEvent(event);
  // The program ends with this window. Left to Qt, a window that is not
  // modal and still open (the settings or the info window) would keep it
  // running without its list; asked to quit, Qt closes such windows too.
  // Queued, so that the close ends first.
  if (QCoreApplication *app = QCoreApplication::instance(); app && event->isAccepted())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

// --- Drops ---------------------------------------------------------------------------------------

void Tprog::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

namespace {

// The local paths a drop names. The list's own bytes: a file URL's
// percent-encoded bytes are the path's, also where they are no UTF-8, which
// QUrl would turn into U+FFFD. They are read where Qt holds them: a list can
// be as large as memory allows, and a copy would need as much again. They
// are free again once the paths are taken from them.
TStrArray DroppedPaths(const QMimeData &data) {
  static const QString kUriList = QStringLiteral("text/uri-list");
  if (data.hasFormat(kUriList)) {
    const QByteArray list = data.data(kUriList);
    return PathsFromURIList(std::string_view(list.constData(), static_cast<size_t>(list.size())));
  }
  TStrArray paths;
  for (const QUrl &url : data.urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  return paths;
}

} // namespace

// A drop that memory cannot hold, as its bytes, its paths or its place in
// the queue behind a search, is refused as a command is that memory ends:
// the list stays as it was, and the user hears that memory ran out for
// "Add Files". Memory that runs out while its entries are added stops the
// adding as it stops any other.
void Tprog::dropEvent(QDropEvent *event) {
  const bool done = RunCommand(txAddFiles, [this, event] {
    const TStrArray paths = DroppedPaths(*event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    AddDroppedPaths(paths);
  });
  if (!done) event->ignore();
}

void Tprog::AddDroppedPaths(const TStrArray &paths) { lv_files->Core().AddFileList(paths, true); }

} // namespace ombrix
