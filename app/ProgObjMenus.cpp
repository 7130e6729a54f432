// The settings, software and info menus, the profile entries, web links,
// donation labels and the tray icon of the program object.
#include "app/OBLInfoDialogObj.h"
#include "app/ProgObj.h"
#include "base/OBLBasicStrings.h"
#include "controls/OBLDialogs.h"
#include "platform/DesktopServices.h"
#include "texts/SprFailureTexts.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <new>

namespace ombrix {

namespace {

// HOST is pasted in front of each address below by adjacent string literal concatenation, so every
// table address starts with the publisher's host. It is undefined again after the tables so that
// the name is used only here.
#define HOST OMBRIX_PUBLISHER_HOST

// Language variants of an address: English, German, Spanish, French.
struct TLinkVariants {
  // Variant picks one field by language number; a null field means the address or text does not
  // exist in that language.
  const char *en, *de, *es, *fr;
};

// Link kinds 0 and 6 to 11; kinds 1 to 5 are the program's own pages.
const TLinkVariants kMakerLinks[] = {
    {HOST "/donate", HOST "/de/spenden", HOST "/es/donar", HOST "/fr/don"},
    {}, {}, {}, {}, {},
    {HOST "/custom-software", HOST "/de/individualsoftware", HOST "/es/software-a-medida",
     HOST "/fr/logiciel-sur-mesure"},
    {HOST "/software-adaptation", HOST "/de/software-anpassung", HOST "/es/adaptacion-de-software",
     HOST "/fr/adaptation-de-logiciels"},
    {HOST "/", HOST "/de/", HOST "/es/", HOST "/fr/"},
    // Kinds 9 to 11 exist in English and German only.
    {HOST "/apps/", HOST "/de/apps/", nullptr, nullptr},
    {HOST "/ask/", HOST "/de/ask/", nullptr, nullptr},
    {HOST "/ask/software/", HOST "/de/ask/software/", nullptr, nullptr},
};

// Suffixes of link kinds 2 to 5 on the program's page.
const TLinkVariants kPageSuffixes[] = {
    {"-download", "-download", "-descarga", "-telechargement"},
    {"-help", "-hilfe", "-ayuda", "-aide"},
    {"-functions", "-funktionen", "-funciones", "-fonctions"},
    {"-faq", "-faq", "-faq", "-faq"},
};

// The publisher's products for the software menu (at most 19 rows). The row
// of the running program is hidden there.
struct TSoftwareProduct {
  // Compared with ProgID in BuildMainMenu so that the running program's own row is hidden.
  const char *progID;
  // The item caption is "address - description", and LinkMenuClick opens that caption;
  // NormalizeLink cuts it at " - ", so only the address is opened.
  TLinkVariants address;
  TLinkVariants description;
};
// Rows map to items m_software0, m_software1 and so on by position, both in BuildMainMenu and in
// ApplyLanguageToMenuItems. Reordering rows reorders the menu. Only the first 19 rows get items.
const TSoftwareProduct kSoftwareProducts[] = {
    {"OX",
     {HOST "/ombrix", HOST "/de/ombrix", HOST "/es/ombrix", HOST "/fr/ombrix"},
     {"Lists of files and folders with their properties", "Listen von Dateien und Ordnern mit ihren Eigenschaften",
      "Listas de archivos y carpetas con sus propiedades", "Listes de fichiers et de dossiers avec leurs propriétés"}},
};

#undef HOST

// Language 1 gives German, 4 Spanish, 6 French, and any other number English. With
// onlyEnglishGerman, 4 and 6 fall back to English too, which keeps the null Spanish and French
// fields of link kinds 9 to 11 from being returned. Example: language 6 with kind 10 gives the
// English field.
const char *Variant(const TLinkVariants &v, int32_t language, bool onlyEnglishGerman) {
  if (language == 1) return v.de;
  if (!onlyEnglishGerman && language == 4) return v.es;
  if (!onlyEnglishGerman && language == 6) return v.fr;
  return v.en;
}

// Indexes TextTable directly by text id, with no range check here.
QString Text(int32_t id) { return QString::fromStdString(TextTable[id]); }

// Each byte goes through unsigned char so that bytes above 127 reach tolower as valid values. Only
// single-byte letters change; UTF-8 sequences are left as they are.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// rfind from position 0 can only match at the start, so this tests for a prefix without searching
// the rest of the text.
bool StartsWith(const std::string &text, std::string_view head) { return text.rfind(head, 0) == 0; }

// Items carry their tag in QAction::data. A null item gives 0, which InfoMenuClick treats as
// nothing to show.
int32_t TagOf(const QAction *item) { return item ? item->data().toInt() : 0; }

// Clicks on a donation label.
class TLinkLabelFilter : public QObject {
public:
  // AddLinkLabel parents the filter to its label, so the filter goes when the label does.
  TLinkLabelFilter(QObject *parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}

protected:
  // Only a left-button release counts as a click. Returning true consumes it so the label does not
  // handle it too. Presses and every other event pass on to the default.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
      click_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

private:
  std::function<void()> click_;
};

} // namespace

// --- Finding menus and items -------------------------------------------------------------------------

QMenuBar *TOBTProgObj::MainMenu() {
  // The bar is cached in mainMenu_, and later calls return it without searching again. Without an
  // owner form, nothing is created and null is returned.
  if (mainMenu_) return mainMenu_;
  if (!ownerForm_) return nullptr;
  // The order is: a QMainWindow's own bar first, then any bar already among the form's
  // descendants, and only then a new bar parented to the form and named "MainMenu".
  if (auto *window = qobject_cast<QMainWindow *>(ownerForm_.data())) {
    mainMenu_ = window->menuBar();
  } else if (auto *bar = ownerForm_->findChild<QMenuBar *>()) {
    mainMenu_ = bar;
  } else {
    mainMenu_ = new QMenuBar(ownerForm_);
    mainMenu_->setObjectName("MainMenu");
  }
  return mainMenu_;
}

// Menus and items are found by object name anywhere below the owner form, so names must be unique
// across the window. Without an owner form both lookups give null.
QMenu *TOBTProgObj::FindMenu(const char *name) const {
  return ownerForm_ ? ownerForm_->findChild<QMenu *>(QString::fromLatin1(name)) : nullptr;
}

QAction *TOBTProgObj::FindItem(const std::string &name) const {
  return ownerForm_ ? ownerForm_->findChild<QAction *>(QString::fromStdString(name)) : nullptr;
}

// A name with no item is skipped silently. This lets ApplyLanguageToMenuItems caption every
// possible item, whether or not it was built.
void TOBTProgObj::SetCaption(const std::string &name, const QString &caption) const {
  if (QAction *item = FindItem(name)) item->setText(caption);
}

// The name is both the object name and the first caption, so an item shows its name until
// ApplyLanguageToMenuItems captions it. The tag goes into data for TagOf. Only settings items are
// wired here; callers connect the others themselves. The menu owns the item.
QAction *TOBTProgObj::CreateMenuItem(QMenu *menu, const std::string &name, int32_t tag, bool settingsHandler) {
  auto *item = new QAction(QString::fromStdString(name), menu);
  item->setObjectName(QString::fromStdString(name));
  item->setData(tag);
  if (settingsHandler) connect(item, &QAction::triggered, this, [this, item] { SettingsMenuClick(item); });
  menu->addAction(item);
  return item;
}

// A divider shows no caption: some styles draw a separator's text as a heading.
QAction *TOBTProgObj::AddDivider(QMenu *menu, const std::string &name) {
  // A divider has tag 0 and no handler, so clicks on it do nothing.
  QAction *item = CreateMenuItem(menu, name, 0, false);
  item->setSeparator(true);
  item->setText(QString());
  return item;
}

// --- Building --------------------------------------------------------------------------------------

void TOBTProgObj::BuildMainMenu() {
  QMenuBar *bar = MainMenu();
  // With no bar (no owner form), no menu is built.
  if (!bar) return;

  // The settings menu may already exist under this name. It is filled only when it has no entries,
  // and added to the bar only when created here, so a menu prepared beforehand with its own
  // entries is left as it is.
  if (MenuSettings) {
    QMenu *settings = FindMenu("m_settings");
    const bool created = settings == nullptr;
    if (created) {
      settings = new QMenu(bar);
      settings->setObjectName("m_settings");
    }
    if (settings->actions().isEmpty()) {
      // Entries since the last divider: a divider only follows something.
      int32_t count = 0;
      const auto divider = [&](const std::string &name) { AddDivider(settings, name); };
      // A tab item's tag is its tab index from 0 up, which SettingsMenuClick passes to
      // ShowSettingsWindow. The fixed entries use 7000 to 7003 instead.
      for (int32_t tab = 0; tab < SO->CustomTabCount(); ++tab) {
        CreateMenuItem(settings, "m_settings_tab" + std::to_string(tab), tab, true);
        ++count;
        if (SO->GetCustomTabSeparator(tab)) {
          divider("m_settings_tab" + std::to_string(tab) + "_divider");
          ++count;
        }
      }
      if (settingsTabCodePage_) {
        CreateMenuItem(settings, "m_settings_codepage", 7000, true);
        ++count;
      }
      if (count > 0 && settingsTabLanguage_) {
        divider("m_settings_divider1");
        count = 0;
      }
      if (SettingsTabFileAssociations || SettingsTabAutoStart || SettingsTabContextMenu ||
          SettingsTabProgramShortCut) {
        // The system integration item and the file associations item both carry tag 7003, so both
        // open the same settings page. The second item's name and caption depend on whether the
        // context menu tab is also on.
        CreateMenuItem(settings, "m_settings_systemintegeration", 7003, true);
        ++count;
        if (SettingsTabFileAssociations)
          CreateMenuItem(settings,
                         SettingsTabContextMenu ? "m_settings_filefolderassociations" : "m_settings_fileassociations",
                         7003, true);
      }
      if (count > 0 && settingsTabLanguage_) {
        divider("m_settings_divider2");
        count = 0;
      }
      if (settingsTabLanguage_) {
        CreateMenuItem(settings, "m_settings_language", 7001, true);
        ++count;
      }
      if (count > 0 && (settingsTabSaveSettings_ || MenuSettingsShowReset)) {
        divider("m_settings_divider3");
        count = 0;
      }
      if (settingsTabSaveSettings_) CreateMenuItem(settings, "m_settings_save", 7002, true);
      if (MenuSettingsShowReset) {
        // The reset item has tag 0 and no settings handler; it calls ResetMenuClick instead.
        QAction *reset = CreateMenuItem(settings, "m_settings_reset", 0, false);
        connect(reset, &QAction::triggered, this, [this] { ResetMenuClick(); });
      }
    }
    if (created) bar->addMenu(settings);
  }

  // The software and info menus are built once: if a menu with the name is found, it is left
  // alone.
  if (MenuSoftware && !FindMenu("m_software")) {
    auto *software = new QMenu(bar);
    software->setObjectName("m_software");
    int32_t index = 0;
    for (const TSoftwareProduct &product : kSoftwareProducts) {
      // Caps product items at 19 (m_software0 to m_software18), because m_software19 is the fixed
      // overview item.
      if (index > 18) break;
      QAction *item = CreateMenuItem(software, "m_software" + std::to_string(index++), 0, false);
      // The running program's row stays in the menu but hidden, so the position-to-name mapping
      // that captions rely on is unchanged.
      item->setVisible(product.progID != ProgID);
      connect(item, &QAction::triggered, this, [this, item] { LinkMenuClick(item); });
    }
    // The overview item opens info page kInfoPageSoftware through InfoMenuClick, not a link.
    QAction *overview = CreateMenuItem(software, "m_software19", kInfoPageSoftware, false);
    connect(overview, &QAction::triggered, this, [this, overview] { InfoMenuClick(overview); });
    AddDivider(software, "m_software20");
    // m_software21 and m_software22 open kinds 6 and 7 through the "address - text" captions given
    // in ApplyLanguageToMenuItems.
    for (const char *name : {"m_software21", "m_software22"}) {
      QAction *item = CreateMenuItem(software, name, 0, false);
      connect(item, &QAction::triggered, this, [this, item] { LinkMenuClick(item); });
    }
    bar->addMenu(software);
  }

  if (MenuInfo && !FindMenu("m_info")) {
    auto *info = new QMenu(bar);
    info->setObjectName("m_info");
    // m_info0 to m_info5 open info pages kInfoPageIntroduction + i, m_info6 is a divider, and
    // m_info7 to m_info13 open the links in their captions. Example: i = 3 opens page
    // kInfoPageIntroduction + 3.
    for (int32_t i = 0; i <= 13; ++i) {
      const std::string name = "m_info" + std::to_string(i);
      if (i <= 5) {
        QAction *item = CreateMenuItem(info, name, kInfoPageIntroduction + i, false);
        connect(item, &QAction::triggered, this, [this, item] { InfoMenuClick(item); });
        if (i == 0) item->setShortcut(QKeySequence(Qt::Key_F1));
      } else if (i == 6) {
        AddDivider(info, name);
      } else {
        QAction *item = CreateMenuItem(info, name, 0, false);
        connect(item, &QAction::triggered, this, [this, item] { LinkMenuClick(item); });
      }
    }
    bar->addMenu(info);
  }
}

void TOBTProgObj::BuildProfilesMenu() {
  QMenu *settings = FindMenu("m_settings");
  if (!settings) return;
  // Removes the items of an earlier build first, so this can run again whenever profiles change.
  // The divider's name also starts with the prefix, so it goes too. The loop walks a copy of the
  // action list, and each item is deleted after removal because the menu owned it.
  const QList<QAction *> items = settings->actions();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if ((*it)->objectName().startsWith("m_settings_profiles_")) {
      settings->removeAction(*it);
      delete *it;
    }
  const TStrArray names = SO->ListProfileNames(true, true);
  // With no profiles, neither the divider nor any item is added.
  if (names.empty()) return;
  AddDivider(settings, "m_settings_profiles_divider");
  for (size_t i = 0; i < names.size(); ++i) {
    QAction *item = CreateMenuItem(settings, "m_settings_profiles_" + std::to_string(i), 0, false);
    // The name itself goes with the item; the caption doubles "&" so that it shows.
    item->setText(QString::fromStdString(names[i]).replace("&", "&&"));
    // The raw name is kept in a property because the caption has doubled ampersands;
    // ProfileMenuClick reads the property.
    item->setProperty("profileName", QString::fromStdString(names[i]));
    connect(item, &QAction::triggered, this, [this, item] { ProfileMenuClick(item); });
  }
}

// --- Clicks ----------------------------------------------------------------------------------------

void TOBTProgObj::SettingsMenuClick(QAction *item) { SO->ShowSettingsWindow(TagOf(item)); }

void TOBTProgObj::InfoMenuClick(QAction *item) {
  // A tag of 0 shows nothing.
  if (const int32_t tag = TagOf(item); tag != 0) Info->ShowInfoDialog(tag);
}

void TOBTProgObj::LinkMenuClick(QAction *item) {
  // NormalizeLink removes the caption's ampersands and cuts off the " - description" part; "m"
  // goes into the referral parameter.
  if (item) OpenLink(item->text().toStdString(), "m");
}

void TOBTProgObj::ProfileMenuClick(QAction *item) {
  if (!item) return;
  // The file name is the profile name, a dot and progFileExtSettings_. Example: profile "Work"
  // with extension "xyz" loads "Work.xyz".
  SO->LoadSettings(item->property("profileName").toString().toStdString() + "." + progFileExtSettings_, false);
}

void TOBTProgObj::ResetMenuClick() { SO->ResetSettings(); }

// --- Captions --------------------------------------------------------------------------------------

void TOBTProgObj::ApplyLanguageToMenuItems() {
  // Builds "address - text". The address stays at the front because a click opens the caption and
  // NormalizeLink cuts at " - ".
  const auto link = [this](int32_t kind, int32_t text) {
    return QString::fromStdString(GetLink(kind)) + " - " + Text(text);
  };
  // Menu captions need the owner form. The donation labels and the tray items below are captioned
  // in any case.
  if (ownerForm_) {
    if (QMenu *settings = FindMenu("m_settings")) settings->setTitle(Text(txSettings));
    for (int32_t tab = 0; tab < SO->CustomTabCount(); ++tab)
      SetCaption("m_settings_tab" + std::to_string(tab), QString::fromStdString(SO->GetCustomTabMenuCaption(tab)));
    SetCaption("m_settings_codepage", Text(txStorageFormat) + " " + Text(txTextFiles));
    SetCaption("m_settings_systemintegeration", Text(txSystemIntegration));
    SetCaption("m_settings_filefolderassociations", Text(txAssociationsWithFilesAndFolders));
    SetCaption("m_settings_fileassociations", Text(txFileAssociations));
    SetCaption("m_settings_language", Text(txLanguageSettings));
    SetCaption("m_settings_save", Text(txSaveOrLoadSettings) + "...");
    SetCaption("m_settings_reset", Text(txResetSettings));

    if (QMenu *software = FindMenu("m_software")) software->setTitle(Text(txSoftware));
    int32_t index = 0;
    // Uses the same positional index as BuildMainMenu. The hidden row is captioned too, and rows
    // with no item are skipped by SetCaption. UTF-8 decoding keeps accented letters intact.
    for (const TSoftwareProduct &product : kSoftwareProducts)
      SetCaption("m_software" + std::to_string(index++),
                 QString::fromUtf8(Variant(product.address, language_, false)) + " - " +
                     QString::fromUtf8(Variant(product.description, language_, false)));
    SetCaption("m_software19", Text(txBriefDescriptionOfAllApplications));
    SetCaption("m_software21", link(6, txIndividualSoftwareSolutionsForEveryPurpose));
    SetCaption("m_software22", link(7, txIndividualAdaptionOfExistingSoftware));

    // The "&" is doubled so that it shows instead of marking an accelerator.
    if (QMenu *info = FindMenu("m_info")) {
      QString title = Text(txInfoHelp);
      // Only the first ampersand is doubled; any later one would still mark an accelerator.
      if (const qsizetype at = title.indexOf('&'); at >= 0) title.insert(at, '&');
      info->setTitle(title);
    }
    // The order matches m_info0 to m_info5 and their page tags kInfoPageIntroduction + i.
    const int32_t infoTexts[] = {txHelpAndIntroduction, txReportBugOrImprovement, txOtherSoftware, txIndividual,
                                 txWhyDonate, txAboutThisSoftware};
    for (int32_t i = 0; i < 6; ++i) SetCaption("m_info" + std::to_string(i), Text(infoTexts[i]));
    // Link kind and text pairs for m_info7 to m_info13 in order. Example: i = 0 gives m_info7 the
    // caption GetLink(1), the program's own page, then " - " and its text.
    const int32_t linkKinds[][2] = {{1, txWebsiteOfThisSoftware},
                                    {3, txIntroductionToThisSoftware},
                                    {4, txDocumemtationOfAllFunctions},
                                    {5, txFrequentlyAskedQuestionsAboutThisSoftware},
                                    {11, txForumAndTutorialsForThisSoftware},
                                    {0, txIfYouLikeThisSoftware},
                                    {7, txWeAdaptThisSoftwareToYour}};
    for (int32_t i = 0; i < 7; ++i) SetCaption("m_info" + std::to_string(7 + i), link(linkKinds[i][0], linkKinds[i][1]));
    // Captions an item named "MacPreferences" if one exists. English (language 0) gets the fixed
    // word "Preferences"; other languages get the settings text.
    SetCaption("MacPreferences", language_ == 0 ? QStringLiteral("Preferences") : Text(txSettings));
  }
  // A QPointer turns null when its label is destroyed, so deleted labels are skipped. Their
  // entries stay in linkLabels_.
  for (const QPointer<QLabel> &label : linkLabels_)
    if (label) label->setText(link(0, txThankYou));
  // trayOpen_ and trayExit_ are created together with trayIcon_ in CreateTrayIcon, so they exist
  // whenever it does.
  if (trayIcon_) {
    trayIcon_->setToolTip(QApplication::applicationDisplayName());
    trayOpen_->setText(Text(txOpen));
    trayExit_->setText(Text(txExit));
  }
}

// --- Links -----------------------------------------------------------------------------------------

std::string TOBTProgObj::PublisherDomain() { return kPublisherDomainWord; }

std::string TOBTProgObj::GetLink(int32_t kind) const {
  // Kinds 0 and 6 to 11 index kMakerLinks directly. For kinds 9 to 11 only English or German is
  // chosen, so the address is never null there. The null check turns any null into an empty
  // string.
  if (kind == 0 || (kind >= 6 && kind <= 11)) {
    const char *address = Variant(kMakerLinks[kind], language_, kind >= 9);
    return address ? address : std::string();
  }
  // Kinds 1 to 5 come from the program's website for the language. Kind 1 is the page itself;
  // kinds 2 to 5 add kPageSuffixes[kind - 2]. Example: kind 4 with language 1 gives ProgWebsiteDE
  // + "-funktionen". Any other kind gives an empty string.
  if (kind < 1 || kind > 5) return {};
  const std::string &page = language_ == 1   ? ProgWebsiteDE
                            : language_ == 4 ? ProgWebsiteES
                            : language_ == 6 ? ProgWebsiteFR
                                             : ProgWebsiteEN;
  if (kind == 1) return page;
  return page + Variant(kPageSuffixes[kind - 2], language_, false);
}

std::string TOBTProgObj::GetLinkRef(const std::string &kindLetter) const {
  // Example: ProgID "OX" with letter "m" gives a parameter that starts "&rf=oxmw". The language
  // code and the version as YYMMDD follow.
  return "&rf=" + Lower(ProgID) + kindLetter + "w" + GetLanguageISOCode(language_, false) + ProgVersionAsYYMMDD();
}

std::string TOBTProgObj::NormalizeLink(std::string address, const std::string &suffix) {
  address.erase(std::remove(address.begin(), address.end(), '&'), address.end());
  // Pages are fetched over TLS so that nothing on the way can alter them.
  if (StartsWith(address, "www.") || StartsWith(address, "de.") || StartsWith(address, "en.") ||
      StartsWith(address, "es.") || StartsWith(address, "fr."))
    address = "https://" + address;
  else if (!StartsWith(address, "http://") && !StartsWith(address, "https://"))
    address = "https://www." + address;
  // Drops a caption's " - description" part. This comes after the scheme step, which only looks at
  // the start.
  if (const size_t cut = address.find(" - "); cut != std::string::npos) address.resize(cut);
  // The domain test ignores case. No suffix is added after a "#" fragment, so the fragment stays
  // last.
  if (Lower(address).find(Lower(PublisherDomain())) != std::string::npos && address.find('#') == std::string::npos)
    address += suffix;
  address = StrReplaceAll(address, ".de&", ".de/&");
  address = StrReplaceAll(address, ".com&", ".com/&");
  return address;
}

void TOBTProgObj::OpenLink(const std::string &address, const std::string &kindLetter) {
  // An empty kindLetter means no referral suffix.
  const std::string url = NormalizeLink(address, kindLetter.empty() ? std::string() : GetLinkRef(kindLetter));
  // When LinkOpener is set, it replaces the desktop opening and its failure handling entirely.
  if (LinkOpener) {
    LinkOpener(url);
    return;
  }
  // Records which failure happened, so the right message is chosen. Other exceptions propagate.
  bool memory = false;
  try {
    OpenUrlWithDesktop(QUrl(QString::fromStdString(url)));
    return;
  } catch (const std::bad_alloc &) {
    memory = true;
  } catch (const TThreadRefused &) {
    // Told by its cause below.
  }
  try {
    ShowOKDialog(TextTable[txError],
                 memory ? StrReplaceAll(TextTable[txMemoryRanOutSoThisCould], "<X>", url)
                        : ThreadRefusedText(url, false),
                 TextTable[txOK]);
  } catch (const std::bad_alloc &) {
    // If the error dialog itself runs out of memory, the failure is only written as one line to
    // standard error.
    std::fputs(memory ? "ombrix: memory ran out\n" : "ombrix: the system refused a new thread\n", stderr);
  }
}

void TOBTProgObj::AddLinkLabel(QLabel *label) {
  // A null label is ignored. A label added here gets its caption on the next
  // ApplyLanguageToMenuItems call.
  if (!label) return;
  label->setCursor(Qt::PointingHandCursor);
  label->installEventFilter(new TLinkLabelFilter(label, [this] { DonationLinkClick(); }));
  linkLabels_.emplace_back(label);
}

// Opens link kind 0 with referral letter "s".
void TOBTProgObj::DonationLinkClick() { OpenLink(GetLink(0), "s"); }

// --- Tray icon -------------------------------------------------------------------------------------

void TOBTProgObj::CreateTrayIcon() {
  // The flag is set before anything else, so any later call returns at once.
  if (trayIconCreated_) return;
  trayIconCreated_ = true;
  trayIcon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
  trayMenu_ = new QMenu;
  trayOpen_ = trayMenu_->addAction(QString());
  trayMenu_->addSeparator();
  trayExit_ = trayMenu_->addAction(QString());
  trayIcon_->setContextMenu(trayMenu_);
  connect(trayOpen_, &QAction::triggered, this, [this] { TrayRestore(); });
  connect(trayExit_, &QAction::triggered, this, [this] { TrayExit(); });
  // Only a double click restores the window; other activations are ignored.
  connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) TrayRestore();
  });
  // The icon is shown now only if it is always visible, or if the program started with -tray and
  // that parameter is enabled, and only where a system tray exists. Otherwise it appears when the
  // window is minimized or closed to the tray.
  const bool trayParameter =
      enableParameterTray_ && std::find(Parameters.begin(), Parameters.end(), "-tray") != Parameters.end();
  if ((TrayIconAlwaysVisible || trayParameter) && QSystemTrayIcon::isSystemTrayAvailable()) trayIcon_->show();
  if (TrayMinimizeToTrayIcon && ownerForm_) ownerForm_->installEventFilter(this);
  // Gives the new tray tooltip and items their captions.
  ApplyLanguageToMenuItems();
}

bool TOBTProgObj::eventFilter(QObject *watched, QEvent *event) {
  // Only the owner form's events are handled here. A window-state change triggers TrayMinimize
  // when minimize-to-tray is on. OwnerFormEvent then returns true only when a close is refused.
  if (watched == ownerForm_ && ownerForm_) {
    if (event->type() == QEvent::WindowStateChange && TrayMinimizeToTrayIcon) TrayMinimize(watched);
    if (OwnerFormEvent(event)) return true;
  }
  return QObject::eventFilter(watched, event);
}

void TOBTProgObj::TrayMinimize(QObject *sender) {
  auto *form = qobject_cast<QWidget *>(sender);
  // A window-state change also arrives on restore and maximize, so the form is hidden only when it
  // really is minimized. The form is hidden even where no tray is available to show the icon.
  if (!form || !form->isWindow() || !trayIcon_ || !form->isMinimized()) return;
  if (QSystemTrayIcon::isSystemTrayAvailable()) trayIcon_->show();
  form->hide();
}

void TOBTProgObj::TrayRestore() {
  if (!ownerForm_ || !trayIcon_) return;
  // Clears only the minimized flag, so a maximized window comes back maximized.
  ownerForm_->setWindowState(ownerForm_->windowState() & ~Qt::WindowMinimized);
  ownerForm_->show();
  ownerForm_->activateWindow();
  if (!TrayIconAlwaysVisible) trayIcon_->hide();
}

void TOBTProgObj::TrayExit() {
  if (!ownerForm_) return;
  // Must be set before close(): it makes OwnerFormCloseQuery let the window close instead of
  // hiding it in the tray.
  exitRequested_ = true;
  ownerForm_->close();
}

} // namespace ombrix
