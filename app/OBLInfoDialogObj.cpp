/*
 * Builds and drives the info window. If a window already exists, ShowInfoDialog brings it forward
 * on the asked page. Otherwise it calls BuildWindow to create the parentless window and its tab
 * pages, then ApplyTexts to fill them. Tabs, scroll areas and text panels are found again by
 * object names made from a prefix and the page id. Panels and scroll areas also carry the page id
 * in a tag property, so eventFilter can tie a wheel turn on a panel to its page's scroll area.
 * window_ is a QPointer that goes null when the window deletes itself on close, so the next call
 * builds a new window.
 */
#include "app/OBLInfoDialogObj.h"

#include "controls/HTMLPanel.h"
#include "controls/StretchImage.h"
#include "texts/SprPublisher.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

namespace ombrix {

namespace {

// Page ids run contiguously from 5000 to 5005; the loops over pages and the caption table depend
// on that.
constexpr int32_t kFirstPage = kInfoPageIntroduction;
constexpr int32_t kLastPage = kInfoPageAbout;
// Tab captions are indexed by page id minus kFirstPage: page 5003 takes entry 3, txIndividual.
constexpr int32_t kPageCaptions[] = {txIntroduction, txBugsImprovements, txSoftware,
                                     txIndividual, txWhyDonate, txAbout};
// This property carries the page id on each scroll area and text panel; eventFilter reads it.
constexpr char kTagProperty[] = "tag";

// Words the text table does not hold: German, Spanish, French, else English.
const char *Pick(int32_t language, const char *de, const char *es, const char *fr, const char *en) {
  switch (language) {
  case 1:
    return de;
  case 4:
    return es;
  case 6:
    return fr;
  default:
    return en;
  }
}

// Builds a link in the panel's own markup, which is not HTML: <a=address>label</a>.
std::string Link(const std::string &address, const std::string &label) {
  return "<a=" + address + ">" + label + "</a>";
}

// Gives object names such as tab5002, sb5002 or hp5002, by which the widgets of a page are found
// again.
QString Name(const char *prefix, int32_t pageId) { return QString::fromLatin1(prefix) + QString::number(pageId); }

} // namespace

TInfoDialogObj::TInfoDialogObj(QObject *owner) : QObject(owner) {}

TInfoDialogObj::~TInfoDialogObj() {
  // The window has no Qt parent, so this object deletes it. After the window has closed and
  // deleted itself, the QPointer is null and this delete does nothing.
  delete window_.data();
}

void TInfoDialogObj::SetLanguage(int32_t value) {
  language_ = value;
  // Without a window there is nothing to redo; the next build reads language_.
  if (window_) ApplyTexts();
}

std::string TInfoDialogObj::PageMarkup(int32_t pageId) const {
  const std::string site(kPublisherSite);
  const int32_t l = language_;
  // The markup uses <b> for titles, <p2> after a title, <p> between paragraphs and <br> for single
  // breaks. An unknown page id gives an empty string.
  std::string m;
  switch (pageId) {
  case kInfoPageIntroduction:
    // The help-text section appears only when HelpTexts is set; the concerns section always
    // follows.
    if (!HelpTexts.empty()) {
      m += "<b>" + TextTable[txIntroduction] + "</b><p2>";
      for (int32_t id : HelpTexts) m += TextTable[id] + "<p>";
    }
    m += "<b>" + TextTable[txYourConcerns] + "</b><p2>" + TextTable[txDoYouHaveSuggestionsCriticismOr] + "<p>" +
         TextTable[txAQuestionsAIsOurQuestion];
    break;
  case kInfoPageBugs:
    m += "<b>" + TextTable[txReportBugOrSuggestImprovement] + "</b><p2>" +
         TextTable[txWeAreConstantlyEndeavoredToOffer] + "<p>" + TextTable[txIfYouWishYouCanAlso] + "<p>" +
         TextTable[txUnderCircumstancesMaybeACustomMade];
    break;
  case kInfoPageSoftware:
    m += "<b>" + TextTable[txSoftware] + "</b><p2>";
    m += Pick(l, "Velmora Works entwickelt kleine, schlanke Programme für den Alltag am Computer.",
              "Velmora Works desarrolla programas pequeños y ligeros para el trabajo diario con el ordenador.",
              "Velmora Works développe de petits logiciels légers pour le travail quotidien sur ordinateur.",
              "Velmora Works makes small, lightweight programs for everyday work at the computer.");
    m += "<p>";
    m += Pick(l, "Alle Programme finden Sie unter ", "Encontrará todos los programas en ",
              "Vous trouverez tous les logiciels sur ", "You can find all programs at ");
    m += Link(site + "/software", site + "/software") + ".";
    if (!ProgID.empty()) {
      m += "<p>";
      m += Pick(l, "Seite dieses Programms: ", "Página de este programa: ", "Page de ce logiciel : ",
                "Page of this program: ");
      m += Link(site + "/" + ProgID, site + "/" + ProgID);
    }
    break;
  case kInfoPageIndividual:
    m += "<b>" + TextTable[txIndividual] + "</b><p2>";
    m += Pick(l,
              "Sie brauchen ein Programm, das genau zu Ihren Aufgaben passt? Velmora Works entwickelt auch "
              "Software nach Maß, vom kleinen Werkzeug bis zur Anbindung an bestehende Systeme.",
              "¿Necesita un programa que se ajuste exactamente a sus tareas? Velmora Works también desarrolla "
              "software a medida, desde pequeñas herramientas hasta la conexión con sistemas existentes.",
              "Vous avez besoin d'un logiciel adapté exactement à vos tâches ? Velmora Works développe aussi des "
              "logiciels sur mesure, du petit outil au raccordement à des systèmes existants.",
              "Do you need a program that fits your tasks exactly? Velmora Works also makes custom software, "
              "from small tools to links with existing systems.");
    m += "<p>";
    m += Pick(l, "Mehr dazu: ", "Más información: ", "En savoir plus : ", "Learn more: ");
    m += Link(site + "/individual-software", site + "/individual-software");
    break;
  case kInfoPageDonate:
    m += "<b>" + TextTable[txWhyDonate] + "</b><p2>";
    m += Pick(l, "<img=donde>", "<img=dones>", "<img=donfr>", "<img=donen>");
    m += "<p>";
    m += Link(site + "/donate",
              Pick(l, "Jetzt spenden", "Donar ahora", "Faire un don", "Donate now"));
    break;
  case kInfoPageAbout:
    m += "<b>" + TextTable[txAbout] + "</b><p2>";
    m += "Copyright © " + ProgYear;
    // When the compilation year differs from ProgYear, the single year becomes a range with the
    // two years joined by a hyphen.
    if (ProgCompilationYear != ProgYear) m += "-" + ProgCompilationYear;
    m += " Velmora Works";
    m += Pick(l, "<p>Version ", "<p>Versión ", "<p>Version ", "<p>Version ") + ProgVersion + "<p>";
    // The thanks section appears only when lines were given, one line each.
    if (!infoThanks_.empty()) {
      m += "<br>";
      m += Pick(l, "<b>Danke</b><p2>", "<b>Agradecimientos</b><p2>", "<b>Remerciements</b><p2>",
                "<b>Thanks</b><p2>");
      for (const std::string &line : infoThanks_) m += line + "<br>";
    }
    break;
  default:
    break;
  }
  return m;
}

void TInfoDialogObj::ShowInfoDialog(int32_t pageId) {
  if (window_) {
    // An existing window is reused; a page id that has no tab leaves the current tab selected.
    auto *pc = window_->findChild<QTabWidget *>("pc");
    auto *tab = window_->findChild<QWidget *>(Name("tab", pageId));
    if (pc && tab && pc->indexOf(tab) >= 0) pc->setCurrentWidget(tab);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return;
  }
  // Texts are applied before the first show, so the window never appears empty.
  BuildWindow(pageId);
  ApplyTexts();
  window_->show();
}

void TInfoDialogObj::BuildWindow(int32_t pageId) {
  // This is a parentless top-level window; WA_DeleteOnClose frees it when it closes, which also
  // nulls window_.
  auto *window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                          Qt::WindowCloseButtonHint);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->resize(730, 600);
  window->setMinimumSize(660, 550);
  if (QScreen *screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->rect().center());
  // window_ is set before the pages are filled, so ApplyTexts and later lookups find the window.
  window_ = window;

  auto *layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *header = new TStretchImage(window);
  header->setObjectName("headerimg");
  header->DrawBorderBottom = true;
  header->BorderColor = window->palette().color(QPalette::Mid);
  layout->addWidget(header);

  auto *pcLayout = new QVBoxLayout;
  pcLayout->setContentsMargins(5, 10, 5, 5);
  auto *pc = new QTabWidget(window);
  pc->setObjectName("pc");
  pcLayout->addWidget(pc);
  layout->addLayout(pcLayout, 1);

  for (int32_t id = kFirstPage; id <= kLastPage; ++id) {
    auto *tab = new QWidget(pc);
    tab->setObjectName(Name("tab", id));
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto *sb = new QScrollArea(tab);
    sb->setObjectName(Name("sb", id));
    sb->setProperty(kTagProperty, id);
    sb->setFrameShape(QFrame::NoFrame);
    sb->setWidgetResizable(true);
    // Horizontal scrolling is off and the content resizes with the area, so the panel follows the
    // page's width.
    sb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sb->verticalScrollBar()->setTracking(true);
    auto *content = new QWidget(sb);
    content->setAutoFillBackground(false);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 15, 15, 15);
    auto *hp = new THTMLPanel(content);
    hp->setObjectName(Name("hp", id));
    hp->setProperty(kTagProperty, id);
    hp->resize(750, 100);
    hp->Settings().LinkColor = ColorLinks;
    hp->Settings().ParagraphHeight = 12;
    hp->Settings().ParagraphHeight2 = 6;
    // Wheel turns over the panel are caught in eventFilter.
    hp->installEventFilter(this);
    contentLayout->addWidget(hp);
    contentLayout->addStretch(1);
    sb->setWidget(content);
    tabLayout->addWidget(sb);
    // The tab text stays empty here; ApplyTexts sets it.
    pc->addTab(tab, QString());
    if (id == pageId) pc->setCurrentWidget(tab);
  }
}

void TInfoDialogObj::ApplyTexts() {
  // The callers make sure a window exists: ShowInfoDialog after building it, SetLanguage only when
  // window_ is set.
  QWidget *window = window_;
  window->setWindowTitle(QString::fromStdString(TextTable[txHelpAndIntroduction]));
  auto *pc = window->findChild<QTabWidget *>("pc");
  for (int32_t id = kFirstPage; id <= kLastPage; ++id) {
    if (auto *tab = window->findChild<QWidget *>(Name("tab", id)); tab && pc && pc->indexOf(tab) >= 0)
      pc->setTabText(pc->indexOf(tab), QString::fromStdString(TextTable[kPageCaptions[id - kFirstPage]]));
    if (auto *hp = window->findChild<THTMLPanel *>(Name("hp", id))) {
      // The link settings are set again on every call, so changed program fields take effect.
      hp->URLAppendix = ProgURLRef;
      hp->URLAppendixForURLPart = kPublisherDomainWord;
      hp->Settings().LinkColor = ColorLinks;
      hp->SetHTML(PageMarkup(id));
      hp->updateGeometry();
    }
  }
  if (auto *header = window->findChild<TStretchImage *>("headerimg")) {
    QImage picture;
    // Without a callback, or when the callback leaves the picture null, the header is hidden.
    if (OnFetchHeaderImage) OnFetchHeaderImage(language_, picture);
    if (!picture.isNull()) {
      header->SetPicture(picture);
      header->setFixedHeight(header->OriginalImageHeight() + 1);
      header->setVisible(true);
    } else {
      header->setVisible(false);
    }
  }
  window->update();
}

bool TInfoDialogObj::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Wheel && window_) {
    const QVariant tag = watched->property(kTagProperty);
    // Only objects carrying a page tag are handled; the matching scroll area is found by the sb
    // prefix and the tag.
    if (auto *sb = tag.isValid() ? window_->findChild<QScrollArea *>(Name("sb", tag.toInt())) : nullptr) {
      QScrollBar *bar = sb->verticalScrollBar();
      // angleDelta is in eighths of a degree. A one-notch turn towards the user usually gives
      // -120, which raises the scroll value by 120.
      bar->setValue(bar->value() - static_cast<QWheelEvent *>(event)->angleDelta().y());
      // The event is consumed, so the panel does not handle it as well.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

} // namespace ombrix
