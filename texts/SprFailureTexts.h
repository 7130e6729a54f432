#pragma once
// The user's words for why an output or a start failed. The base library
// tells what failed (TFileWriteFailure); these put it in the words of the
// language loaded. Only the system's own reason for an error number stays as the
// system words it. Main thread only, as the text table.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace ombrix {

struct TFileWriteFailure; // base/OBLFileReplace.h

// The text of id with each placeholder ("<F>") replaced by its value, in one
// pass: a value that holds a placeholder's form (a file named "<E>") stays.
std::string TextWith(int32_t id, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// A path as a reason names it: shown as the list shows names and isolated in
// its own direction (UTF8ShownInMessage), so that it reads from its root on
// also in a right-to-left sentence. Reasons are only ever shown in messages.
std::string PathInReason(std::string_view path);
// A picture's size "W x H" as a reason names it: left to right in any
// sentence, so that its two numbers keep their order.
std::string SizeInReason(int64_t width, int64_t height);

// The system's words for an error number.
std::string SystemErrorText(int error);

// "the processes of this user are limited to <N> (ulimit -u)".
std::string ProcessLimitText(uint64_t processLimit);
// Why the system refuses a new thread while there is room for its stack:
// the limit of the user's processes (0: none holds, and the system refuses
// them all the same). Without a limit, UserProcessLimit's.
std::string ThreadRefusalCause(uint64_t processLimit);
std::string ThreadRefusalCause();
// That command could not be done for that cause, or (waits) waits for a
// thread and goes on once it has one.
std::string ThreadRefusedText(std::string_view command, bool waits);

// Why a file could not be written; empty for no failure and for a cancelled
// one, which needs no message. The path in it is a PathInReason.
std::string FileWriteFailureText(const TFileWriteFailure &failure);
// Puts that text into error where the base library told a failure; without
// one (a writer that stopped or failed for a reason of its own) error stays.
void SetFailureText(std::string *error, const TFileWriteFailure &failure);

} // namespace ombrix
