#include "texts/SprFailureTexts.h"

#include "base/OBLFileReplace.h"
#include "base/OBLThreadLimit.h"
#include "base/OBLUnicodeShown.h"
#include "texts/SprResGlobal.h"
#include "texts/SprTextIds.h"

#include <cstring>

namespace ombrix {

std::string TextWith(int32_t id, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  const std::string &text = TextTable[id];
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto &[mark, value] : values)
      if (!mark.empty() && text.compare(i, mark.size(), mark) == 0) {
        out += value;
        i += mark.size();
        replaced = true;
        break;
      }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::string PathInReason(std::string_view path) { return UTF8ShownInMessage(path); }

std::string SizeInReason(int64_t width, int64_t height) {
  return UTF8IsolatedLeftToRight(std::to_string(width) + " x " + std::to_string(height));
}

std::string SystemErrorText(int error) { return std::strerror(error); }

std::string ProcessLimitText(uint64_t processLimit) {
  return TextWith(txTheProcessesOfThisUserAre, {{"<N>", std::to_string(processLimit)}});
}

std::string ThreadRefusalCause(uint64_t processLimit) {
  return processLimit > 0 ? ProcessLimitText(processLimit) : TextTable[txTheSystemRefusesNewThreads];
}

std::string ThreadRefusalCause() { return ThreadRefusalCause(UserProcessLimit()); }

std::string ThreadRefusedText(std::string_view command, bool waits) {
  return TextWith(waits ? txThisWaitsForANewThread : txThisCouldNotBeDoneSince,
                  {{"<C>", ThreadRefusalCause()}, {"<X>", command}});
}

std::string FileWriteFailureText(const TFileWriteFailure &failure) {
  using TKind = TFileWriteFailure::TKind;
  const std::string reason = failure.Error != 0 ? SystemErrorText(failure.Error) : std::string();
  const std::string path = PathInReason(failure.Path);
  const auto with = [&](int32_t id) { return TextWith(id, {{"<F>", path}, {"<E>", reason}}); };
  switch (failure.Kind) {
  case TKind::None:
  case TKind::Canceled: return {};
  case TKind::NoName: return TextTable[txNoFileNameWasGiven];
  case TKind::LinkNotFollowed: return with(txCannotFollowTheLinkFE);
  case TKind::LinkOfAnotherUser: return with(txTheLinkFBelongsToAnother);
  case TKind::Folder: return with(txAFolderOfThatNameExists);
  case TKind::NotRegularFile: return with(txThisIsNotARegularFile);
  case TKind::ReadOnly: return with(txTheFileIsReadOnlyF);
  case TKind::FolderClosed: return with(txCannotCreateTheNewFileFor);
  case TKind::CannotCreate: return with(txCannotCreateAFileInThe);
  case TKind::CannotCreateFolder: return with(txCannotCreateTheFolderFE);
  case TKind::CannotWrite: return with(txCannotWriteFE);
  case TKind::CannotReplace: return with(txCannotReplaceFE);
  }
  return {};
}

void SetFailureText(std::string *error, const TFileWriteFailure &failure) {
  if (error && failure.Kind != TFileWriteFailure::TKind::None) *error = FileWriteFailureText(failure);
}

} // namespace ombrix
