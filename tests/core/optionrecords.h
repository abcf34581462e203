// Option records ('ot' and two characters, key item -2 and incident) for the preference tests.
#ifndef QV_TESTS_OPTIONRECORDS_H
#define QV_TESTS_OPTIONRECORDS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fcbytes.h"
#include "testhost/records.h"

namespace optionrecords {

constexpr int64_t kItem = 0xFFFE;

inline uint32_t OptionTag(const char* two) {
  return testhost::Tag("ot\0\0") | static_cast<uint8_t>(two[0]) << 8 | static_cast<uint8_t>(two[1]);
}

inline void PutOption(const char* two, int64_t incident, const std::vector<uint16_t>& words, int64_t item = kItem) {
  testhost::RecordBytes bytes(12, 0);
  for (size_t i = 0; i < words.size(); ++i) SetRecordWord(bytes.data(), 2 * i, words[i]);
  ASSERT_TRUE(testhost::PutRecord(OptionTag(two), {item, incident}, bytes));
}

// 0xDEAD when the host has no such record.
inline uint16_t OptionWord(const char* two, int64_t incident, int word, int64_t item = kItem) {
  const auto bytes = testhost::GetRecord(OptionTag(two), {item, incident});
  return bytes ? GetRecordWord(bytes->data(), 2 * word) : 0xDEAD;
}

}  // namespace optionrecords

#endif
