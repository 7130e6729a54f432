#pragma once
// The kinds of control a settings container record can be. The numbers are
// fixed: a record's kind picks its builder by position (KindBuilders), and
// declarations that have no operation of their own pass the kind directly.
#include <cstdint>

namespace ombrix {

enum TSettingsContainerControlKind : int32_t {
  sckPlainLabel = 0,         // word-wrapping label, as sckLabel
  sckLabel = 1,              // word-wrapping label (AddLabel)
  sckColumnLabel = 2,        // label with tab-separated columns
  sckHTMLPanel = 3,          // mark-up text panel
  sckCheckPanel = 4,         // check box heading a sub-panel
  sckCollapsiblePanel = 5,   // closed collapsible sub-panel
  sckEdit = 6,               // edit box, no caption (AddEdit)
  sckEditCaptioned = 7,      // edit box with caption above (AddCaptionedEdit)
  sckEditInRow = 8,          // caption and a narrow edit box on one line
  sckEditMultiLabel = 9,     // edit box with a three-part caption
  sckButton = 10,            // button; consecutive buttons share a row
  sckMemo = 11,              // memo in an expandable panel
  sckMemoCaptioned = 12,     // as sckMemo with caption above
  sckCheckBox = 13,          // AddCheckBox
  sckRadioButton = 14,       // radio button on its own
  sckRadioGroup = 15,        // no control: holds its members' value (AddRadioGroup)
  sckRadioGroupButton = 16,  // member of a radio group (AddRadioButton)
  sckComboBox = 17,          // id combo box, no caption
  sckComboBoxCaptioned = 18, // id combo box with caption (AddComboBox)
  sckFreeComboBox = 19,      // combo box with free text (AddAdvancedComboBox)
  sckNumberComboBox = 20,    // AddNumberComboBox
  sckNumberComboBoxCaptioned = 21,
  sckFileFormatComboBox = 22,
  sckFileFormatComboBoxCaptioned = 23,
  sckAlignmentComboBox = 24, // AddAlignmentComboBox
  sckSizeTypeComboBox = 25,  // AddSizeTypeComboBox
  sckCodePageComboBox = 26,
  sckLineBreakComboBox = 27,
  sckFreeLineBreakComboBox = 28,
  sckCSVParamComboBox = 29,
  sckDateTimeEdit = 30,
  sckDateTimeEditCaptioned = 31,
  sckFolderEdit = 32, // edit box with folder button
  sckListView = 33,   // list view with defined columns
  sckNothing = 34,
  sckListButtons = 35,  // four buttons for the list view before it
  sckItemList = 36,     // entries in an order the user changes
  sckTabOrderList = 37, // as sckItemList, its entries stand for tabs
  sckListEntry = 38,    // entry of an item list: no control of its own
  sckActionList = 39,   // dormant: no declaration here makes one
};

constexpr int32_t kSettingsContainerControlKindCount = 40;

} // namespace ombrix
