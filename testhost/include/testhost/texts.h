// The test host's fonts and raw texts. docs/testhost.md gives the choices made.
#ifndef QV_TESTHOST_TEXTS_H
#define QV_TESTHOST_TEXTS_H

#include <cstdint>
#include <optional>
#include <string>

namespace testhost {

// The font table behind FX_FontNumToName, FX_FontNumToName_UTF16 and FX_FontNameToNum; empty
// after Reset().
void SetFont(int16_t id, const std::u16string& name);

// Raw texts are plain records of the current document under 'tx' + the text type, keyed by
// number: UTF-16 units and a zero unit, or (utf16 false, hosts below 0x11000000) the low byte
// of each unit and a zero byte.
bool PutRawText(uint32_t tag, uint16_t number, const std::u16string& text, bool utf16);
// The text up to its zero or the end of the record.
std::optional<std::u16string> GetRawText(uint32_t tag, uint16_t number, bool utf16);

// FX_AutoNumberedName_UTF16 answers 0 and writes nothing, as a host that gives no automatic
// names; Reset() gives them again.
void SetRefuseAutoNumberedNames(bool refuse);

}  // namespace testhost

#endif
