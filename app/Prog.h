#pragma once
// Tprog: the program's one window. File list with its preview on the left,
// the include switches, the column options and the export format on the
// right, the save and clipboard buttons at the bottom. The program object QP
// drives start-up; nothing that depends on the columns or builds a preview
// runs before ProgramReady.
#include "app/ContentTableModel.h"
#include "app/ProgStorageFormatRows.h"
#include "base/OBLBasicTypes.h"
#include "base/OBLDocINI.h"
#include "filelist/core/FileListReadingStatus.h"
#include "output/OBLFileListExport.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace ombrix {

class TAdvancedMemo;
class TBaseProgressDialogObj;
class TCheckBoxML;
class TCollapsiblePanel;
class TCollapsibleSplitterPanel;
class TCollapsibleSplitterPanelSide;
class TComboBoxSpr;
class TFileListExportSource;
class TFileListViewSpr;
class TImageScrollBox;
class TOBTProgObj;
class TRawPanel;
class TSettingsContainerSpr;
class TSplitterPanel;
class TSplitterPanelSide;

class Tprog : public QMainWindow {
  Q_OBJECT
public:
  // parameters: the command line without the program name.
  explicit Tprog(const QStringList &parameters = {}, QWidget *parent = nullptr);
  ~Tprog() override;

  // --- Components ------------------------------------------------------------
  QMenu *m_file = nullptr, *m_settings = nullptr, *m_view = nullptr;
  QAction *m_save = nullptr, *m_print = nullptr, *m_clipbrd = nullptr, *m_addfiles = nullptr,
          *m_searchdir = nullptr, *m_removeselected = nullptr, *m_removenotselected = nullptr,
          *m_removeall = nullptr, *m_importfilelist = nullptr, *m_exportfilelist = nullptr, *m_exit = nullptr;
  QAction *m_view_files = nullptr, *m_view_preview = nullptr, *m_view_include = nullptr, *m_view_columns = nullptr,
          *m_view_storageformat = nullptr;
  TRawPanel *pa_bottom = nullptr;
  QLabel *la_donate = nullptr;
  QPushButton *bt_clipbrd = nullptr, *bt_save = nullptr;
  TSplitterPanel *sp_client = nullptr;
  TSplitterPanelSide *sps_left = nullptr, *sps_right = nullptr;
  TCollapsibleSplitterPanel *sp_files_preview = nullptr;
  TCollapsibleSplitterPanelSide *sps_files = nullptr, *sps_preview = nullptr;
  QLabel *la_files_desc = nullptr;
  TFileListViewSpr *lv_files = nullptr;
  QPushButton *bt_addfiles = nullptr, *bt_searchdir = nullptr, *bt_removeall = nullptr;
  QWidget *pa_status = nullptr;
  QLabel *la_status = nullptr;
  QProgressBar *pb_status = nullptr;
  TAdvancedMemo *memo_preview = nullptr;
  QTableView *grid_preview = nullptr;
  TContentTableModel *grid_model = nullptr;
  TImageScrollBox *imagescrollbox_preview = nullptr;
  TCollapsiblePanel *pa_include = nullptr;
  QCheckBox *cb_files = nullptr, *cb_folders = nullptr;
  QWidget *pa_bt_filter = nullptr;
  QPushButton *bt_filter = nullptr;
  QLabel *la_columns = nullptr;
  TSettingsContainerSpr *SC = nullptr;
  QWidget *pa_columns = nullptr;
  TCollapsiblePanel *pa_storageformat = nullptr;
  TComboBoxSpr *cb_storageformat = nullptr;
  QCheckBox *cb_openfileaftercreation = nullptr;
  TOBTProgObj *QP = nullptr;

  // --- State -----------------------------------------------------------------
  bool ShowPreview = true;
  int32_t CurrentStorageFormat = 0;
  bool ProgramReady = false;
  std::string InitialDirSave;
  // The preview font defaults that FormCreate measured.
  std::string PreviewFontName;
  int32_t PreviewFontSize = 0;
  // How often a preview was built (tests watch it).
  int32_t PreviewBuildCount = 0;
  // A rebuild of the preview was asked for and has not run yet.
  bool PreviewPending() const;

  // --- Start-up ----------------------------------------------------------------
  // The program object's identity, languages and start pictures for this program.
  static void SetProgramObjectValues(TOBTProgObj &qp);

  // --- Handlers and routines of the window -----------------------------------
  void RefreshFileCount();
  void RefreshFileFolderOption();
  void RefreshShowPreview();
  void ApplyLanguageTexts(int32_t languageId);
  void lv_filesReadingOutStatus(int32_t done, int32_t total, const TFileListViewReadingOutStatusInfoArray &infos);
  void QPOpenFiles(const TStrArray &files, const TStrArray &folders);
  void QPSettingsLoad(TDocINI &settings);
  void QPSettingsSave(TDocINI &settings);
  void QPSettingsReset();
  void QPLanguageChange(int32_t language);
  void QPWindowSizeLoad() {}
  void QPWindowSizeSave() {}
  void m_exitClick();
  // A command of the window under the list's RunCommand: memory that runs
  // out in it ends the command with a message naming it (the text of
  // nameTextId), not the program.
  bool RunCommand(int32_t nameTextId, const std::function<void()> &work);
  // The window was shown: the input focus goes to the save button.
  void FormShow();
  // Dropped local paths go to the list.
  void AddDroppedPaths(const TStrArray &paths);

  // --- Routines of the column, export-option and storage-format parts --------
  void DeclareExportOptions();
  void DeclareColumnOptions();
  void FillStorageFormats();
  void RefreshColumns(bool apply, bool preview);
  void RefreshGrouping();
  void ApplySettingsToFileList();
  // Step 2 of ApplySettingsToFileList: the settings window's export options.
  void ApplyExportSettingsToFileList();
  void ApplyStorageFormat(int32_t format);
  void CreatePreview();
  void cb_storageformatSelectionChange();
  void bt_saveClick();
  void bt_clipbrdClick();
  void m_printClick();
  void SCTabActivationChange(int32_t tabId, bool newState);
  void SCCustomTabValueChange(int32_t controlId, const std::string &newValue, int32_t newValueInt);
  void QPSettingsCustomInputChange(int32_t controlId, const std::string &newValue, int32_t newValueInt);

  // --- Storage formats, output commands and preview --------------------------
  // The preview is rebuilt once per event-loop turn however often it is asked
  // for; PreviewBuildCount counts the rebuilds.
  bool CheckListBeforeOutput(bool showMessages);
  // Asks for the file and writes it with the format's writer.
  void SaveListAs(const TStorageFormatRec &format);
  void PrintList();
  void CreatePreviewImg(bool printLayout);
  void CreatePreviewSpreadSheet();
  // Seams for the print command and the opening of a written file; empty
  // means the real printer, QPrintDialog and the desktop's opener.
  std::function<std::unique_ptr<QPrinter>()> CreatePrinter;
  std::function<bool(QPrinter &printer, const QString &title)> ExecPrintDialog;
  std::function<void(const std::string &fileName)> OpenOutputFile;
  // A save, copy or print of more rows than this shows the progress window,
  // whose events keep the main window answering; OnOutputProgressShown hears
  // of the window (tests press its Cancel).
  int32_t OutputProgressRows = 5000;
  std::function<void(TBaseProgressDialogObj &window)> OnOutputProgressShown;
  // Hears of the window at each look while a written file waits for its
  // last sync (tests press Cancel there).
  std::function<void(TBaseProgressDialogObj &window)> OnOutputSyncWait;
  // The copy holds at most this many bytes of text (0: as much as the list
  // itself takes in memory, at least 32 MiB).
  int64_t ClipboardTextLimit = 0;
  bool OutputRunning() const { return outputRunning_; }

protected:
  // While work shows a progress window and lets events run, Escape cancels
  // that work, and a close cancels it and comes again once it has ended.
  // A close that goes through ends the program.
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void BuildComponents();
  void BuildMenu();
  void BuildLeftSide();
  void BuildRightSide();
  void BuildBottomBar();
  void PlaceSplitters();
  void FormCreate();
  void sp_files_previewChange();

  bool splittersPlaced_ = false;
  bool closeAfterWork_ = false;
  QSize designedSize_;
  // Storage formats and preview.
  void BuildPreviewNow();
  // Writes the list through write with the progress window (for long lists)
  // and keeps the main window answering. False when write failed, the user
  // cancelled (canceled) or the list's arrays changed meanwhile (error says so).
  // A writer's error comes back in the form a message shows a path in.
  using TOutputWork = std::function<bool(const TOutputProgress &progress)>;
  bool RunOutput(const std::string &caption, const std::string &target, const TOutputWork &write, bool &canceled,
                 std::string &error);
  using TOutputWrite =
      std::function<bool(const std::string &fileName, std::string &error, const TOutputProgress &progress)>;
  bool SaveListWith(const std::string &defaultName, const std::string &ext, bool askOverwrite,
                    const TOutputWrite &write);
  void CopyListText(TStorageTextWriter writeList);
  // The memo's font from a text preview's name and size options.
  void SetPreviewFont(int32_t nameOption, int32_t sizeOption);
  QTimer *previewTimer_ = nullptr;
  bool outputRunning_ = false;
};

} // namespace ombrix
