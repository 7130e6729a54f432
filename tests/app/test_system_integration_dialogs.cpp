// The autostart and file-association dialogs, offscreen, in a scratch XDG
// home; questions and messages are answered by a recording dialog provider.
#include "app/OBLSystemIntegrationDialogsSpr.h"
#include "app/ProgIcon.h"
#include "controls/OBLDialogs.h"
#include "controls/modal_answer.h"
#include "platform/OBLSystemIntegration.h"
#include "platform/xdg_test_util.h"
#include "qt_test_util.h"
#include "recording_dialogs.h"
#include "texts/SprResGlobal.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>

#include <functional>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

using namespace ombrix;

namespace {

// A one-character string holding a NUL byte. The tests expect it as the "no program" value, both
// from GetFileAssociationProgram after a removal and as the program argument of
// FileAssociationStateText for an unassociated extension.
const std::string kNul(1, '\0');

using TAnsweringProvider = testutil::TRecordingDialogs;

// Each test gets its own folder with a scratch XDG home and an executable shell script. Every test
// passes that script as the program it registers.
class SystemIntegrationDialogs : public ::testing::Test {
protected:
  void SetUp() override {
    // Language 0 is loaded first; the captions and messages below are compared literally against
    // the English strings it provides.
    LoadLanguage(0);
    // fontconfig reads its configuration below $HOME and $XDG_CONFIG_HOME on
    // first use; with the scratch home it leaks what it parsed.
    (void)QFontDatabase::families();
    // The scratch home is built only after the font database has been queried, as the comment
    // above requires.
    root_ = testutil::TestFolder("sidialogs");
    home_ = std::make_unique<testutil::ScratchXdgHome>(root_);
    // The folder name contains a space, so every entry and association written below carries a
    // path with a space in it.
    program_ = root_ + "my programs/ombrix";
    testutil::WriteFile(program_, "#!/bin/sh\n");
    ::chmod(program_.c_str(), 0755);
  }
  void TearDown() override {
    // Tests set the admin override to 1 or 0; passing -1 here after each test keeps one test's
    // setting from reaching the next.
    OverrideRunningAsAdmin(-1);
    home_.reset();
  }

  std::string UserEntry() const { return home_->ConfigHome() + "/autostart/Ombrix.desktop"; }
  std::string AllUsersEntry() const { return home_->SystemConfig() + "/autostart/Ombrix.desktop"; }
  // access with F_OK only checks that the path exists, not whether it can be read.
  static bool Exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

  // Shows the autostart dialog through its entry routine and lets the
  // answer pick the option, the scope and the button.
  void RunAutostartDialog(int32_t offered, int32_t method, std::function<void(TSystemIntegrationAutostartDialog *)> answer) {
    // The callback receives the next modal widget. If that widget is not the autostart dialog, the
    // ASSERT fails the test and returns from the lambda without answering.
    testutil::AnswerNextModal([answer](QWidget *modal) {
      auto *dialog = qobject_cast<TSystemIntegrationAutostartDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      answer(dialog);
    });
    // The name has an inner and a trailing space, yet the tests find the entry under "Ombrix".
    // GetAutostartName drops the spaces, as the last check of DormantShortcutMethodAndTrayOption
    // shows.
    ShowSystemIntegrationAutostartDialog("Om brix ", program_, offered, method);
    SettleAnswer();
  }
  // Lets the answering timer let go of itself once its dialog is gone.
  static void SettleAnswer() {
    // Three passes of the event loop, so work queued while the modal closed has run before the
    // test inspects the results.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The other program that holds text/plain.
  void InstallOtherTextEditor() {
    // The Exec path is quoted because it contains a space. The %F placeholder must not end up in
    // the program path that the dialog reports.
    testutil::WriteFile(home_->DataHome() + "/applications/other.desktop",
                        "[Desktop Entry]\nType=Application\nName=Other\nExec=\"/opt/other app/run\" %F\n"
                        "MimeType=text/plain;\n");
    // This overwrites mimeapps.list, making the other program the default for text/plain.
    testutil::WriteFile(MimeAppsList(), "[Default Applications]\ntext/plain=other.desktop\n");
  }
  // Three extensions: "oxs" with no program, "txt" with the other program,
  // "filelist" with ours.
  void NoneOtherAndOurs(TKeyValueArrayObj &pairs) {
    InstallOtherTextEditor();
    // A fatal assertion inside a helper only leaves the helper, so callers wrap this helper in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(SetFileAssociation("filelist", "Ombrix File List", program_, "%1", "", false));
    // The order fixes the rows: 0 has no program, 1 has the other program, and 2 has ours. The
    // expected[] table and the Tag checks depend on this order.
    pairs.Add("oxs", "Settings");
    pairs.Add("txt", "Text Files");
    pairs.Add("filelist", "File Lists");
  }
  std::string MimeAppsList() const { return home_->ConfigHome() + "/mimeapps.list"; }

  std::string root_;
  std::string program_;
  std::unique_ptr<testutil::ScratchXdgHome> home_;
};

} // namespace

// ---- autostart ---------------------------------------------------------------

TEST_F(SystemIntegrationDialogs, AutostartRadiosShowTheCurrentState) {
  // Params is the parameter string of the entry written for the case, and AllUsers is the scope it
  // is written to.
  struct Case {
    const char *Params; // null: no entry
    bool AllUsers;
    int32_t Offered;
    TSystemIntegrationAutoStartOption Checked; // siAutoStartOff with none offered checked below
    bool NoneChecked;
  };
  // The last case has a tray entry while tray is not offered, so no radio is checked and the
  // selection falls back to off.
  const Case cases[] = {
      {nullptr, false, siOfferOff | siOfferNormal, siAutoStartOff, false},
      {"", false, siOfferOff | siOfferNormal, siAutoStartNormal, false},
      {"", true, siOfferOff | siOfferNormal, siAutoStartNormal, false},
      {"-tray", false, siOfferOff | siOfferNormal | siOfferTray, siAutoStartTray, false},
      {"-tray", false, siOfferOff | siOfferNormal, siAutoStartOff, true},
  };
  // Running as admin lets the loop write and clear all-users entries.
  OverrideRunningAsAdmin(1);
  for (const auto &c : cases) {
    // Both scopes are cleared before each case by passing true as the last argument; the results
    // are ignored because there may be nothing to remove.
    SetAutostartValue("Ombrix", program_, "", true, true);
    SetAutostartValue("Ombrix", program_, "", false, true);
    if (c.Params) {
      ASSERT_TRUE(SetAutostartValue("Ombrix", program_, c.Params, c.AllUsers, false));
    }
    // The dialog is constructed directly rather than through the entry routine, so no modal answer
    // is needed and its widgets can be inspected at once.
    TSystemIntegrationAutostartDialog dialog("Ombrix", program_, c.Offered, siMethodValue);
    EXPECT_EQ(dialog.windowTitle(), "Auto Start Settings");
    for (auto option : {siAutoStartOff, siAutoStartNormal, siAutoStartTray}) {
      QRadioButton *radio = dialog.OptionRadio(option);
      // The offer flags are bit masks of the option values, so the flag for an option is 1 <<
      // option. An option that is not offered has no radio at all, and OptionRadio returns null.
      const bool offered = c.Offered & (1 << option);
      EXPECT_EQ(radio != nullptr, offered) << option;
      if (radio) {
        EXPECT_EQ(radio->isChecked(), !c.NoneChecked && option == c.Checked) << option;
      }
    }
    // The all-users radio is checked only when an entry exists in the all-users scope; with no
    // entry, the per-user radio is checked.
    EXPECT_EQ(dialog.ScopeRadio(true)->isChecked(), c.Params && c.AllUsers);
    EXPECT_EQ(dialog.ScopeRadio(false)->isChecked(), !(c.Params && c.AllUsers));
    // With no radio checked, SelectedAutoStartOption reports siAutoStartOff.
    EXPECT_EQ(dialog.SelectedAutoStartOption(), c.NoneChecked ? siAutoStartOff : c.Checked);
  }
}

// A tray entry exists but tray is not offered, so nothing is checked. Saving in that state still
// removes the entry and reports message 742 as Information.
TEST_F(SystemIntegrationDialogs, SaveWithNoOptionCheckedRemovesATrayEntry) {
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  ASSERT_TRUE(SetAutostartValue("Ombrix", program_, "-tray", false, false));
  RunAutostartDialog(siOfferOff | siOfferNormal, siMethodValue, [](TSystemIntegrationAutostartDialog *d) {
    EXPECT_FALSE(d->OptionRadio(siAutoStartOff)->isChecked());
    EXPECT_FALSE(d->OptionRadio(siAutoStartNormal)->isChecked());
    d->SaveButton()->click();
  });
  EXPECT_FALSE(Exists(UserEntry()));
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Caption, "Information");
  EXPECT_EQ(fake.Messages[0].Text, TextTable[742]);
}

// As root, choosing normal for all users removes the user-scope tray entry and writes an all-users
// entry with no parameters.
TEST_F(SystemIntegrationDialogs, NormalForAllUsersMovesTheEntryWhenRoot) {
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  OverrideRunningAsAdmin(1);
  ASSERT_TRUE(SetAutostartValue("Ombrix", program_, "-tray", false, false));
  RunAutostartDialog(siOfferOff | siOfferNormal, siMethodValue, [](TSystemIntegrationAutostartDialog *d) {
    d->OptionRadio(siAutoStartNormal)->click();
    d->ScopeRadio(true)->click();
    EXPECT_TRUE(d->ForAllUsers());
    d->SaveButton()->click();
  });
  EXPECT_FALSE(Exists(UserEntry()));
  // params is preset to a non-empty value so the check proves GetAutostartValue overwrote it with
  // an empty string.
  std::string params = "x";
  EXPECT_TRUE(GetAutostartValue("Ombrix", program_, true, params));
  EXPECT_EQ(params, "");
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Text, TextTable[742]);
  // The lookup uses "Om brix" with a space and still finds the all-users entry.
  EXPECT_EQ(GetAutostartState("Om brix", program_, siMethodValue).AllUsers, true);
}

// Without admin rights, the all-users save writes nothing and reports the failure as an Error
// message.
TEST_F(SystemIntegrationDialogs, AllUsersWithoutRootFailsWithMessage743) {
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  OverrideRunningAsAdmin(0);
  RunAutostartDialog(siOfferOff | siOfferNormal, siMethodValue, [](TSystemIntegrationAutostartDialog *d) {
    d->OptionRadio(siAutoStartNormal)->click();
    d->ScopeRadio(true)->click();
    d->SaveButton()->click();
  });
  EXPECT_FALSE(Exists(AllUsersEntry()));
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Caption, "Error");
  EXPECT_EQ(fake.Messages[0].Text,
            "It was not possible to change the Auto Start Settings. Do you have the required rights?");
}

// Saving off when no entry exists still counts as success and shows message 742.
TEST_F(SystemIntegrationDialogs, OffWithoutEntriesSucceedsAndCancelChangesNothing) {
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  RunAutostartDialog(siOfferOff | siOfferNormal, siMethodValue,
                     [](TSystemIntegrationAutostartDialog *d) { d->SaveButton()->click(); });
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Text, TextTable[742]);

  // Choosing normal and then cancelling writes no entry and shows no message, so the count stays
  // at one.
  RunAutostartDialog(siOfferOff | siOfferNormal, siMethodValue, [](TSystemIntegrationAutostartDialog *d) {
    d->OptionRadio(siAutoStartNormal)->click();
    d->CancelButton()->click();
  });
  EXPECT_FALSE(Exists(UserEntry()));
  EXPECT_EQ(fake.Messages.size(), 1u);
}

// With the shortcut method, the tray option is stored as an "OmbrixTray" shortcut in the user
// startup location. Applying off afterwards removes it again.
TEST_F(SystemIntegrationDialogs, DormantShortcutMethodAndTrayOption) {
  // The settings window offers neither; a host that switches them on gets launchers.
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  RunAutostartDialog(siOfferOff | siOfferNormal | siOfferTray, siMethodShortcut,
                     [](TSystemIntegrationAutostartDialog *d) {
                       d->OptionRadio(siAutoStartTray)->click();
                       d->SaveButton()->click();
                     });
  EXPECT_TRUE(ShortcutExists("OmbrixTray", skUserStartup, ""));
  const auto state = GetAutostartState("Ombrix", program_, siMethodShortcut);
  EXPECT_EQ(state.Option, siAutoStartTray);
  EXPECT_FALSE(state.AllUsers);
  EXPECT_TRUE(ApplyAutostartChoice("Ombrix", program_, siMethodShortcut, siAutoStartOff, false));
  EXPECT_FALSE(ShortcutExists("OmbrixTray", skUserStartup, ""));
  // Every space is dropped: leading, inner and trailing.
  EXPECT_EQ(GetAutostartName("  My Program "), "MyProgram");
}

// The icon line of a desktop entry; empty without one.
std::string IconOf(const std::string &entryText) {
  // The search includes the newline, so only a key at the start of a line matches, never one such
  // as "XIcon=". A key on the very first line of the text is not matched, and only the first match
  // is used.
  const size_t at = entryText.find("\nIcon=");
  if (at == std::string::npos) return {};
  const size_t end = entryText.find('\n', at + 1);
  // The value starts six characters past the newline. For "a\nIcon=/x.png\nb", at is 1 and end is
  // 13, so the length is 13-1-6=6, giving "/x.png". Without a final newline, the value runs to the
  // end of the text.
  return entryText.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
}

TEST_F(SystemIntegrationDialogs, EntriesNameTheProgramIconThatIsInstalled) {
  // Applying the choice also installs the program icons under DataHome. The entry names the
  // 256-pixel PNG by its absolute path.
  ASSERT_TRUE(ApplyAutostartChoice("Ombrix", program_, siMethodValue, siAutoStartNormal, false));
  const std::string icon = IconOf(testutil::ReadBytes(UserEntry()));
  EXPECT_EQ(icon, home_->DataHome() + "/icons/hicolor/256x256/apps/ombrix.png");
  EXPECT_EQ(QImage(QString::fromStdString(icon)).size(), QSize(256, 256));
  // Each size in kProgramIconSizes gets its own file whose image has exactly that pixel size.
  for (int size : kProgramIconSizes) {
    const std::string file = home_->DataHome() + "/icons/hicolor/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/ombrix.png";
    EXPECT_EQ(QImage(QString::fromStdString(file)).size(), QSize(size, size)) << file;
  }
  // The shortcut method writes the same Ombrix.desktop path and names the same icon.
  EXPECT_TRUE(ApplyAutostartChoice("Ombrix", program_, siMethodShortcut, siAutoStartNormal, false));
  EXPECT_EQ(IconOf(testutil::ReadBytes(home_->ConfigHome() + "/autostart/Ombrix.desktop")), icon);
}

TEST_F(SystemIntegrationDialogs, AssociationEntryNamesTheProgramIcon) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  TKeyValueArrayObj pairs;
  pairs.Add("oxs", "Settings");
  // The dialog is never shown; clicking its buttons still runs the association.
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  dialog.Records()[0].AssociateButton->click();
  const std::string icon =
      IconOf(testutil::ReadBytes(home_->DataHome() + "/applications/" + std::string(kAssociationDesktopId)));
  ASSERT_FALSE(icon.empty());
  EXPECT_FALSE(QImage(QString::fromStdString(icon)).isNull()) << icon;
}

// ---- file associations ---------------------------------------------------------

TEST(FileAssociationState, TwoLinesWithABoldColouredStatus) {
  // A plain test without the fixture, so it loads the language itself.
  LoadLanguage(0);
  struct Case {
    const char *Ext;
    std::string Program;
    bool Ours;
    std::string Text;
  } cases[] = {
      {"oxs", kNul, false, "File Extension:\tOXS\r\nStatus: \t\\b\\c9B0000 Not associated"},
      {"oxs", "/opt/ombrix", true, "File Extension:\tOXS\r\nStatus: \t\\b\\c007500 Associated"},
      {"txt", "/opt/other app/run", false,
       "File Extension:\tTXT\r\nStatus: \t\\b\\c9B0000 Associated with another program\r\n \t/opt/other app/run"},
      {"oxs", "/OPT/OMBRIX", false,
       "File Extension:\tOXS\r\nStatus: \t\\b\\c9B0000 Associated with another program\r\n \t/OPT/OMBRIX"},
      {"straße", kNul, false, "File Extension:\tSTRASSE\r\nStatus: \t\\b\\c9B0000 Not associated"},
  };
  for (const auto &c : cases) {
    // ours starts as the opposite of the expected value, so the check proves the function set it.
    bool ours = !c.Ours;
    EXPECT_EQ(FileAssociationStateText(c.Ext, c.Program, "/opt/ombrix", ours), c.Text) << c.Program;
    EXPECT_EQ(ours, c.Ours) << c.Program;
  }
}

TEST_F(SystemIntegrationDialogs, RowsShowOursNoneAndOtherWithTheirButtons) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  TKeyValueArrayObj pairs;
  ASSERT_NO_FATAL_FAILURE(NoneOtherAndOurs(pairs));
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  EXPECT_EQ(dialog.windowTitle(), "File Associations");
  const auto &rows = dialog.Records();
  ASSERT_EQ(rows.size(), 3u);
  struct Expect {
    bool Ours;
    const char *Status;
    const char *Colour;
  } expected[] = {{false, "Not associated", "#9B0000"},
                  {false, "Associated with another program", "#9B0000"},
                  {true, "Associated", "#007500"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    // isVisibleTo is used because the dialog is never shown, and plain isVisible would be false
    // for every button.
    EXPECT_EQ(rows[i].AssociateButton->isVisibleTo(&dialog), !expected[i].Ours) << i;
    EXPECT_EQ(rows[i].RemoveButton->isVisibleTo(&dialog), expected[i].Ours) << i;
    const QString html = rows[i].StateLabel->text();
    // The angle brackets make the status match only as the whole text of an element, so
    // ">Associated<" cannot match inside "Associated with another program".
    EXPECT_TRUE(html.contains(QString(">") + expected[i].Status + "<")) << i << html.toStdString();
    EXPECT_TRUE(html.contains(expected[i].Colour)) << i;
    EXPECT_TRUE(html.contains("<b>")) << i;
  }
  EXPECT_TRUE(rows[1].StateLabel->text().contains("/opt/other app/run"));
  // Associate buttons carry the row index plus one as their Tag, and remove buttons carry its
  // negative: row 0 gives 1 and row 2 gives -3.
  EXPECT_EQ(rows[0].AssociateButton->property("Tag").toInt(), 1);
  EXPECT_EQ(rows[2].RemoveButton->property("Tag").toInt(), -3);
  // The Close button sits in the last row; there is no Cancel.
  ASSERT_NE(dialog.CloseButton(), nullptr);
  EXPECT_EQ(dialog.CloseButton()->text(), "Close");
  EXPECT_EQ(testutil::ButtonWithText(&dialog, "Cancel"), nullptr);
}

TEST_F(SystemIntegrationDialogs, StateShowsMarkUpCharactersOfPathAndExtensionAsText) {
  // The path contains "<", "&" and a literal "&amp;", which the label must display as written.
  testutil::WriteFile(home_->DataHome() + "/applications/other.desktop",
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=\"/opt/a<b&amp;c/run\" %F\n"
                      "MimeType=text/plain;\n");
  testutil::WriteFile(MimeAppsList(), "[Default Applications]\ntext/plain=other.desktop\n");
  // The program is read back from the quoted Exec value exactly, with the literal "&amp;"
  // unchanged.
  ASSERT_EQ(GetFileAssociationProgram("txt"), "/opt/a<b&amp;c/run");
  TKeyValueArrayObj pairs;
  pairs.Add("txt", "Text Files");
  pairs.Add("x<y&z", "Odd");
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  const auto &rows = dialog.Records();
  ASSERT_EQ(rows.size(), 2u);
  // What the label shows, read back from its rich text.
  const auto shown = [](const QLabel *label) {
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText().toStdString();
  };
  EXPECT_NE(shown(rows[0].StateLabel).find("/opt/a<b&amp;c/run"), std::string::npos) << shown(rows[0].StateLabel);
  // The extension appears upper-cased, with its markup characters kept as text.
  EXPECT_NE(shown(rows[1].StateLabel).find("X<Y&Z"), std::string::npos) << shown(rows[1].StateLabel);
}

TEST_F(SystemIntegrationDialogs, AssociateAndRemoveSwapTheButtons) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  TKeyValueArrayObj pairs;
  pairs.Add("oxs", "Settings");
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  const auto &row = dialog.Records()[0];
  // An extension that no program holds is associated without asking a question first.
  row.AssociateButton->click();
  EXPECT_TRUE(fake.Questions.empty());
  EXPECT_EQ(GetFileAssociationProgram("oxs"), program_);
  EXPECT_FALSE(row.AssociateButton->isVisibleTo(&dialog));
  EXPECT_TRUE(row.RemoveButton->isVisibleTo(&dialog));
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Caption, "Information");
  EXPECT_EQ(fake.Messages[0].Text, "The file extension OXS has been associated with this program successfully.");
  // The type name is the program name and the description.
  EXPECT_NE(testutil::ReadBytes(home_->DataHome() + "/mime/packages/ombrix-oxs.xml").find("Ombrix Settings"),
            std::string::npos);

  // Removing the association restores the no-program value and swaps the buttons back.
  row.RemoveButton->click();
  EXPECT_EQ(GetFileAssociationProgram("oxs"), kNul);
  EXPECT_TRUE(row.AssociateButton->isVisibleTo(&dialog));
  EXPECT_FALSE(row.RemoveButton->isVisibleTo(&dialog));
  EXPECT_TRUE(row.StateLabel->text().contains(">Not associated<"));
  ASSERT_EQ(fake.Messages.size(), 2u);
  EXPECT_EQ(fake.Messages[1].Text, "The association has been deleted successfully.");
}

TEST_F(SystemIntegrationDialogs, TakingOverAnotherProgramAsksFirst) {
  TAnsweringProvider fake;
  TScopedDialogProvider scope(fake);
  InstallOtherTextEditor();
  const std::string before = testutil::ReadBytes(MimeAppsList());
  TKeyValueArrayObj pairs;
  pairs.Add("txt", "Text Files");
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  // The dialog is shown so the label heights come from a real layout.
  dialog.show();
  const auto &row = dialog.Records()[0];
  // The height of the three-line state that names the other program, used as the reference below.
  const int otherHeight = row.StateLabel->height();

  // A No answer leaves mimeapps.list byte-for-byte unchanged and shows no message.
  fake.Answer = mrNo;
  row.AssociateButton->click();
  ASSERT_EQ(fake.Questions.size(), 1u);
  EXPECT_EQ(fake.Questions[0].Caption, "Warning");
  EXPECT_EQ(fake.Questions[0].Text,
            "TXT-files are currently associated with the following program:\r\n\r\n" +
                testutil::InMessage("/opt/other app/run") +
                "\r\n\r\nDo you want to delete this association in order to associate TXT-files with this "
                "program instead?");
  EXPECT_EQ(testutil::ReadBytes(MimeAppsList()), before);
  EXPECT_TRUE(fake.Messages.empty());
  EXPECT_TRUE(row.AssociateButton->isVisibleTo(&dialog));

  // A Yes answer replaces the other program's association with ours.
  fake.Answer = mrYes;
  row.AssociateButton->click();
  EXPECT_EQ(GetFileAssociationProgram("txt"), program_);
  EXPECT_TRUE(row.RemoveButton->isVisibleTo(&dialog));
  ASSERT_EQ(fake.Messages.size(), 1u);
  EXPECT_EQ(fake.Messages[0].Text, "The file extension TXT has been associated with this program successfully.");

  EXPECT_LT(row.StateLabel->height(), otherHeight); // two lines instead of three

  // Removing our association brings back the earlier default, with mimeapps.list byte-identical to
  // before the takeover.
  row.RemoveButton->click();
  EXPECT_EQ(testutil::ReadBytes(MimeAppsList()), before);
  EXPECT_TRUE(row.StateLabel->text().contains("Associated with another program"));
  // The form grows back, so the third line is not cut off.
  EXPECT_EQ(row.StateLabel->height(), otherHeight);
}

TEST_F(SystemIntegrationDialogs, CloseReturnsOneAndAnEmptyListShowsNothing) {
  TKeyValueArrayObj pairs;
  pairs.Add("oxs", "Settings");
  {
    TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
    testutil::AnswerNextModal([](QWidget *modal) { testutil::ClickButton(modal, "Close"); });
    // Clicking Close ends exec with 1.
    EXPECT_EQ(dialog.exec(), 1);
    SettleAnswer();
  }
  testutil::AnswerNextModal([](QWidget *modal) { testutil::ClickButton(modal, "Close"); });
  ShowSystemIntegrationFileAssociationsDialog("Ombrix", program_, pairs);
  SettleAnswer();

  // An empty list builds no rows. Because Close sits in the last row, there is no Close button
  // either.
  TSystemIntegrationFileAssociationsDialog empty("Ombrix", program_, TKeyValueArrayObj());
  EXPECT_EQ(empty.CloseButton(), nullptr);
  empty.show();
  QApplication::processEvents();
  EXPECT_TRUE(empty.Records().empty());
}

// ---- screenshots -----------------------------------------------------------------

TEST_F(SystemIntegrationDialogs, AutostartDialogScreenshot) {
  // A tray entry exists, so the tray option is checked in the screenshot.
  ASSERT_TRUE(SetAutostartValue("Ombrix", program_, "-tray", false, false));
  TSystemIntegrationAutostartDialog dialog("Ombrix", program_, siOfferOff | siOfferNormal | siOfferTray,
                                           siMethodValue);
  testutil::SaveScreenshot(dialog, "system_integration_autostart");
  // The autostart dialog is at least 450 pixels wide.
  EXPECT_GE(dialog.width(), 450);
  for (const char *panel : {"optionsPanel", "scopePanel", "buttonPanel"}) {
    QWidget *w = dialog.findChild<QWidget *>(panel);
    ASSERT_NE(w, nullptr);
    EXPECT_LE(w->geometry().bottom(), dialog.height()) << panel; // every panel fully visible
  }
}

TEST_F(SystemIntegrationDialogs, FileAssociationsDialogScreenshot) {
  OMBRIX_REQUIRE_TOOL("update-mime-database");
  TKeyValueArrayObj pairs;
  ASSERT_NO_FATAL_FAILURE(NoneOtherAndOurs(pairs));
  TSystemIntegrationFileAssociationsDialog dialog("Ombrix", program_, pairs);
  testutil::SaveScreenshot(dialog, "system_integration_file_associations");
  // The minimum width: no row of these three needs more.
  EXPECT_EQ(dialog.width(), 400);
  for (const auto &row : dialog.Records())
    EXPECT_LE(row.StateLabel->mapTo(&dialog, QPoint(row.StateLabel->sizeHint().width(), 0)).x(), 400);
  // Close has the focus, or nothing has focus at all when running offscreen.
  EXPECT_TRUE(dialog.CloseButton()->hasFocus() || QApplication::focusWidget() == nullptr);
  const QRect close = dialog.CloseButton()->geometry();
  EXPECT_GT(close.left(), dialog.Records()[2].RemoveButton->geometry().right()); // Close at the right
}
