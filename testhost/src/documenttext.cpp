// Formatting and number reading that several line families of the document text share.
#include "documenttext.h"

namespace testhost::documenttext {

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string FormatTag(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(tag >> shift);
    if (!std::isalnum(static_cast<unsigned char>(c))) return Hex(tag);
    text += c;
  }
  return text;
}

// Words in which a record differs from the one its line makes, as +offset=value. Past the
// base's end its words read 0: an empty base gives every word that is not 0.
std::string DiffExtras(const RecordBytes& bytes, const RecordBytes& base) {
  std::string text;
  for (size_t offset = 0; offset + 1 < bytes.size(); offset += 2) {
    const uint16_t word = GetRecordWord(bytes.data(), offset);
    if (word != WordAt(base, offset)) text += " +" + std::to_string(offset) + "=" + Hex(word);
  }
  return text;
}

// The record as the current document holds it, where its tag lives for the part in view.
std::optional<RecordBytes> Held(const RecordId& id) { return GetRecord(id.tag, id.key); }

// True when the document holds exactly these records.
bool Holds(const RecordSet& records) {
  for (const auto& [id, bytes] : records) {
    if (Held(id) != bytes) return false;
  }
  return true;
}

// A whole token as a number: decimal, or hexadecimal after 0x, with an optional sign.
bool ParseInt(const std::string& text, int64_t* value) {
  size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
  const bool hex = text.compare(at, 2, "0x") == 0;
  if (hex) at += 2;
  if (at >= text.size() || text.size() - at > 16) return false;
  for (size_t i = at; i < text.size(); ++i) {
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
              : std::isdigit(static_cast<unsigned char>(text[i])))) {
      return false;
    }
  }
  const uint64_t magnitude = std::strtoull(text.c_str() + at, nullptr, hex ? 16 : 10);
  if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
  *value = text[0] == '-' ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

}  // namespace testhost::documenttext
