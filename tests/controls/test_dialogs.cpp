// The dialogs built in code: what the helpers pass to the dialogs, and the
// Qt dialogs themselves, answered from a timer.
#include "controls/AdvancedMemo.h"
#include "controls/OBLDialogs.h"
#include "modal_answer.h"
#include "qt_test_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace ombrix;
using testutil::AnswerNextModal;
using testutil::ButtonWithText;
using testutil::ClickButton;

namespace {

// Records every call and answers with preset results.
struct TRecordingProvider : TDialogProvider {
  // One recorded call. first to fourth take the string arguments after the text, in order: for a
  // question, third is the Cancel caption and fourth the check box; for an input, third is the
  // default. flag holds icons or password.
  struct Call {
    std::string function, caption, text, first, second, third, fourth;
    int32_t kind = 0;
    bool flag = false;
  };
  std::vector<Call> calls;
  // Every question returns questionResult and every input returns inputResult, so each test sets
  // them before the call.
  int32_t questionResult = mrYes;
  std::string inputResult = "typed";

  void ShowOKDialog(const std::string &caption, const std::string &text, const std::string &ok) override {
    calls.push_back({"ok", caption, text, ok, "", "", ""});
  }
  int32_t QuestionDialogEx(const std::string &caption, const std::string &text, const std::string &yes,
                           const std::string &no, const std::string &cancel, const std::string &check,
                           bool icons) override {
    calls.push_back({"ex", caption, text, yes, no, cancel, check, 0, icons});
    return questionResult;
  }
  int32_t QuestionDialogStd(const std::string &caption, const std::string &text, const std::string &yes,
                            const std::string &no, const std::string &cancel) override {
    calls.push_back({"std", caption, text, yes, no, cancel, ""});
    return questionResult;
  }
  std::string InputDialog(const std::string &caption, const std::string &text, const std::string &ok,
                          const std::string &cancel, const std::string &def, const TStrArray &, int32_t kind,
                          bool password, const TStrArray &) override {
    calls.push_back({"input", caption, text, ok, cancel, def, "", kind, password});
    return inputResult;
  }
};

// Geometry of a dialog's parts, read while it is open.
struct TShape {
  // Sizes and geometries are in the dialog's own coordinates, read while it is open.
  int width = 0, height = 0;
  QRect label;
  std::vector<QRect> buttons; // left to right
  std::vector<QString> buttonTexts;
};

TShape ShapeOf(QWidget *dialog) {
  TShape shape;
  shape.width = dialog->width();
  shape.height = dialog->height();
  // Only the first QLabel child is kept, so for a dialog with several labels the shape describes
  // just that one.
  if (auto *label = dialog->findChild<QLabel *>()) shape.label = label->geometry();
  auto buttons = dialog->findChildren<QPushButton *>();
  // Buttons are sorted by x, so index 0 is the leftmost whatever the order they were created in;
  // the right-to-left test relies on this.
  std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
  for (auto *b : buttons) {
    shape.buttons.push_back(b->geometry());
    shape.buttonTexts.push_back(b->text());
  }
  return shape;
}

// Widths are measured in a fresh QDialog's font, and the expected button and dialog widths are
// computed from it.
int TextWidth(const QString &text) { return QFontMetrics(QDialog().font()).horizontalAdvance(text); }

} // namespace

TEST(Dialogs, ShowStringSwitchesToTheMemoAt400Bytes) {
  TRecordingProvider fake;
  // While scope lives, the helpers call the fake instead of opening windows.
  TScopedDialogProvider scope(fake);
  // 399 bytes stay a plain message: caption String, the text in double quotes and an OK button. At
  // 400 bytes the string goes into a memo input as its default, with no text, no OK caption and no
  // Cancel.
  ShowString(std::string(399, 'a'));
  ShowString(std::string(400, 'b'));
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].function, "ok");
  EXPECT_EQ(fake.calls[0].caption, "String");
  EXPECT_EQ(fake.calls[0].text, "\"" + std::string(399, 'a') + "\"");
  EXPECT_EQ(fake.calls[0].first, "OK");
  EXPECT_EQ(fake.calls[1].function, "input");
  EXPECT_EQ(fake.calls[1].kind, ikMemo);
  EXPECT_EQ(fake.calls[1].text, "");
  EXPECT_EQ(fake.calls[1].first, "");  // OK without caption
  EXPECT_EQ(fake.calls[1].second, ""); // no Cancel button
  EXPECT_EQ(fake.calls[1].third, std::string(400, 'b'));
  // Bytes count, not characters: 200 two-byte letters are 400 bytes.
  std::string umlauts;
  for (int i = 0; i < 200; ++i) umlauts += "ä";
  ShowString(umlauts);
  EXPECT_EQ(fake.calls[2].function, "input");
}

TEST(Dialogs, HelpersPickTheDialogAndMapItsResult) {
  TRecordingProvider fake;
  TScopedDialogProvider scope(fake);
  struct Case {
    bool own;
    int32_t answer;
    bool expected;
  } cases[] = {{false, mrYes, true}, {false, mrNo, false},      {false, mrCancel, false},
               {true, mrYes, true},  {true, mrYesToAll, false}, {true, mrNo, false}};
  // own picks the dialog: false the platform question, true the own one with glyphs. Only mrYes
  // counts as yes, so mrYesToAll gives false too.
  for (const auto &c : cases) {
    fake.calls.clear();
    fake.questionResult = c.answer;
    EXPECT_EQ(AskYesNo("C", "T", "Y", "N", c.own), c.expected) << c.own << " " << c.answer;
    ASSERT_EQ(fake.calls.size(), 1u);
    const auto &call = fake.calls[0];
    EXPECT_EQ(call.function, c.own ? "ex" : "std");
    // kNotGiven as the Cancel caption leaves that button out.
    EXPECT_EQ(call.third, kNotGiven); // no Cancel button
    if (c.own) {
      EXPECT_EQ(call.fourth, kNotGiven); // no check box
      EXPECT_TRUE(call.flag);            // with glyphs
    }
  }

  // A provider that knows no safe question asks its platform question.
  for (const int32_t answer : {mrYes, mrNo, mrCancel}) {
    fake.calls.clear();
    fake.questionResult = answer;
    // AskYesNoSafely is yes only for mrYes; No and Cancel both give false.
    EXPECT_EQ(AskYesNoSafely("C", "T", "Y", "N"), answer == mrYes);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].function, "std");
    EXPECT_EQ(fake.calls[0].third, kNotGiven);
  }

  fake.calls.clear();
  fake.questionResult = mrCancel;
  // QuestionDialog passes its result through unchanged; its last argument chooses the own dialog,
  // with no check box, or the platform one.
  EXPECT_EQ(QuestionDialog("C", "T", "Y", "N", "X", true), mrCancel);
  EXPECT_EQ(QuestionDialog("C", "T", "Y", "N", "X", false), mrCancel);
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].function, "ex");
  EXPECT_EQ(fake.calls[0].third, "X");
  EXPECT_EQ(fake.calls[0].fourth, kNotGiven);
  EXPECT_EQ(fake.calls[1].function, "std");
  EXPECT_EQ(fake.calls[1].third, "X");

  fake.calls.clear();
  // The edit passes its password flag on; each helper chooses its own input kind, and the memo
  // passes its default as third.
  EXPECT_EQ(InputDialogEdit("C", "T", "OK", "Cancel", "d", true), "typed");
  (void)InputDialogComboBox("C", "T", "OK", "Cancel", "d", {"a", "b"});
  (void)InputDialogMemo("C", "T", "OK", "Cancel", "d");
  ASSERT_EQ(fake.calls.size(), 3u);
  EXPECT_EQ(fake.calls[0].kind, ikEdit);
  EXPECT_TRUE(fake.calls[0].flag);
  EXPECT_EQ(fake.calls[1].kind, ikDropDownList);
  EXPECT_EQ(fake.calls[2].kind, ikMemo);
  EXPECT_EQ(fake.calls[2].third, "d");
}

TEST(Dialogs, NotGivenIsOneNulCharacter) {
  // kNotGiven differs from the empty string, so an empty answer can still be told apart from a
  // cancelled dialog; OK on an emptied edit gives "" below.
  EXPECT_EQ(kNotGiven, std::string(1, '\0'));
  EXPECT_TRUE(IsNotGiven(std::string(1, '\0')));
  EXPECT_FALSE(IsNotGiven(""));
}

TEST(QuestionDialogEx, ResultsWithAndWithoutTheCheckBox) {
  struct Case {
    bool tick;
    const char *button;
    int32_t expected;
  } cases[] = {{false, "Yes", mrYes}, {false, "No", mrNo}, {false, "Cancel", mrCancel},
               {true, "Yes", mrYesToAll}, {true, "No", mrNoToAll}, {true, "Cancel", mrCancel}};
  for (const auto &c : cases) {
    // Each answer is registered before the call that opens the dialog, because that call blocks
    // until the dialog closes.
    AnswerNextModal([c](QWidget *dialog) {
      // A ticked box turns Yes and No into their for-all answers; Cancel stays mrCancel.
      if (c.tick) dialog->findChild<QCheckBox *>()->setChecked(true);
      ClickButton(dialog, QString::fromLatin1(c.button));
    });
    EXPECT_EQ(QuestionDialogEx("Question", "Overwrite?", "Yes", "No", "Cancel", "For all files", true), c.expected)
        << c.tick << " " << c.button;
  }
}

// Escape picks the Cancel button, else No; a window close picks no button and
// cancels, and the ticked box never makes it an answer for all.
TEST(QuestionDialogEx, EscapeChoosesCancelElseNoAndAWindowCloseCancels) {
  struct Case {
    bool cancel, tick, close; // Cancel button offered, check box ticked, window closed (else Escape)
    int32_t expected;
  } cases[] = {{true, false, false, mrCancel}, {false, false, false, mrNo},   {true, false, true, mrCancel},
               {false, false, true, mrCancel}, {true, true, true, mrCancel}, {false, true, true, mrCancel},
               {true, true, false, mrCancel},  {false, true, false, mrNoToAll}};
  for (const auto &c : cases) {
    AnswerNextModal([c](QWidget *dialog) {
      if (c.tick) dialog->findChild<QCheckBox *>()->setChecked(true);
      if (c.close)
        dialog->close();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // kNotGiven removes the Cancel button: with no Cancel, a ticked box and Escape give mrNoToAll,
    // while the same case with Cancel gives mrCancel.
    EXPECT_EQ(QuestionDialogEx("Q", "T", "Yes", "No", c.cancel ? "Cancel" : kNotGiven, "All", false), c.expected)
        << c.cancel << c.tick << c.close;
  }
  // Return with no check box picks Yes, the default button.
  AnswerNextModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
  EXPECT_EQ(QuestionDialogEx("Q", "T", "Yes", "No", "Cancel", kNotGiven, false), mrYes);
}

TEST(QuestionDialogEx, FrameAndButtonMetrics) {
  TShape shape;
  AnswerNextModal([&](QWidget *dialog) {
    shape = ShapeOf(dialog);
    // The dialog stays on top and has no close button in its frame.
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    ClickButton(dialog, QStringLiteral("No"));
  });
  (void)QuestionDialogEx("Q", "Short", "Yes", "No", "Cancel all of it", kNotGiven, true);
  // A short text gives the minimum width of 350, and the label starts at the 14-pixel margin.
  EXPECT_EQ(shape.width, 350);
  EXPECT_EQ(shape.label.topLeft(), QPoint(14, 14));
  ASSERT_EQ(shape.buttons.size(), 3u);
  EXPECT_EQ(shape.buttonTexts, (std::vector<QString>{"Yes", "No", "Cancel all of it"}));
  // Width from Yes and No only, the Cancel caption is not measured.
  const int width = std::max(TextWidth("Yes"), TextWidth("No")) + 40;
  for (size_t i = 0; i < 3; ++i) {
    // All three buttons share one size and one top; were Yes 22 and No 17 pixels wide, each button
    // would be 62 by 27, and the long Cancel caption would not widen it.
    EXPECT_EQ(shape.buttons[i].size(), QSize(width, 27));
    EXPECT_EQ(shape.buttons[i].top(), shape.buttons[0].top());
  }
  // The buttons are right-aligned at the 14-pixel margin with 10 pixels between them, and the
  // dialog ends 14 pixels below them.
  EXPECT_EQ(shape.buttons[2].right() + 1, 350 - 14);
  EXPECT_EQ(shape.buttons[1].right() + 1 + 10, shape.buttons[2].left());
  EXPECT_EQ(shape.height, shape.buttons[0].top() + 27 + 14);
  // One text line, then 8 + 8 before the buttons.
  EXPECT_EQ(shape.buttons[0].top(), 14 + shape.label.height() + 8 + 8);
}

TEST(QuestionDialogEx, LongLinesWrapAtEightyCharacters) {
  std::string text;
  // Thirty five-character words make 150 characters, which wrap into two lines of at most 80.
  for (int i = 0; i < 30; ++i) text += "word ";
  QString label;
  AnswerNextModal([&](QWidget *dialog) {
    label = dialog->findChild<QLabel *>()->text();
    ClickButton(dialog, QStringLiteral("No"));
  });
  (void)QuestionDialogEx("Q", text, "Yes", "No", kNotGiven, kNotGiven, false);
  // The label holds explicit line breaks, so splitting at them counts the wrapped lines.
  const QStringList lines = label.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_LE(lines[0].size(), 80);
}

TEST(QuestionDialogStd, ButtonsGiveSixSevenTwoAndAnyOtherCloseNeither) {
  struct Case {
    const char *cancel; // null: no Cancel button
    int action;         // 0 click Yes, 1 click No, 2 click Cancel, 3 window close, 4 Escape
    int32_t expected;
  } cases[] = {{"Cancel", 0, mrYes},    {"Cancel", 1, mrNo},  {"Cancel", 2, mrCancel}, {"Cancel", 3, mrCancel},
               {"Cancel", 4, mrCancel}, {nullptr, 3, mrCancel}, {nullptr, 4, mrCancel}};
  // Without a Cancel button, both a window close and Escape still give mrCancel.
  for (const auto &c : cases) {
    AnswerNextModal([c](QWidget *dialog) {
      EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
      switch (c.action) {
      case 0: ClickButton(dialog, QStringLiteral("Yes")); break;
      case 1: ClickButton(dialog, QStringLiteral("No")); break;
      case 2: ClickButton(dialog, QStringLiteral("Cancel")); break;
      case 3: dialog->close(); break;
      default: QTest::keyClick(dialog, Qt::Key_Escape); break;
      }
    });
    EXPECT_EQ(QuestionDialogStd("Q", "Text", "Yes", "No", c.cancel ? c.cancel : kNotGiven), c.expected)
        << c.action;
  }
}

// A question that guards against harm has No as its default: Return, Enter
// and Escape answer no, as a close does; only a click on Yes is yes. The
// ordinary question keeps Yes as its default.
TEST(AskYesNoSafely, ReturnAndEscapeAnswerNo) {
  struct Case {
    const char *what;
    bool safe;
    std::function<void(QWidget *)> answer;
    bool expected;
  } cases[] = {
      {"Return", true, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Return); }, false},
      {"Enter", true, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Enter); }, false},
      {"Escape", true, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
      {"close", true, [](QWidget *d) { d->close(); }, false},
      {"No", true, [](QWidget *d) { ClickButton(d, QStringLiteral("No")); }, false},
      {"Yes", true, [](QWidget *d) { ClickButton(d, QStringLiteral("Yes")); }, true},
      {"Return on the ordinary question", false, [](QWidget *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
  };
  for (const Case &c : cases) {
    // SCOPED_TRACE names the case in any failure message.
    SCOPED_TRACE(c.what);
    QString defaultButton, focused;
    AnswerNextModal([&](QWidget *dialog) {
      EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
      // Waiting until the dialog is active ensures that the focus widget read next belongs to it.
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, 2000));
      // The default button is read only from a QMessageBox; for other dialogs it stays empty.
      if (auto *box = qobject_cast<QMessageBox *>(dialog); box && box->defaultButton())
        defaultButton = box->defaultButton()->text();
      if (auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget())) focused = button->text();
      c.answer(dialog);
    });
    const bool yes =
        c.safe ? AskYesNoSafely("Q", "Open 11 entries?", "Yes", "No") : AskYesNo("Q", "T", "Yes", "No", false);
    EXPECT_EQ(yes, c.expected);
    EXPECT_EQ(defaultButton, c.safe ? "No" : "Yes");
    if (c.safe) {
      EXPECT_EQ(focused, "No");
    }
  }
}

TEST(AskYesNo, FalseForNoAndForAWindowClose) {
  // Both the platform dialog and the own dialog answer false on a close.
  for (bool own : {false, true}) {
    AnswerNextModal([](QWidget *dialog) { ClickButton(dialog, QStringLiteral("Yes")); });
    EXPECT_TRUE(AskYesNo("Q", "T", "Yes", "No", own));
    AnswerNextModal([](QWidget *dialog) { ClickButton(dialog, QStringLiteral("No")); });
    EXPECT_FALSE(AskYesNo("Q", "T", "Yes", "No", own));
    AnswerNextModal([](QWidget *dialog) { dialog->close(); });
    EXPECT_FALSE(AskYesNo("Q", "T", "Yes", "No", own));
  }
}

TEST(ShowOKDialog, MinimumWidthAndCaptionWideButton) {
  TShape shape;
  AnswerNextModal([&](QWidget *dialog) {
    shape = ShapeOf(dialog);
    ClickButton(dialog, QStringLiteral("OK"));
  });
  ShowOKDialog("Note", "Hi", "OK");
  // A short text gives the minimum width of 330, and OK is its caption's width plus 40 by 27,
  // right-aligned at the 14-pixel margin.
  EXPECT_EQ(shape.width, 330);
  ASSERT_EQ(shape.buttons.size(), 1u);
  EXPECT_EQ(shape.buttons[0].size(), QSize(TextWidth("OK") + 40, 27));
  EXPECT_EQ(shape.buttons[0].right() + 1, 330 - 14);

  // A wide line makes the dialog its width + 50 (up to the screen's width,
  // 800 pixels offscreen).
  const std::string wide(80, 'x');
  AnswerNextModal([&](QWidget *dialog) {
    shape = ShapeOf(dialog);
    ClickButton(dialog, QStringLiteral("OK"));
  });
  // Lines are measured one by one, so the short first line a loses to the 80 x's, which set the
  // width.
  ShowOKDialog("Note", "a\r\n" + wide, "OK");
  EXPECT_EQ(shape.width, TextWidth(QString::fromStdString(wide)) + 50);
}

TEST(InputDialog, EditReturnsItsTextAndEveryOtherCloseTheMarker) {
  struct Case {
    int action; // 0 type and OK, 1 Cancel, 2 window close, 3 Escape, 4 OK on the empty edit
    std::string expected;
  } cases[] = {{0, "default and more"}, {1, kNotGiven}, {2, kNotGiven}, {3, kNotGiven}, {4, ""}};
  // OK on an emptied edit gives the empty string, while Cancel, a close and Escape all give
  // kNotGiven; Return in the edit acts as OK.
  for (const auto &c : cases) {
    AnswerNextModal([c](QWidget *dialog) {
      auto *edit = dialog->findChild<QLineEdit *>();
      switch (c.action) {
      case 0: QTest::keyClick(edit, Qt::Key_End); QTest::keyClicks(edit, " and more"); QTest::keyClick(edit, Qt::Key_Return); break;
      case 1: ClickButton(dialog, QStringLiteral("Cancel")); break;
      case 2: dialog->close(); break;
      case 3: QTest::keyClick(dialog, Qt::Key_Escape); break;
      default: edit->clear(); ClickButton(dialog, QStringLiteral("OK")); break;
      }
    });
    EXPECT_EQ(InputDialogEdit("Profile", "Name:", "OK", "Cancel", "default", false), c.expected) << c.action;
  }
}

TEST(InputDialog, MinimumWidthButtonsAndPassword) {
  TShape shape;
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  AnswerNextModal([&](QWidget *dialog) {
    shape = ShapeOf(dialog);
    echo = dialog->findChild<QLineEdit *>()->echoMode();
    ClickButton(dialog, QStringLiteral("OK"));
  });
  (void)InputDialogEdit("P", "  Name:\r\n", "OK", "No", "", true);
  // A short text gives the minimum width of 300, and the password flag hides the typed characters.
  EXPECT_EQ(shape.width, 300);
  EXPECT_EQ(echo, QLineEdit::Password);
  ASSERT_EQ(shape.buttons.size(), 2u);
  EXPECT_EQ(shape.buttonTexts, (std::vector<QString>{"OK", "No"}));
  // Both short captions give 85 by 27 buttons, and the dialog ends 14 plus 12 pixels below them.
  EXPECT_EQ(shape.buttons[0].size(), QSize(85, 27));
  EXPECT_EQ(shape.buttons[1].right() + 1, 300 - 14);
  EXPECT_EQ(shape.height, shape.buttons[0].top() + 27 + 14 + 12);
}

TEST(InputDialog, ComboBoxIgnoresTheDefaultAndStartsAtTheFirstItem) {
  for (int32_t kind : {ikDropDownList, ikComboBox}) {
    bool editable = false;
    AnswerNextModal([&](QWidget *dialog) {
      editable = dialog->findChild<QComboBox *>()->isEditable();
      ClickButton(dialog, QStringLiteral("OK"));
    });
    // The default second is ignored and OK returns the first item; only ikComboBox makes the box
    // editable.
    EXPECT_EQ(InputDialog("Profiles", "Pick one", "OK", "Cancel", "second", {"first", "second"}, kind), "first");
    EXPECT_EQ(editable, kind == ikComboBox);
  }
  // A long item widens the dialog to its width + 80 (up to the screen's width).
  const std::string item(60, 'w');
  int width = 0;
  AnswerNextModal([&](QWidget *dialog) {
    width = dialog->width();
    ClickButton(dialog, QStringLiteral("Cancel"));
  });
  EXPECT_EQ(InputDialogComboBox("P", "T", "OK", "Cancel", "", {"a", item}), kNotGiven);
  // A 60-character item widens the dialog to its width plus 80, and Cancel gives kNotGiven.
  EXPECT_EQ(width, TextWidth(QString::fromStdString(item)) + 80);
}

TEST(InputDialog, MemoReturnsItsLinesJoinedByCrLf) {
  AnswerNextModal([](QWidget *dialog) {
    auto *memo = dialog->findChild<TAdvancedMemo *>();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "three");
    ClickButton(dialog, QStringLiteral("OK"));
  });
  // The default's LF becomes a line in the memo, and OK joins all lines with CR LF.
  EXPECT_EQ(InputDialogMemo("Edit", "Value", "OK", "Cancel", "one\ntwo"), "one\r\ntwo\r\nthree");
}

TEST(InputDialog, RadioButtonsCheckTheDefaultAndReturnTheWholeItem) {
  // Each item is a heading and a label split at ||; items whose headings match after trimming
  // share one bold heading, so Sort || By name and Sort||By size show Sort once.
  const TStrArray items = {"Sort || By name ", "Sort||By size", "Order|| Keep"};
  // The default checks its button, and with nothing checked OK gives kNotGiven; the returned item
  // is the whole string, spaces and || included.
  struct Case {
    std::string def;
    int click; // index to click, -1 none
    std::string expected;
  } cases[] = {{"Sort||By size", -1, "Sort||By size"},
               {"", -1, kNotGiven},
               {"", 2, "Order|| Keep"},
               {"Sort||By size", 0, "Sort || By name "}};
  for (const auto &c : cases) {
    QStringList headings;
    AnswerNextModal([&](QWidget *dialog) {
      for (auto *label : dialog->findChildren<QLabel *>())
        if (label->font().bold()) headings << label->text();
      // Radio buttons are named rb followed by the item index.
      if (c.click >= 0) dialog->findChild<QRadioButton *>(QStringLiteral("rb%1").arg(c.click))->click();
      ClickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(InputDialog("Choose", "", "OK", "Cancel", c.def, items, ikRadioButtons, false, {"How to sort"}),
              c.expected);
    EXPECT_EQ(headings, (QStringList{"Sort", "Order"}));
  }
}

namespace {
// The glyph a button shows, as an image to compare.
QImage GlyphOf(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }
} // namespace

TEST(DialogsScreenshot, QuestionWithGlyphsCheckBoxAndThreeButtons) {
  const QImage ok = GlyphOf(QIcon(":/controls/icon_ok_small.png"));
  const QImage cancel = GlyphOf(QIcon(":/controls/icon_cancel_small.png"));
  // Both glyphs must load, so that the comparisons below compare real pictures.
  ASSERT_FALSE(ok.isNull() || cancel.isNull());
  std::vector<QImage> glyphs;
  QRect check, label;
  TShape shape;
  AnswerNextModal([&](QWidget *dialog) {
    testutil::SaveScreenshot(*dialog, "dialog_question");
    shape = ShapeOf(dialog);
    label = dialog->findChild<QLabel *>()->geometry();
    check = dialog->findChild<QCheckBox *>()->geometry();
    auto buttons = dialog->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    for (auto *b : buttons) glyphs.push_back(GlyphOf(b->icon()));
    ClickButton(dialog, QStringLiteral("Cancel"));
  });
  (void)QuestionDialogEx("File already exists",
                         "A file with the name \"list.txt\" already exists.\nDo you want to overwrite it?", "Yes",
                         "No", "Cancel", "Remember the decision for further files", true);
  // A tick on Yes, a cross on No and Cancel.
  ASSERT_EQ(glyphs.size(), 3u);
  // Yes shows the tick, while No and Cancel both show the cross.
  EXPECT_EQ(glyphs[0], ok);
  EXPECT_EQ(glyphs[1], cancel);
  EXPECT_EQ(glyphs[2], cancel);
  // The check box between the two text lines and the buttons, 8 + 8 above them.
  EXPECT_EQ(check.left(), 14);
  EXPECT_EQ(check.top(), label.bottom() + 1 + 8);
  EXPECT_EQ(shape.buttons[0].top(), check.bottom() + 1 + 8 + 8);
}

TEST(DialogsScreenshot, MemoInput) {
  QRect memo, label;
  QString text;
  TShape shape;
  std::vector<QImage> glyphs;
  AnswerNextModal([&](QWidget *dialog) {
    testutil::SaveScreenshot(*dialog, "dialog_memo_input");
    shape = ShapeOf(dialog);
    label = dialog->findChild<QLabel *>()->geometry();
    auto *edit = dialog->findChild<TAdvancedMemo *>();
    memo = edit->geometry();
    text = edit->toPlainText();
    for (const QString &caption : {QStringLiteral("OK"), QStringLiteral("Cancel")})
      for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption) glyphs.push_back(GlyphOf(b->icon()));
    ClickButton(dialog, QStringLiteral("Cancel"));
  });
  (void)InputDialogMemo("Edit Value", "Header lines of the text output:", "OK", "Cancel",
                        "First line\r\nSecond line\r\nThird line");
  // The default's CR LF pairs show as plain line breaks in the memo.
  EXPECT_EQ(text, "First line\nSecond line\nThird line");
  // The memo 140 high across the dialog under the text, the buttons 10 below it.
  EXPECT_EQ(memo, QRect(14, label.bottom() + 1 + 8, shape.width - 28, 140));
  ASSERT_EQ(shape.buttons.size(), 2u);
  EXPECT_EQ(shape.buttons[0].top(), memo.bottom() + 1 + 10);
  EXPECT_EQ(shape.buttons[1].right() + 1, shape.width - 14);
  ASSERT_EQ(glyphs.size(), 2u);
  // OK shows the tick glyph and Cancel the cross, as in the question dialog.
  EXPECT_EQ(glyphs[0], GlyphOf(QIcon(":/controls/icon_ok_small.png")));
  EXPECT_EQ(glyphs[1], GlyphOf(QIcon(":/controls/icon_cancel_small.png")));
}

TEST(QuestionDialogEx, RightToLeftMirrorsTheFrame) {
  // The direction is application-wide, so it is restored right after the dialog and before any
  // check, which keeps later tests left to right.
  QApplication::setLayoutDirection(Qt::RightToLeft);
  TShape shape;
  AnswerNextModal([&](QWidget *dialog) {
    shape = ShapeOf(dialog);
    ClickButton(dialog, QStringLiteral("No"));
  });
  (void)QuestionDialogEx("Q", "Short", "Yes", "No", "Cancel", kNotGiven, false);
  QApplication::setLayoutDirection(Qt::LeftToRight);
  // Mirrored, the label ends at the right margin.
  EXPECT_EQ(shape.label.right() + 1, 350 - 14);
  ASSERT_EQ(shape.buttons.size(), 3u);
  // Read from the right: Yes, No, Cancel; Cancel at the left margin.
  EXPECT_EQ(shape.buttonTexts, (std::vector<QString>{"Cancel", "No", "Yes"}));
  EXPECT_EQ(shape.buttons[0].left(), 14);
}

// A path of 600 levels in every dialog built here: the dialog lies on the
// screen with its text and buttons inside it, the path wraps instead of
// running off, and Escape closes it.
TEST(DialogsScreenshot, ALongPathFitsTheScreenInEveryDialog) {
  std::string path;
  // 600 levels of /d make a path of 1200 characters, far wider than the screen.
  for (int level = 0; level < 600; ++level) path += "/d";
  const std::string text = "Folders or paths that were not searched: 2\r\nThe first of them:\r\n" + path;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  struct Row {
    const char *name;
    std::function<void()> call;
  };
  int32_t result = -1;
  std::string input;
  const Row rows[] = {
      {"ok", [&] { ShowOKDialog("Warning", text, "OK"); }},
      {"question", [&] { result = QuestionDialogEx("Q", text, "Yes", "No", "Cancel", "For all", true); }},
      {"std", [&] { result = QuestionDialogStd("Q", text, "Yes", "No", "Cancel"); }},
      {"edit", [&] { input = InputDialogEdit("Name", text, "OK", "Cancel", path, false); }},
      {"combo", [&] { input = InputDialogComboBox("Folder", text, "OK", "Cancel", "", {path, "/tmp"}); }},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    bool escaped = false;
    QString shownText;
    AnswerNextModal([&](QWidget *dialog) {
      if (std::string(row.name) == "ok") testutil::SaveScreenshot(*dialog, "dialog_long_path_notice");
      const QRect frame = dialog->frameGeometry();
      // The whole frame must lie inside the primary screen's available area.
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height();
      for (QWidget *child : dialog->findChildren<QWidget *>()) {
        // Only visible direct children are checked against the dialog's rectangle.
        if (!child->isVisible() || child->parentWidget() != dialog) continue;
        EXPECT_TRUE(dialog->rect().contains(child->geometry())) << child->metaObject()->className();
      }
      for (QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("/d/d/d"))) shownText = label->text();
      // Escape goes to the focused widget, as a real key press would, or to the dialog when
      // nothing has focus.
      QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog;
      QTest::keyClick(target, Qt::Key_Escape);
      escaped = !dialog->isVisible();
      // If Escape left the dialog open, it is closed here so that the call returns and the next
      // row can run.
      if (!escaped) dialog->close();
    });
    // result and input are reset first, so a value left over from the previous row cannot make a
    // check pass.
    result = -1;
    input.clear();
    row.call();
    EXPECT_TRUE(escaped);
    // The whole path is there, broken into lines.
    EXPECT_GT(shownText.count(QLatin1Char('\n')), 2);
    // Dropping the two heading lines and joining the rest gives back the path, so wrapping only
    // inserts line breaks and loses no character.
    EXPECT_EQ(shownText.split(QLatin1Char('\n')).mid(2).join(QString()).toStdString(), path);
    const std::string name = row.name;
    // Escape cancels the questions and gives kNotGiven for the inputs.
    if (name == "question" || name == "std") {
      EXPECT_EQ(result, mrCancel);
    }
    if (name == "edit" || name == "combo") {
      EXPECT_TRUE(IsNotGiven(input));
    }
  }
}
