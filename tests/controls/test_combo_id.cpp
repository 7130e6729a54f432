// The id combo boxes: selection by id without events, the user's picks with
// events, deletion, the accent-blind sort and the custom values of the box
// with an edit.
#include "combo_test_util.h"
#include "controls/SprComboBoxesID.h"

#include <gtest/gtest.h>

using namespace ombrix;
using namespace combotest;

namespace {

// Both handlers write into the shared EventLog and record the order they ran in, so tests can
// check which events fired and in what sequence.
void Watch(TIDComboBox &box, EventLog &log) {
  box.OnSelectionChange = [&log](QWidget *, const std::string &strId, int32_t intId) {
    ++log.selectionChanges;
    log.strId = strId;
    log.intId = intId;
    log.order.push_back("selection");
  };
  box.OnChange = [&log](QWidget *) {
    ++log.changes;
    log.order.push_back("change");
  };
}

} // namespace

TEST(IDComboBox, NewBoxHasNoSelectionAndIsEditable) {
  TIDComboBox box;
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.SelectedStrId(), "");
  EXPECT_EQ(box.Count(), 0);
  // With no items there is nothing to select, so SelectFirstItem returns -1.
  EXPECT_EQ(box.SelectFirstItem(), -1);
  EXPECT_TRUE(box.AllowEditing());
  EXPECT_EQ(box.maxVisibleItems(), 16);
  box.SetAllowEditing(false);
  EXPECT_FALSE(box.AllowEditing());
}

TEST(IDComboBox, SettersSelectByIdWithoutEvents) {
  TIDComboBox box;
  EventLog log;
  Watch(box, log);
  // AddItem returns the new entry's index.
  EXPECT_EQ(box.AddItem("A", "a", 1), 0);
  EXPECT_EQ(box.AddItem("B", "b", 2), 1);
  EXPECT_EQ(box.currentIndex(), -1) << "adding selects nothing";
  box.SetSelectedStrId("b");
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.SelectedIntId(), 2);
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.SelectedStrId(), "a");
  // Ids that match nothing, such as "B" or 7, leave the earlier selection and both ids unchanged.
  box.SetSelectedStrId("B"); // ids are case-sensitive
  box.SetSelectedIntId(7);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.SelectedStrId(), "a");
  EXPECT_EQ(box.SelectedIntId(), 1);
  EXPECT_EQ(log.selectionChanges + log.changes, 0);
}

TEST(IDComboBox, UnchangedIdDoesNotMoveTheShownSelection) {
  TIDComboBox box;
  box.AddItem("A", "a", 1);
  box.AddItem("B", "b", 2);
  // Lookup by IntId stops at the first match, so setting 1 selects index 0, never the "A2" entry.
  box.AddItem("A2", "a2", 1); // shares the IntId: the first one wins
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.currentIndex(), 0);
  box.setCurrentIndex(1); // shown elsewhere, ids untouched
  // Once the shown index was moved by hand, setting the id already held does not move it back, and
  // SelectFirstItem also returns 1 and leaves the index there.
  box.SetSelectedIntId(1);
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.SelectFirstItem(), 1);
  EXPECT_EQ(box.currentIndex(), 1);
}

TEST(IDComboBox, UserPickFiresSelectionChangeThenChange) {
  TIDComboBox box;
  EventLog log;
  Watch(box, log);
  box.AddItem("A", "a", 1);
  box.AddItem("B", "b", 2);
  PickEntry(box, 1);
  EXPECT_EQ(log.order, (std::vector<std::string>{"selection", "change"}));
  EXPECT_EQ(log.strId, "b");
  EXPECT_EQ(log.intId, 2);
  EXPECT_EQ(box.SelectedStrId(), "b");
  EXPECT_EQ(box.SelectedIntId(), 2);
}

TEST(IDComboBox, TypingFiresOnlyForTextOfAnEntry) {
  TIDComboBox box;
  EventLog log;
  Watch(box, log);
  box.AddItem("Apple", "apple", 1);
  box.AddItem("Pear", "pear", 2);
  // "Pea" is no entry's caption, so nothing fires and no id is set; the "r" completes "Pear",
  // which selects that entry and fires each event once.
  TypeInto(box.lineEdit(), "Pea");
  EXPECT_EQ(log.changes, 0);
  EXPECT_EQ(box.SelectedIntId(), -1);
  TypeInto(box.lineEdit(), "r");
  EXPECT_EQ(log.changes, 1);
  EXPECT_EQ(log.selectionChanges, 1);
  EXPECT_EQ(box.SelectedStrId(), "pear");
  EXPECT_EQ(box.Count(), 2) << "typed text never becomes an entry";
}

TEST(IDComboBox, ItemsByTextIdKeepAnEmptyCaptionForTheirOwner) {
  TIDComboBox box;
  // An item added by text id keeps 414 and an empty caption in its record; its shown text is set
  // apart from the record.
  EXPECT_EQ(box.AddItemSpr(414, "comma", 11), 0);
  EXPECT_EQ(box.GetTextIdOfIndex(0), 414);
  EXPECT_EQ(box.GetCaptionOfIndex(0), "");
  EXPECT_EQ(box.itemText(0), "");
  // Indexes out of range give -1 for the text id and "" for the caption.
  EXPECT_EQ(box.GetTextIdOfIndex(1), -1);
  EXPECT_EQ(box.GetTextIdOfIndex(-1), -1);
  EXPECT_EQ(box.GetCaptionOfIndex(5), "");
  box.AddItem("Literal", "lit", 12);
  EXPECT_EQ(box.GetTextIdOfIndex(1), -1);
  EXPECT_EQ(box.GetCaptionOfIndex(1), "Literal");
  box.SetDisplayedText(0, "Comma");
  EXPECT_EQ(box.GetDisplayedText(0), "Comma");
  EXPECT_EQ(box.GetCaptionOfIndex(0), "") << "the record keeps no caption";
}

TEST(IDComboBox, DeletionReselectsAndReports) {
  TIDComboBox box;
  EventLog log;
  Watch(box, log);
  box.AddItem("A", "a", 1);
  box.AddItem("B", "b", 2);
  box.AddItem("C", "c", 3);
  box.SetSelectedIntId(3);
  // Removing the selected last entry selects the entry before it (index 1, id 2) and reports it
  // through both events in order.
  EXPECT_TRUE(box.DeleteItemAt(2));
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.SelectedIntId(), 2);
  EXPECT_EQ(log.order, (std::vector<std::string>{"selection", "change"}));
  EXPECT_FALSE(box.DeleteItemAt(2));
  EXPECT_FALSE(box.DeleteItemAt(-1));
  EXPECT_FALSE(box.DeleteItem("x", 9));
  // DeleteItem needs both ids of an entry to match.
  EXPECT_FALSE(box.DeleteItem("a", 2)) << "both ids must match";

  // Deleting the only item leaves nothing selected, fires nothing, keeps the ids.
  TIDComboBox single;
  EventLog singleLog;
  Watch(single, singleLog);
  single.AddItem("A", "a", 1);
  single.SetSelectedIntId(1);
  EXPECT_TRUE(single.DeleteItem("a", 1));
  EXPECT_EQ(single.Count(), 0);
  EXPECT_EQ(single.currentIndex(), -1);
  EXPECT_EQ(singleLog.changes, 0);
  // With the list empty there is nothing to select, so the ids stay those of the deleted entry.
  EXPECT_EQ(single.SelectedIntId(), 1);
  EXPECT_EQ(single.SelectedStrId(), "a");
}

TEST(IDComboBox, DeleteItemRemovesEveryMatch) {
  TIDComboBox box;
  box.AddItem("A", "a", 1);
  box.AddItem("B", "b", 2);
  box.AddItem("A again", "a", 1);
  // Both entries with "a" and 1 are removed, not only the first.
  EXPECT_TRUE(box.DeleteItem("a", 1));
  ASSERT_EQ(box.Count(), 1);
  EXPECT_EQ(box.itemText(0), "B");
  EXPECT_EQ(box.Items()[0].StrId, "b");
}

TEST(IDComboBox, ClearResetsIdsSilently) {
  TIDComboBox box;
  EventLog log;
  Watch(box, log);
  box.AddItem("A", "a", 1);
  box.SetSelectedIntId(1);
  // Clear empties both the record list (Count) and the widget list (count) and resets the ids to
  // -1 and "", raising no event.
  box.Clear();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.SelectedStrId(), "");
  EXPECT_EQ(log.changes, 0);
}

// Sorting: upper case, accents folded, bytewise; the selection follows its item.
TEST(IDComboBox, SortIsAccentBlindAndKeepsTheSelection) {
  struct Case {
    std::vector<std::string> captions;
    std::vector<std::string> sorted;
  };
  // Keys are upper case with accents folded: "éclair" becomes "ECLAIR", which sorts between
  // "EAGLE" and "ZEBRA"; "Øre" and "Ørsted" fold to "ORE" and "ORSTED" and so come before "OSLO".
  const Case cases[] = {
      {{"Zebra", "éclair", "Apple", "Eagle"}, {"Apple", "Eagle", "éclair", "Zebra"}},
      // Equal keys come out in the partition's own order, worked out by hand.
      {{"b", "A", "Ä", "a"}, {"Ä", "a", "A", "b"}},
      {{"Øre", "Oslo", "Ørsted"}, {"Øre", "Ørsted", "Oslo"}},
      {{"x"}, {"x"}},
  };
  for (const auto &c : cases) {
    TIDComboBox box;
    EventLog log;
    Watch(box, log);
    for (size_t i = 0; i < c.captions.size(); ++i) box.AddItem(c.captions[i], "id" + std::to_string(i), int32_t(i));
    // Item 0 is selected before sorting so each case can check that the selection moves with its
    // item and raises no change.
    box.SetSelectedIntId(0);
    box.SetSorted(true);
    EXPECT_EQ(Entries(box), c.sorted) << c.captions[0];
    EXPECT_TRUE(box.Sorted());
    ASSERT_GE(box.currentIndex(), 0);
    EXPECT_EQ(box.Items()[size_t(box.currentIndex())].IntId, 0) << "selection follows its item";
    EXPECT_EQ(box.itemText(box.currentIndex()).toStdString(), c.captions[0]);
    EXPECT_EQ(log.changes, 0);
    if (box.count() > 1) {
      for (int i = 0; i < box.count(); ++i) EXPECT_EQ(box.Items()[size_t(i)].SortKey, box.itemText(i).toStdString());
    }
  }
  EXPECT_EQ(IDComboBoxSortKey("éclair"), "ECLAIR");
}

TEST(IDComboBox, SortedSortsAtEveryWriteOfTrueOnly) {
  TIDComboBox box;
  box.AddItem("b", "b", 2);
  box.AddItem("a", "a", 1);
  // Each write of true sorts again, even when already true, so the "0" added later is sorted in;
  // writing false leaves the order alone and "-" stays last.
  box.SetSorted(true);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"a", "b"}));
  box.AddItem("0", "0", 0);
  box.SetSorted(true); // again, though already sorted
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"0", "a", "b"}));
  box.AddItem("-", "-", 9);
  box.SetSorted(false);
  EXPECT_EQ(Entries(box), (std::vector<std::string>{"0", "a", "b", "-"}));
  EXPECT_FALSE(box.Sorted());
}

TEST(IDComboBox, TextIdItemsSortByTheirShownCaption) {
  TIDComboBox box;
  box.AddItemSpr(1, "one", 1);
  box.AddItemSpr(2, "two", 2);
  // Displayed texts are set in reverse, so the sort must use them: "Eins" comes first, bringing
  // "two" with text id 2 to index 0.
  box.SetDisplayedText(0, "Zwei");
  box.SetDisplayedText(1, "Eins");
  box.SortItems();
  EXPECT_EQ(box.Items()[0].StrId, "two");
  EXPECT_EQ(box.GetTextIdOfIndex(0), 2);
}

// ------------------------------------------------------- TIDComboBoxWithEdit

namespace {

// One plain entry and one custom entry with the prefix "customstr-" that carries an edit; OnChange
// raises are counted.
struct WithEditFixture {
  TIDComboBoxWithEdit box;
  int changes = 0;
  WithEditFixture() {
    box.AddItem(",", ",", 1, false);
    box.AddItem("Custom:", "customstr-", 2, true);
    box.OnChange = [this](QWidget *) { ++changes; };
  }
};

} // namespace

TEST(IDComboBoxWithEdit, NewBoxLayout) {
  TIDComboBoxWithEdit box;
  // Default width 100 and spacing 5; the inner combo is not editable, the edit starts hidden and
  // the box itself takes no focus.
  EXPECT_EQ(box.width(), 100);
  EXPECT_EQ(box.ControlSpacing(), 5);
  EXPECT_EQ(box.SelectedIntId(), -1);
  EXPECT_EQ(box.ComboBox()->maxVisibleItems(), 16);
  EXPECT_FALSE(box.ComboBox()->isEditable());
  EXPECT_TRUE(box.Edit()->isHidden());
  EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
  box.SetControlSpacing(9);
  EXPECT_EQ(box.ControlSpacing(), 9);
}

TEST(IDComboBoxWithEdit, CustomValueBySelectedStrId) {
  WithEditFixture f;
  f.box.SetSelectedStrId("customstr-;");
  EXPECT_EQ(f.box.ComboBox()->currentIndex(), 1);
  EXPECT_FALSE(f.box.Edit()->isHidden());
  EXPECT_EQ(f.box.Edit()->text(), ";");
  EXPECT_EQ(f.box.SelectedIntId(), 2);
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-;");
  EXPECT_EQ(f.box.Items()[1].EditValue, "") << "only typing changes the remembered value";
  EXPECT_EQ(f.changes, 0);

  // Away and back: the remembered (empty) value returns.
  PickEntry(*f.box.ComboBox(), 0);
  EXPECT_TRUE(f.box.Edit()->isHidden());
  EXPECT_EQ(f.box.SelectedStrId(), ",");
  PickEntry(*f.box.ComboBox(), 1);
  EXPECT_EQ(f.box.Edit()->text(), "");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-");
  EXPECT_EQ(f.changes, 2);
}

TEST(IDComboBoxWithEdit, TypingSetsTheValueAndIsRemembered) {
  WithEditFixture f;
  PickEntry(*f.box.ComboBox(), 1);
  // The typed "|" is remembered, so leaving the entry and picking it again shows it; the pick and
  // the typed character count as two changes.
  TypeInto(f.box.Edit(), "|");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-|");
  EXPECT_EQ(f.changes, 2);
  PickEntry(*f.box.ComboBox(), 0);
  PickEntry(*f.box.ComboBox(), 1);
  EXPECT_EQ(f.box.Edit()->text(), "|");
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-|");
}

TEST(IDComboBoxWithEdit, PrefixMatchIsCaseSensitiveRemovalIsNot) {
  WithEditFixture f;
  // The prefix must match in case, so "CUSTOMSTR-x" matches nothing.
  f.box.SetSelectedStrId("CUSTOMSTR-x");
  EXPECT_EQ(f.box.SelectedIntId(), -1);
  EXPECT_EQ(f.box.ComboBox()->currentIndex(), -1);
  EXPECT_EQ(f.box.IndexOfStrId("customstr-"), 1);
  EXPECT_EQ(f.box.IndexOfStrId(",x"), -1) << "plain items match whole";
  // IndexOfIds needs both the prefix and the int id to match.
  EXPECT_EQ(f.box.IndexOfIds("customstr-abc", 2), 1);
  EXPECT_EQ(f.box.IndexOfIds("customstr-abc", 1), -1);

  // An item whose prefix holds capitals: the edit loses the prefix in any case.
  TIDComboBoxWithEdit box;
  box.AddItem("Rule:", "Rule-", 5, true);
  // Only the leading "Rule-" is removed, leaving "rule-x" in the edit.
  box.SetSelectedStrId("Rule-rule-x");
  EXPECT_EQ(box.Edit()->text(), "rule-x");
}

TEST(IDComboBoxWithEdit, SelectedIntIdLeavesTheEditAlone) {
  WithEditFixture f;
  f.box.SetSelectedStrId("customstr-;");
  // Selecting by int id changes only the index: the edit stays visible with ";", although the str
  // id is now ",".
  f.box.SetSelectedIntId(1);
  EXPECT_EQ(f.box.ComboBox()->currentIndex(), 0);
  EXPECT_FALSE(f.box.Edit()->isHidden());
  EXPECT_EQ(f.box.Edit()->text(), ";");
  EXPECT_EQ(f.box.SelectedStrId(), ",");
  // Returning by int id gives the bare prefix "customstr-", not the ";" shown before.
  f.box.SetSelectedIntId(2);
  EXPECT_EQ(f.box.SelectedStrId(), "customstr-");
}

TEST(IDComboBoxWithEdit, SortKeepsCustomSelection) {
  TIDComboBoxWithEdit box;
  box.AddItem("Zulu:", "z-", 3, true);
  box.AddItem("alpha", "a", 1, false);
  box.SetSelectedStrId("z-typed");
  // The sort puts "alpha" first and moves "Zulu:" to index 1; the selection and its typed text
  // move with it.
  box.SetSorted(true);
  EXPECT_EQ(Entries(*box.ComboBox()), (std::vector<std::string>{"alpha", "Zulu:"}));
  EXPECT_EQ(box.ComboBox()->currentIndex(), 1);
  EXPECT_EQ(box.SelectedStrId(), "z-typed");
}

TEST(IDComboBoxWithEdit, HeightFollowsTheEdit) {
  WithEditFixture f;
  const int closed = f.box.height();
  // Showing the edit makes the box taller than its closed height plus the spacing of 5; a plain
  // entry restores the closed height.
  f.box.SetSelectedStrId("customstr-x");
  EXPECT_GT(f.box.height(), closed + 5);
  f.box.SetSelectedStrId(",");
  EXPECT_EQ(f.box.height(), closed);
}
