#include "base/OBLUnicode.h"
#include "fuzz_check.h"
#include "readers/OBLCharacterReferences.h"

#include <cstdint>
#include <string>

// Decoding works in the value's own room: it never grows the text, never
// writes a NUL that was not there, and keeps valid UTF-8 valid.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  const bool valid = ombrix::IsValidUTF8(text);
  const bool nul = text.find('\0') != std::string::npos;
  for (auto names : {ombrix::TReferenceNames::xml, ombrix::TReferenceNames::html})
    for (auto decode : {&ombrix::DecodeCharacterReferences, &ombrix::DecodeElementText}) {
      const std::string out = decode(text, names);
      Check(out.size() <= text.size());
      Check(nul || out.find('\0') == std::string::npos);
      Check(!valid || ombrix::IsValidUTF8(out));
    }
  return 0;
}
