// Decimal integers in 8-bit text as the host's files write them.
#ifndef QV_DECIMALTEXT_H
#define QV_DECIMALTEXT_H

#include <cstdint>

// Leading blanks and a sign are accepted and reading stops at the first other character;
// text without digits (or null) reads as 0. Values beyond 32 bits saturate.
inline int32_t ReadDecimal(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\v' || *text == '\f' || *text == '\r') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > INT64_C(2147483648)) value = INT64_C(2147483648);
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

#endif
