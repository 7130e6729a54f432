#pragma once
// The program's info and help window: a header picture over six tabbed pages
// of formatted text (introduction, bug reports, two pages about the maker,
// donation, about). The object owns the window while it is open; the window
// is not modal and frees itself when closed. Every caption and page is
// rebuilt from the text table whenever the language is set.
#include "base/OBLBasicTypes.h"
#include "base/OBLColors.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ombrix {

// Fills AHeaderImage with the header picture for the language; leaving it
// null hides the header.
using TFetchHeaderImageProc = std::function<void(int32_t ALanguage, QImage &AHeaderImage)>;

inline constexpr int32_t kInfoPageIntroduction = 5000;
inline constexpr int32_t kInfoPageBugs = 5001;
inline constexpr int32_t kInfoPageSoftware = 5002;
inline constexpr int32_t kInfoPageIndividual = 5003;
inline constexpr int32_t kInfoPageDonate = 5004;
inline constexpr int32_t kInfoPageAbout = 5005;
// The word of the publisher's domain that link appendices apply to.
inline constexpr const char *kPublisherDomainWord = "velmora-works";

class TInfoDialogObj : public QObject {
  Q_OBJECT
public:
  explicit TInfoDialogObj(QObject *owner = nullptr);
  ~TInfoDialogObj() override;

  int32_t Language() const { return language_; }
  // Rewrites every text of an open window.
  void SetLanguage(int32_t value);

  std::string ProgID;
  std::string ProgYear;
  std::string ProgCompilationYear;
  std::string ProgVersion;
  std::string ProgVersionAsYYMMDD;
  std::string ProgURLRef;
  TFetchHeaderImageProc OnFetchHeaderImage;
  TIntArray HelpTexts;
  const TStrArray &InfoThanks() const { return infoThanks_; }
  void SetInfoThanks(const TStrArray &lines) { infoThanks_ = lines; }
  // 0xBBGGRR: red 84, green 114, blue 181.
  TColor ColorLinks = 11891284;

  // Shows the window on the page (5000 to 5005), building it when needed; a
  // second call brings it to the front and switches the page.
  void ShowInfoDialog(int32_t pageId);

  // The mark-up of a page in the current language, from the loaded texts.
  std::string PageMarkup(int32_t pageId) const;

  // The open window, null when none.
  QWidget *Window() const { return window_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildWindow(int32_t pageId);
  void ApplyTexts();

  int32_t language_ = 0;
  TStrArray infoThanks_;
  QPointer<QWidget> window_;
};

} // namespace ombrix
