// The test host's fonts, for Reset() and the document text.
#ifndef QV_TESTHOST_TEXTS_INTERNAL_H
#define QV_TESTHOST_TEXTS_INTERNAL_H

#include "testhost/records.h"

#include <cstdint>
#include <map>
#include <string>

namespace testhost {
void ResetTexts();
void ResetAutoNames();
// The whole font table, for the document text, which reads and writes it as the host's.
const std::map<int16_t, std::u16string>& FontTable();
void SetFontTable(const std::map<int16_t, std::u16string>& fonts);
// A raw text's record as PutRawText stores it.
RecordBytes RawTextBytes(const std::u16string& text, bool utf16);
}

#endif
