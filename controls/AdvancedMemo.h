#pragma once
// A plain multi-line edit that reports caret and first-visible-line changes,
// lets a hook replace or refuse what is copied or cut, and changes its font
// size with Ctrl + mouse wheel (without scrolling while Ctrl is held).
#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ombrix {

class TAdvancedMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TAdvancedMemo(QWidget *parent = nullptr);

  // 0-based line and column (in characters) of the caret.
  std::function<void(TAdvancedMemo *sender, int32_t line, int32_t pos)> OnCaretChange;
  std::function<void(TAdvancedMemo *sender, int32_t firstVisibleLine)> OnFirstVisibleLineChange;
  // Called before every copy and cut with canCopy true and an empty text.
  // Clearing canCopy refuses the copy or cut; a non-empty text goes to the
  // clipboard in place of the selection (a cut still removes the selection).
  std::function<void(TAdvancedMemo *sender, std::string &clipboardText, bool &canCopy)> OnCopyToClipboard;
  // A copy or cut that memory could not hold: the clipboard and the text are
  // as they were.
  std::function<void(TAdvancedMemo *sender)> OnCopyMemoryRanOut;
  std::function<void(TAdvancedMemo *sender, int32_t newFontSize)> OnZoom;

  bool DoFirstVisibleLineChangeNotificationOnKeyUp = true;
  bool DoFirstVisibleLineChangeNotificationOnMouseDown = true;
  bool AllowFontSizeChangeWithMouseWheel = true;
  // The text's isolation marks (U+2066 to U+2069) were put there for the
  // painting only: a copy, cut or drag leaves them out.
  bool IsolationMarksPaintedOnly = false;

  // The direction every line runs in. Qt::LayoutDirectionAuto (the default)
  // takes each line's first strong letter, isolated or not; another value
  // holds for every line in either layout direction.
  void SetLinesDirection(Qt::LayoutDirection direction);

  // The lines joined by CR LF.
  std::string Text() const;
  // Accepts CR LF, LF and CR line breaks.
  void SetText(std::string_view text);

  // Report only when a handler is set; the first-visible-line one only when
  // the line differs from the one reported last (none after construction).
  void NotifyCaretChange();
  void NotifyFirstVisibleLineChange();

  // Copy and cut through OnCopyToClipboard, as the keys and the context menu
  // do; the text goes to the clipboard as PutTextOnClipboard puts it.
  void CopyToClipboard();
  void CutToClipboard();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  QMimeData *createMimeDataFromSelection() const override;
  void changeEvent(QEvent *event) override;

private:
  // False when the hook refuses; otherwise the replacement text (maybe empty).
  bool AskCopyHook(std::string &replacement);
  // The replacement, or the selection where it is empty, on the clipboard;
  // false where there is nothing to copy or memory cannot hold it.
  bool CopyOut(const std::string &replacement);
  // The selection as a copy takes it: lines end in LF.
  QString SelectedPlainText() const;

  void ApplyLinesDirection();

  int32_t lastFirstVisibleLine_ = -1;
  Qt::LayoutDirection linesDirection_ = Qt::LayoutDirectionAuto;
};

} // namespace ombrix
