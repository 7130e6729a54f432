// The control arranger, the control helpers and the font lookup.
#include "controls/MultiLineButtons.h"
#include "controls/OBLControlArranger.h"
#include "controls/OBLControlHelpers.h"
#include "controls/OBLDialogs.h"
#include "controls/OBLFontLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <memory>

using namespace ombrix;

namespace {

// Every byte is 10 pixels wide.
struct TFixedMeasurer : TTextMeasurer {
  int32_t TextWidth(std::string_view text) const override { return int32_t(text.size()) * 10; }
};

TControlArranger FakeArranger() { return TControlArranger(std::make_unique<TFixedMeasurer>()); }

QWidget *Box(QWidget *parent, int w, int h) {
  auto *widget = new QWidget(parent);
  widget->resize(w, h);
  return widget;
}

} // namespace

TEST(ControlArranger, StartsWithTheDocumentedValues) {
  TControlArranger a;
  EXPECT_EQ(a.StartPositionLeft, 0);
  EXPECT_EQ(a.CurrentTop, 0);
  EXPECT_EQ(a.SpaceVerticalBetweenControls, 7);
  EXPECT_EQ(a.SpaceHorizontalBetweenControls, 7);
  EXPECT_EQ(a.SpaceVertical, 18);
  EXPECT_EQ(a.ButtonMinWidth, 75);
  EXPECT_EQ(a.ButtonPadding, 13);
  EXPECT_EQ(a.LastWidth, 0);
  EXPECT_EQ(a.LastHeight, 0);
}

TEST(ControlArranger, BelowAndBesideKeepSevenPixelGaps) {
  QWidget parent;
  auto a = FakeArranger();
  QWidget *first = Box(&parent, 75, 21);
  QWidget *second = Box(&parent, 75, 21);
  a.AddBelow(first);
  a.AddBelow(second);
  EXPECT_EQ(first->pos(), QPoint(0, 0));
  EXPECT_EQ(second->pos(), QPoint(0, 28));
  EXPECT_EQ(a.GetNextTop(), 28 + 21 + 7);

  a.Reset();
  a.AddBeside(first);
  a.AddBeside(second);
  EXPECT_EQ(first->pos(), QPoint(0, 0));
  EXPECT_EQ(second->pos(), QPoint(82, 0));

  // Null entries are skipped.
  a.SetCurrentPosition(10, 100);
  a.AddControlsBelow({nullptr, first, nullptr, second});
  EXPECT_EQ(first->pos(), QPoint(10, 100));
  EXPECT_EQ(second->pos(), QPoint(10, 128));
}

TEST(ControlArranger, RowsCentreOnTheTallestAndLastWidthIsAnAbsoluteX) {
  QWidget parent;
  auto a = FakeArranger();
  a.SetStartPosition(14, 0);
  a.SetCurrentPosition(14, 50);
  QWidget *a23 = Box(&parent, 40, 23);
  QWidget *b17 = Box(&parent, 30, 17);
  QWidget *c25 = Box(&parent, 20, 25);
  a.AddRowBelow({a23, b17, c25});
  EXPECT_EQ(a23->pos(), QPoint(14, 51));
  EXPECT_EQ(b17->pos(), QPoint(14 + 47, 54));
  EXPECT_EQ(c25->pos(), QPoint(14 + 47 + 37, 50));
  EXPECT_EQ(a.LastHeight, 25);
  // Just right of the last control plus one gap, from the parent's edge.
  EXPECT_EQ(a.LastWidth, 14 + 47 + 37 + 27);

  QWidget *next = Box(&parent, 50, 10);
  a.ResetLeft();
  a.AddBelow(next);
  EXPECT_EQ(next->pos(), QPoint(14, 50 + 25 + 7));

  // A row beside continues right of the last control.
  a.SetCurrentPosition(0, 0);
  a.AddBeside(next);
  a.AddRowBeside({a23, b17});
  EXPECT_EQ(a23->pos(), QPoint(57, 0));
  EXPECT_EQ(b17->pos(), QPoint(57 + 47, 3));
}

TEST(ControlArranger, ParagraphSpaces) {
  struct Case {
    void (TControlArranger::*space)();
    int extra;
  } cases[] = {{&TControlArranger::AddParagraphSpace, 18},
               {&TControlArranger::AddHalfParagraphSpace, 9},
               {&TControlArranger::AddThirdParagraphSpace, 6}};
  for (const auto &c : cases) {
    QWidget parent;
    auto a = FakeArranger();
    QWidget *first = Box(&parent, 10, 20);
    QWidget *second = Box(&parent, 10, 20);
    a.AddBelow(first);
    (a.*c.space)();
    a.AddBelow(second);
    EXPECT_EQ(second->y(), 20 + 7 + c.extra);
  }
}

TEST(ControlArranger, StretchToParentWidth) {
  QWidget parent;
  parent.resize(400, 300);
  auto a = FakeArranger();
  QWidget *child = Box(&parent, 10, 20);
  a.CurrentLeft = 14;
  a.StretchToParentWidth(child, true);
  EXPECT_EQ(child->x(), 14);
  EXPECT_EQ(child->width(), 372);
  a.StretchToParentWidth(child, false);
  EXPECT_EQ(child->x(), 0);
  EXPECT_EQ(child->width(), 400);

  // In a scroll area: the area's width as if it had no vertical bar.
  QScrollArea area;
  area.resize(300, 100);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto *content = new QWidget;
  content->resize(250, 1000);
  area.setWidget(content);
  QWidget *inner = Box(content, 10, 20);
  area.show();
  QApplication::processEvents();
  a.StretchToParentWidth(inner, false);
  EXPECT_EQ(inner->width(), area.viewport()->width() + area.verticalScrollBar()->width());
  EXPECT_LE(inner->width(), area.width());
}

TEST(ControlArranger, AutoWidthWidensToTheCaption) {
  QWidget parent;
  auto a = FakeArranger();
  auto *narrow = new QPushButton(QStringLiteral("abc"), &parent); // 30 pixels
  auto *wide = new QPushButton(QStringLiteral("abcdef"), &parent); // 60 pixels
  auto *empty = new QPushButton(&parent);
  a.AutoWidth(narrow);
  a.AutoWidth(wide);
  a.AutoWidth(empty);
  EXPECT_EQ(narrow->width(), 75);
  EXPECT_EQ(wide->width(), 86);
  EXPECT_EQ(empty->width(), 75);

  narrow->move(5, 40);
  wide->move(0, 90);
  a.ArrangeInRow({narrow, nullptr, wide});
  EXPECT_EQ(narrow->pos(), QPoint(5, 40));
  EXPECT_EQ(wide->pos(), QPoint(5 + 75 + 7, 90));
  EXPECT_EQ(a.CurrentLeft, 0);
}

TEST(ControlHelpers, SetAutoWidthOnCheckBoxesOnlyMeasures) {
  QWidget parent;
  const TFixedMeasurer measurer;
  auto *box = new QCheckBox(QStringLiteral("abcdefghij"), &parent); // 100 pixels
  box->resize(33, 20);
  EXPECT_EQ(SetAutoWidth(box, measurer, 75, 13), 125);
  EXPECT_EQ(box->width(), 33);
  auto *boxML = new TCheckBoxML("ab", &parent);
  boxML->resize(33, 20);
  EXPECT_EQ(SetAutoWidth(boxML, measurer, 75, 13), 75);
  EXPECT_EQ(boxML->width(), 33);
  // Any other widget takes the width within its own limits.
  auto *label = new QLabel(QStringLiteral("abcdefghij"), &parent);
  label->setMaximumWidth(110);
  EXPECT_EQ(SetAutoWidth(label, measurer, 75, 13), 110);
}

TEST(ControlHelpers, HideRedundantMenuSeparators) {
  // "-" a separator, "h" a hidden item, any other letter a visible one; expected: the
  // visibility of each separator in order.
  struct Case {
    const char *items;
    std::vector<bool> separators;
  } cases[] = {
      {"-A--B-", {false, true, false, false}},
      {"-h-h-", {false, false, false}},
      {"A-B", {true}},
      {"A-h-B", {true, false}},
      {"A-", {false}},
  };
  for (const auto &c : cases) {
    QMenu menu;
    std::vector<QAction *> separators;
    for (const char *p = c.items; *p; ++p) {
      if (*p == '-') {
        separators.push_back(menu.addSeparator());
        separators.back()->setVisible(separators.size() % 2 == 0); // start mixed
      } else {
        menu.addAction(QStringLiteral("item"))->setVisible(*p != 'h');
      }
    }
    HideRedundantMenuSeparators(&menu);
    std::vector<bool> visible;
    for (QAction *s : separators) visible.push_back(s->isVisible());
    EXPECT_EQ(visible, c.separators) << c.items;
  }
}

TEST(ControlHelpers, MaxHeightMinTopAndVerticalCentring) {
  QWidget parent;
  QWidget *a = Box(&parent, 10, 20);
  QWidget *b = Box(&parent, 10, 25);
  a->move(3, 10);
  b->move(40, 12);
  EXPECT_EQ(GetMaxHeight({}), 0);
  EXPECT_EQ(GetMinTop({nullptr}), 2147483647);
  EXPECT_EQ(GetMaxHeight({a, nullptr, b}), 25);
  EXPECT_EQ(GetMinTop({a, b}), 10);
  CenterControlsVertically({a, nullptr, b});
  EXPECT_EQ(a->pos(), QPoint(3, 12));
  EXPECT_EQ(b->pos(), QPoint(40, 10));
}

TEST(ControlHelpers, FlipChildrenForLanguageTurnsAPanelOverOncePerChange) {
  QWidget panel;
  panel.resize(200, 40);
  auto *row = new QHBoxLayout(&panel);
  auto *button = new QPushButton("B");
  button->setFixedWidth(50);
  row->addWidget(button);
  row->addStretch(1);
  panel.show();
  QApplication::processEvents();
  const int leftX = button->x();
  ASSERT_LT(leftX, 100);

  EXPECT_FALSE(FlipChildrenForLanguage(&panel, 0)) << "never turned, left to right wanted";
  EXPECT_TRUE(FlipChildrenForLanguage(&panel, 13));
  QApplication::processEvents();
  EXPECT_EQ(button->x(), 200 - leftX - 50) << "the button moved to the mirrored place";
  EXPECT_FALSE(FlipChildrenForLanguage(&panel, 13));
  QApplication::processEvents();
  EXPECT_EQ(button->x(), 200 - leftX - 50) << "and stayed there";
  EXPECT_TRUE(FlipChildrenForLanguage(&panel, 0));
  QApplication::processEvents();
  EXPECT_EQ(button->x(), leftX);

  // Nothing to turn: the flag stays too.
  QWidget empty;
  EXPECT_FALSE(FlipChildrenForLanguage(&empty, 13));
  EXPECT_EQ(empty.layoutDirection(), Qt::LeftToRight);
  EXPECT_FALSE(FlipChildrenForLanguage(nullptr, 13));

  // A panel inside a window that is already turned over is not turned again.
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  auto *inner = new QWidget(&window);
  new QPushButton("C", inner);
  EXPECT_FALSE(FlipChildrenForLanguage(inner, 13));
}

TEST(ControlHelpers, SetCheckedWithoutEventsFiresNothing) {
  QWidget parent;
  auto *box = new QCheckBox(&parent);
  auto *radio = new QRadioButton(&parent);
  auto *boxML = new TCheckBoxML("x", &parent);
  auto *push = new QPushButton(&parent);
  push->setCheckable(true);
  int fired = 0;
  for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{box, radio, boxML, push}) {
    QObject::connect(button, &QAbstractButton::toggled, [&] { ++fired; });
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++fired; });
  }
  for (QWidget *w : std::initializer_list<QWidget *>{box, radio, boxML}) {
    SetCheckedWithoutEvents(w, true);
    EXPECT_TRUE(static_cast<QAbstractButton *>(w)->isChecked());
    SetCheckedWithoutEvents(w, true);
    EXPECT_TRUE(static_cast<QAbstractButton *>(w)->isChecked());
  }
  SetCheckedWithoutEvents(box, false);
  EXPECT_FALSE(box->isChecked());
  SetCheckedWithoutEvents(push, true);
  EXPECT_FALSE(push->isChecked());
  EXPECT_EQ(fired, 0);
}

TEST(FontLookup, MonospaceNameFromTheListInItsOrder) {
  EXPECT_EQ(GetMonospaceFontName("x", {"Courier New", "Arial", "Lucida Consolex"}), "Courier New");
  EXPECT_EQ(GetMonospaceFontName("x", {"FreeMono", "Lucida Console", "Consolas"}), "Consolas");
  // Names compare exactly.
  EXPECT_EQ(GetMonospaceFontName("x", {"courier new", "Courier New Bold", "DejaVu Sans Mono"}), "x");
  EXPECT_EQ(GetMonospaceFontName(kNotGiven, {}), kNotGiven);
}

TEST(FontLookup, GetMonospaceFontWithoutAnyListedFont) {
  QLabel reference(QStringLiteral("Wg"));
  std::string name = "unchanged";
  int32_t size = 0;
  GetMonospaceFont(&reference, name, size, {"DejaVu Sans Mono", "Noto Mono"});
  EXPECT_EQ(name, kNotGiven);
  EXPECT_EQ(size, 12);
}

TEST(FontLookup, FontSizeForTextHeightIsTheSmallestThatReachesIt) {
  EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans Mono", 0), 1);
  EXPECT_EQ(GetFontSizeForTextHeight("DejaVu Sans Mono", 1), 1);
  for (int height : {10, 17, 30}) {
    const int32_t size = GetFontSizeForTextHeight("DejaVu Sans Mono", height);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(size);
    EXPECT_GE(QFontMetrics(font).height(), height);
    font.setPointSize(size - 1);
    EXPECT_LT(QFontMetrics(font).height(), height) << height;
  }
  // A height no font reaches ends at the bound instead of looping on.
  EXPECT_GT(GetFontSizeForTextHeight("DejaVu Sans Mono", 1 << 30), 100);
}
