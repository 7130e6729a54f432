// Screenshots of the mark-up panel and of an info-box-like host with a
// banner, a multi label and a tab panel.
#include "controls/HTMLPanel.h"
#include "controls/MultiLabel.h"
#include "controls/StretchImage.h"
#include "controls/TabbedLabel.h"
#include "qt_test_util.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ombrix;

// Puts the panel in a vertical layout with a trailing stretch, then resizes the host to the
// layout's height hint, so the panel's final height comes from its content and not from the
// starting height of 10.
TEST(MarkupScreenshot, PanelSizedToItsContent) {
  QWidget host;
  host.resize(420, 10);
  auto *layout = new QVBoxLayout(&host);
  auto *panel = new THTMLPanel;
  panel->Settings().Padding = 6;
  // The mark-up holds one link tag and one hint tag, which the count checks below expect to find
  // once each in the panel's layout; the paragraph tag and the wrapping give the several lines the
  // last check needs.
  panel->SetHTML(
      "This text shows <b>bold</b>, <i>italic</i> and a <col=C00000>red</col> word, and a link to "
      "<a=www.example.org>www.example.org</a> in blue.<p>A new paragraph follows, long enough to wrap "
      "onto the next line of the panel, with a <hint=This is the hint text>hint region</hint> at its end.");
  layout->addWidget(panel);
  layout->addStretch(1);
  host.resize(420, layout->sizeHint().height());
  testutil::SaveScreenshot(host, "markup_panel");
  // The panel's height must equal its own height-for-width answer at its final width, showing the
  // layout sized it from that answer.
  EXPECT_EQ(panel->height(), panel->heightForWidth(panel->width()));
  EXPECT_EQ(panel->Layout().Links().size(), 1u);
  EXPECT_EQ(panel->Layout().Hints().size(), 1u);
  EXPECT_GT(panel->ContentHeight(), 3 * QFontMetrics(panel->font()).height());
}

TEST(MarkupScreenshot, InfoBoxWithBannerMultiLabelAndTabs) {
  // The painter lives in its own scope so it ends before the banner is handed to the stretch
  // image.
  QImage banner(180, 50, QImage::Format_ARGB32);
  {
    QPainter painter(&banner);
    QLinearGradient gradient(0, 0, 0, 50);
    gradient.setColorAt(0, QColor(30, 80, 160));
    gradient.setColorAt(1, QColor(120, 170, 230));
    painter.fillRect(banner.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(16);
    painter.setFont(font);
    painter.drawText(QRect(10, 0, 170, 50), Qt::AlignVCenter, QStringLiteral("Ombrix"));
  }
  QWidget host;
  host.resize(480, 260);
  auto *layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 8);
  auto *image = new TStretchImage;
  image->SetPicture(banner);
  // Fixed at 51 pixels, one more than the banner, with the bottom border turned on next.
  image->setFixedHeight(banner.height() + 1);
  image->DrawBorderBottom = true;
  layout->addWidget(image);
  auto *label = new TMultiLabel;
  label->SetCaptionLeft("/home/someone/Documents/Projects/Archive/2024/Quarterly/report-final.pdf");
  // In this mode the long left caption is expected to be shortened with an ellipsis, which the
  // check at the end looks for in the stored left text.
  label->SetWordWrapLeft(mwtMinimizeFileName);
  label->SetCaptionCenter("");
  label->SetCaptionRight("12 files");
  auto *labelRow = new QVBoxLayout;
  labelRow->setContentsMargins(8, 0, 8, 0);
  labelRow->addWidget(label);
  layout->addLayout(labelRow);
  auto *tabs = new TTabPanel;
  const char *pages[] = {"General", "Version", "License"};
  for (const char *name : pages) {
    TTabPanelTab *page = tabs->AddTab(name);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(new QLabel(QString("Page \"%1\"").arg(name)));
  }
  tabs->SetTabIndex(1);
  auto *tabRow = new QVBoxLayout;
  tabRow->setContentsMargins(8, 0, 8, 0);
  tabRow->addWidget(tabs, 1);
  layout->addLayout(tabRow, 1);
  testutil::SaveScreenshot(host, "markup_info_box");
  EXPECT_NE(label->Texts().Left.find("..."), std::string::npos);
  // The host layout has zero left and right margins, so the banner is expected to span the full
  // 480 pixels.
  EXPECT_EQ(image->width(), 480);
}
