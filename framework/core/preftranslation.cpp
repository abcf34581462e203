/*
 * Answers loads and saves of preference records by reading and writing the option records that
 * hold their values; an option record's tag is 'o','t' plus a two-character option tag, and its
 * key holds an item and an incident. Two kinds of description do the work. Field tables copy
 * single words or longs of option records to offsets of the preference record, each with a
 * transform. Record maps treat the preference record as whole option records laid end to end.
 * TranslatePrefsLoad and TranslatePrefsSave try a host-call field table first and a record map
 * second, and report whether they answered at all; GatherPrefs and ScatterPrefs walk a table one
 * option record at a time through ForEachOptionRecord.
 */
#include "preftranslation.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "fcbytes.h"
#include "hostbinding.h"

namespace {

// Tag("pfSS") is MakeEDataTag('p','f','S','S'), so the first character lands in the top byte.
constexpr uint32_t Tag(const char (&c)[5]) { return MakeEDataTag(c[0], c[1], c[2], c[3]); }
// Packs two characters into 16 bits with the first in the high byte, so "77" is 0x3737.
constexpr uint16_t OptionTag(const char (&c)[3]) {
  return static_cast<uint16_t>(static_cast<unsigned char>(c[0]) << 8 | static_cast<unsigned char>(c[1]));
}

// Every field starts with incident, item and first host version all 0; the At, Item and From calls
// in the tables set them. An item of 0 later stands for kOptionItem (see OptionKey).
constexpr PrefField MakeField(uint16_t destination, const char (&option)[3], uint16_t word, PrefTransform transform) {
  return {destination, OptionTag(option), word, transform, 0, 0, 0};
}
// Word copies a word as it is. Long joins a word and the word after it, the first as the high
// half. Inverted turns 0 into 1 and anything else into 0. LowByte keeps the low 8 bits.
// GatherField and ScatterField carry these out.
constexpr PrefField Word(uint16_t d, const char (&o)[3], uint16_t w) { return MakeField(d, o, w, PrefTransform::kWord); }
constexpr PrefField Long(uint16_t d, const char (&o)[3], uint16_t w) {
  return MakeField(d, o, w, PrefTransform::kLongHighFirst);
}
constexpr PrefField Inverted(uint16_t d, const char (&o)[3], uint16_t w) {
  return MakeField(d, o, w, PrefTransform::kInverted);
}
constexpr PrefField LowByte(uint16_t d, const char (&o)[3], uint16_t w) {
  return MakeField(d, o, w, PrefTransform::kLowByte);
}

// Each field reads: destination, option tag, word, then the incident (At), the item (Item) and
// the first host version (From) where they are not 0.

// Fields both sets have; a set that has fewer of them takes the first ones.
constexpr PrefField kEX[] = {
    Word(0, "77", 1).At(4), Word(2, "77", 2).At(4), Word(4, "77", 3).At(4), Word(6, "77", 4).At(4),
    Word(8, "77", 5).At(4), Word(10, "77", 0).At(5), Word(12, "77", 1).At(5), Word(14, "77", 2).At(5),
    Word(16, "77", 3).At(5), Word(18, "77", 4).At(5), Word(20, "77", 5).At(5), Word(22, "77", 0).At(6),
    Word(24, "77", 1).At(6), Word(26, "77", 2).At(6), Word(28, "77", 3).At(6), Word(30, "77", 4).At(6),
    Word(32, "77", 5).At(6), Word(34, "77", 0).At(7), Word(36, "77", 1).At(7), Word(38, "77", 2).At(7),
    Word(40, "77", 3).At(7), Word(42, "77", 0).At(8), Word(44, "77", 1).At(8), Word(46, "77", 4).At(7),
    Word(48, "77", 5).At(7),
};
// Eleven longs, each built from two consecutive words: Long(0, "65", 2) joins words 2 and 3 of
// option record "65" at incident 0.
constexpr PrefField kPB[] = {
    Long(0, "65", 2), Long(4, "60", 2), Long(8, "65", 4), Long(12, "60", 4), Long(16, "61", 0),
    Long(20, "61", 2), Long(24, "61", 4), Long(28, "60", 0), Long(32, "64", 2), Long(36, "45", 2),
    Long(40, "45", 4),
};
// Serves only preference number 0 (kZero in both sets). Number 1 of pfPF reaches the pfPF record
// map instead, and that map refuses every other number.
constexpr PrefField kPF0[] = {
    Long(0, "14", 0), Long(4, "15", 2), Word(8, "39", 2), Word(10, "16", 0), Word(12, "16", 1),
    Word(14, "16", 2), Word(16, "16", 3), Word(18, "02", 0), Word(20, "02", 1), Word(22, "02", 2),
    Word(24, "02", 3), Word(26, "17", 0), Word(28, "17", 1), Word(30, "17", 3), Word(32, "17", 2),
    Word(34, "01", 4), Word(36, "02", 4), Word(38, "13", 5), Word(40, "13", 4), Word(42, "02", 5),
    Word(44, "03", 0), Word(46, "03", 1),
};
constexpr PrefField kPL[] = {
    Word(0, "13", 1), Word(2, "39", 3), Word(4, "36", 0), Word(6, "36", 5), Word(8, "37", 0),
    Word(10, "37", 1), Word(12, "37", 2),
};
// The host-call set lists pfRP with a count of 20, so the last two fields here are used only
// through the class set, which takes all 22.
constexpr PrefField kRP[] = {
    Word(0, "70", 0), Word(2, "70", 1), Word(4, "70", 2), Word(6, "70", 3), Word(8, "70", 4),
    Word(10, "70", 5), Word(12, "71", 0), Word(14, "71", 1), Word(16, "71", 2), Word(18, "71", 3),
    Word(20, "71", 4), Word(22, "71", 5), Word(24, "05", 3), Word(26, "72", 0), Word(28, "76", 2),
    Word(30, "72", 1), Word(32, "72", 2), Word(34, "72", 3), Word(36, "72", 4), Word(38, "72", 5),
    Word(40, "69", 1), Word(42, "20", 3),
};
// The class set takes only the first 21 fields, which end with Word(46, "64", 5). That gives 18
// words and 3 longs, 48 bytes in all; the host-call set takes all 23 and so reaches 54.
constexpr PrefField kSI[] = {
    Word(0, "67", 2), Word(2, "58", 4), Long(4, "68", 2), Long(8, "62", 4), Word(12, "03", 3),
    Word(14, "23", 0), Word(16, "14", 2), Word(18, "64", 1), Word(20, "27", 3), Word(22, "58", 5),
    Word(24, "59", 0), Word(26, "59", 1), Word(28, "01", 2), Word(30, "59", 2), Word(32, "01", 3),
    Long(34, "97", 0), Word(38, "20", 4), Word(40, "20", 5), Word(42, "03", 2), Word(44, "21", 2),
    Word(46, "64", 5), Long(48, "97", 2), Word(52, "69", 0),
};

// Host-call set.
constexpr PrefField kHost05[] = {
    Word(0, "69", 1), Word(2, "20", 3), Word(4, "39", 5), Word(6, "38", 5), Word(8, "39", 4),
    Word(10, "23", 5), Word(12, "56", 4), Word(14, "41", 2).At(2), Word(16, "41", 3).At(2),
    Word(18, "94", 4), Word(20, "94", 2).At(2),
};
constexpr PrefField kHostDP[] = {
    Word(0, "21", 3), Word(2, "21", 5), Word(4, "59", 3), Word(6, "59", 4), Word(8, "22", 1),
    Word(10, "22", 2), Word(12, "22", 3), Word(14, "67", 3), Word(16, "67", 4), Long(18, "68", 4),
    Word(22, "20", 1), Word(24, "20", 2), Word(26, "13", 3), Word(28, "19", 0), Word(30, "19", 1),
    Word(32, "68", 0), Word(34, "21", 1), Word(36, "68", 1), Word(38, "21", 0), Word(40, "27", 5),
    Word(42, "18", 0), Word(44, "18", 2), Word(46, "18", 1), Word(48, "21", 4), Word(50, "39", 0),
    Word(52, "39", 1), Long(54, "65", 0), Word(58, "67", 1), Word(60, "18", 5), Word(62, "67", 0),
    Word(64, "18", 3), Word(66, "18", 4), Word(68, "14", 4), Word(70, "14", 5), Word(72, "77", 0).At(4),
    Word(74, "01", 5),
};
constexpr PrefField kHostMS[] = {
    Word(0, "36", 4), Word(2, "03", 4), Word(4, "03", 5), Word(6, "09", 5), Word(8, "36", 2),
    Word(10, "36", 3), Inverted(12, "36", 1), Word(14, "41", 0), Word(16, "41", 1), Word(18, "20", 0),
    Word(20, "27", 1), Word(22, "01", 0), Word(24, "13", 2), Word(26, "15", 4), Word(28, "27", 0),
    Word(30, "27", 4), Word(32, "44", 4), Word(34, "27", 2), Word(36, "12", 2), Word(38, "12", 3),
    Word(40, "12", 1), Word(42, "41", 1).At(2), Word(44, "23", 1), Word(46, "19", 2), Word(48, "19", 3),
    Word(50, "31", 5), LowByte(52, "19", 4), LowByte(54, "19", 5), Word(56, "44", 3), Word(58, "05", 4),
    Word(60, "05", 5), Word(62, "13", 0), Word(64, "41", 5), Word(66, "12", 4), Word(68, "01", 1),
    Word(70, "93", 4), Word(72, "76", 4), Word(74, "93", 2), Word(76, "76", 3), Word(78, "17", 5),
    Word(80, "23", 4), Word(82, "16", 5), Long(84, "62", 0), Long(88, "62", 2), Word(92, "41", 0).At(2),
    Word(94, "41", 2), Long(96, "41", 3).At(1), Word(100, "76", 5), Word(102, "FI", 2).Item(10),
};
// The LowByte fields sit 4 bytes apart (28, 32, ... 48). So the 43 fields add up to 96 bytes,
// while the last one, at 106, ends at 108; these are the two sizes the pfSS entry gives.
constexpr PrefField kHostSS[] = {
    Word(0, "92", 0), Word(2, "92", 1), Word(4, "92", 2), Word(6, "92", 3), Word(8, "FI", 0).Item(11),
    Word(10, "FI", 1).Item(11), Word(12, "FI", 4).Item(12), Word(14, "FI", 4).Item(11),
    Long(16, "FI", 0).Item(12), Long(20, "FI", 2).Item(12), Word(24, "FI", 2).Item(11),
    Word(26, "FI", 5).Item(11), LowByte(28, "12", 5), LowByte(32, "11", 5), LowByte(36, "69", 4),
    LowByte(40, "69", 5), LowByte(44, "69", 2), LowByte(48, "69", 3), Word(52, "51", 5),
    Word(54, "53", 5), Word(56, "51", 4), Word(58, "53", 4), Word(60, "50", 4), Word(62, "53", 0).At(1),
    Word(64, "53", 1).At(1), Word(66, "53", 2).At(1), Word(68, "53", 3).At(1), Long(70, "51", 0),
    Long(74, "51", 2), Word(78, "53", 2), Word(80, "53", 0), Word(82, "53", 1), Long(84, "93", 0),
    Word(88, "53", 3), Word(90, "50", 5), Word(92, "50", 0), Word(94, "50", 1), Word(96, "50", 2),
    Word(98, "50", 3), Word(100, "97", 0).At(1), Word(102, "97", 1).At(1), Word(104, "97", 2).At(1),
    Word(106, "97", 3).At(1),
};

// FindPrefHostCallTable searches these in order. Each entry gives the tag, the preference numbers
// it serves, its fields and field count, then three figures that CheckPrefTable holds against the
// fields: for pfSS, 43 fields totalling 96 bytes and ending at 108.
constexpr PrefTable kHostCallTables[] = {
    {Tag("pf05"), PrefNumbers::kAny, kHost05, std::size(kHost05), 11, 22, 22},
    {Tag("pfDP"), PrefNumbers::kAny, kHostDP, std::size(kHostDP), 36, 76, 76},
    {Tag("pfEX"), PrefNumbers::kAny, kEX, std::size(kEX), 25, 50, 50},
    {Tag("pfMS"), PrefNumbers::kAny, kHostMS, std::size(kHostMS), 49, 104, 104},
    {Tag("pfPB"), PrefNumbers::kAny, kPB, std::size(kPB), 11, 44, 44},
    {Tag("pfPF"), PrefNumbers::kZero, kPF0, std::size(kPF0), 22, 48, 48},
    {Tag("pfPL"), PrefNumbers::kAny, kPL, std::size(kPL), 7, 14, 14},
    {Tag("pfRP"), PrefNumbers::kAny, kRP, 20, 20, 40, 40},
    {Tag("pfSI"), PrefNumbers::kAny, kSI, std::size(kSI), 23, 54, 54},
    {Tag("pfSS"), PrefNumbers::kAny, kHostSS, std::size(kHostSS), 43, 96, 108},
};

// Preference-class set.

constexpr PrefField kClassDP[] = {
    Word(0, "21", 3), Word(2, "21", 5), Word(4, "59", 3), Word(6, "59", 4), Word(8, "22", 1),
    Word(10, "22", 2), Word(12, "22", 3), Word(14, "67", 3), Word(16, "67", 4), Long(18, "68", 4),
    Word(22, "20", 1), Word(24, "20", 2), Word(26, "27", 5), Word(28, "13", 3), Word(30, "19", 0),
    Word(32, "19", 1), Word(34, "68", 0), Word(36, "21", 1), Word(38, "68", 1), Word(40, "21", 0),
    Word(42, "18", 0), Word(44, "18", 2), Word(46, "18", 1), Word(48, "21", 4), Word(50, "39", 0),
    Word(52, "39", 1), Long(54, "65", 0), Word(58, "67", 1), Word(60, "18", 5), Word(62, "67", 0),
    Word(64, "18", 3), Word(66, "18", 4), Word(68, "14", 3), Word(70, "39", 5), Word(72, "38", 5),
    Word(74, "39", 4),
};
// pfGp number 0 reads option record "79" and every other number reads "80". The number chooses the
// record only; it picks no incident.
constexpr PrefField kClassGp0[] = {
    Word(0, "79", 0), Word(2, "79", 1), Word(4, "79", 2),
};
constexpr PrefField kClassGpN[] = {
    Word(0, "80", 0), Word(2, "80", 1), Word(4, "80", 2),
};
// The first field takes part only when gHostVersion is at least 0x12050000, and the last only when
// it is at least 0x12000000. When a field is left out, its bytes keep whatever the caller's buffer
// held.
constexpr PrefField kClassMI[] = {
    Word(0, "22", 4).From(0x12050000), Word(2, "36", 4), Word(4, "03", 4), Word(6, "03", 5),
    Word(8, "09", 5), Word(10, "36", 2), Word(12, "36", 3), Inverted(14, "36", 1), Word(16, "41", 0),
    Word(18, "41", 1), Word(20, "20", 0), Word(22, "27", 1), Word(24, "01", 0), Word(26, "13", 2),
    Word(28, "15", 4), Word(30, "27", 0), Word(32, "27", 4), Word(34, "44", 4), Word(36, "27", 2),
    Word(38, "12", 2), Word(40, "12", 3), Word(42, "12", 1), Word(44, "41", 1).At(2), Word(46, "23", 1),
    Word(48, "19", 2), Word(50, "19", 3), Word(52, "31", 5), Word(54, "44", 3), Word(56, "05", 4),
    Word(58, "05", 5), Word(60, "13", 0), Word(62, "41", 5), Word(64, "12", 4), Word(66, "01", 1),
    Word(68, "17", 5), Word(70, "23", 4), Word(72, "16", 5), Long(74, "62", 0), Long(78, "62", 2),
    Word(82, "41", 0).At(2), Word(84, "41", 2), Long(86, "41", 3).At(1), Word(90, "76", 5),
    Word(92, "FI", 2).Item(10), Word(94, "FI", 4).Item(10), Word(96, "FI", 5).Item(10).From(0x12000000),
};
constexpr PrefField kClassMS[] = {
    Word(0, "94", 0), Word(2, "94", 1), Word(4, "94", 2), Word(6, "94", 3), Word(8, "94", 4),
    Word(10, "94", 5), Word(12, "94", 0).At(1), Word(14, "94", 1).At(1), Word(16, "94", 2).At(1),
    Word(18, "94", 3).At(1), Word(20, "94", 4).At(1), Word(22, "94", 5).At(1), Word(24, "94", 0).At(2),
    Word(26, "94", 2).At(2), Word(28, "94", 4).At(2), Word(30, "41", 2).At(2), Word(32, "41", 3).At(2),
};
constexpr PrefField kClassSS[] = {
    Word(0, "92", 0), Word(2, "92", 1), Word(4, "92", 2), Word(6, "92", 3), Word(8, "FI", 0).Item(11),
    Word(10, "FI", 1).Item(11), Word(12, "FI", 4).Item(12), Word(14, "FI", 4).Item(11),
    Long(16, "FI", 0).Item(12), Long(20, "FI", 2).Item(12), Word(24, "FI", 2).Item(11),
    Word(26, "FI", 5).Item(11), Word(28, "51", 5), Word(30, "53", 5), Word(32, "51", 4),
    Word(34, "53", 4), Word(36, "50", 4), Word(38, "53", 0).At(1), Word(40, "53", 1).At(1),
    Word(42, "53", 2).At(1), Word(44, "53", 3).At(1), Long(46, "51", 0), Long(50, "51", 2),
    Word(54, "53", 2), Word(56, "53", 0), Word(58, "53", 1), Long(60, "93", 0), Word(64, "53", 3),
    Word(66, "50", 5), Word(68, "50", 0), Word(70, "50", 1), Word(72, "50", 2), Word(74, "50", 3),
    Word(76, "97", 0).At(1), Word(78, "97", 1).At(1), Word(80, "97", 2).At(1), Word(82, "97", 3).At(1),
};
// Offsets 4 to 9 get no field, so the extent is 12 while the three fields add up to only 6 bytes.
constexpr PrefField kClassSp0[] = {
    Word(0, "04", 0), Word(2, "04", 1), Word(10, "04", 5),
};
constexpr PrefField kClassSpN[] = {
    Word(0, "66", 0), Word(2, "66", 1), Word(10, "66", 5),
};
// Option record "84" at incidents 0 to 3, six words each, laid out in order. After them come a
// long and a word taken from other records.
constexpr PrefField kClassTI[] = {
    Word(0, "84", 0), Word(2, "84", 1), Word(4, "84", 2), Word(6, "84", 3), Word(8, "84", 4),
    Word(10, "84", 5), Word(12, "84", 0).At(1), Word(14, "84", 1).At(1), Word(16, "84", 2).At(1),
    Word(18, "84", 3).At(1), Word(20, "84", 4).At(1), Word(22, "84", 5).At(1), Word(24, "84", 0).At(2),
    Word(26, "84", 1).At(2), Word(28, "84", 2).At(2), Word(30, "84", 3).At(2), Word(32, "84", 4).At(2),
    Word(34, "84", 5).At(2), Word(36, "84", 0).At(3), Word(38, "84", 1).At(3), Word(40, "84", 2).At(3),
    Word(42, "84", 3).At(3), Word(44, "84", 4).At(3), Word(46, "84", 5).At(3), Long(48, "97", 2),
    Word(52, "41", 3).At(2),
};

constexpr PrefField kClassLy[] = {
    Word(0, "15", 1), Word(2, "67", 5), Word(4, "35", 5), Word(6, "57", 0), Word(8, "87", 0),
    Word(10, "87", 1), Word(12, "87", 2), Word(14, "87", 3), Word(16, "87", 4), Word(18, "87", 5),
    Word(20, "87", 0).At(1), Word(22, "87", 1).At(1), Word(24, "87", 2).At(1), Word(26, "87", 3).At(1),
    Word(28, "87", 4).At(1), Word(30, "87", 5).At(1),
};
constexpr PrefField kClassMm[] = {
    Word(0, "25", 0), Word(2, "25", 1), Word(4, "25", 2), Word(6, "25", 3), Word(8, "25", 4),
    Word(10, "25", 5), Word(12, "25", 0).At(1), Word(14, "25", 1).At(1), Word(16, "25", 2).At(1),
    Word(18, "25", 3).At(1), Word(20, "25", 4).At(1), Word(22, "25", 5).At(1), Word(24, "83", 4),
};
// A single word: word 0 of option record "PG".
constexpr PrefField kClassPS[] = {Word(0, "PG", 0)};

// pfGp and pfSp each have two entries, and FindTable takes the kZero one for number 0 and the
// kNonZero one for any other. A tag listed here is translated by TranslatePrefsLoad and
// TranslatePrefsSave only when it also appears in kHostCallTables or kRecordMaps.
constexpr PrefTable kClassTables[] = {
    {Tag("pfDP"), PrefNumbers::kAny, kClassDP, std::size(kClassDP), 36, 76, 76},
    {Tag("pfEX"), PrefNumbers::kAny, kEX, std::size(kEX), 25, 50, 50},
    {Tag("pfGp"), PrefNumbers::kZero, kClassGp0, std::size(kClassGp0), 3, 6, 6},
    {Tag("pfGp"), PrefNumbers::kNonZero, kClassGpN, std::size(kClassGpN), 3, 6, 6},
    {Tag("pfMI"), PrefNumbers::kAny, kClassMI, std::size(kClassMI), 46, 98, 98},
    {Tag("pfMS"), PrefNumbers::kAny, kClassMS, std::size(kClassMS), 17, 34, 34},
    {Tag("pfPB"), PrefNumbers::kAny, kPB, std::size(kPB), 11, 44, 44},
    {Tag("pfPF"), PrefNumbers::kZero, kPF0, std::size(kPF0), 22, 48, 48},
    {Tag("pfPL"), PrefNumbers::kAny, kPL, std::size(kPL), 7, 14, 14},
    {Tag("pfRP"), PrefNumbers::kAny, kRP, std::size(kRP), 22, 44, 44},
    {Tag("pfSI"), PrefNumbers::kAny, kSI, 21, 21, 48, 48},
    {Tag("pfSS"), PrefNumbers::kAny, kClassSS, std::size(kClassSS), 37, 84, 84},
    {Tag("pfSp"), PrefNumbers::kZero, kClassSp0, std::size(kClassSp0), 3, 6, 12},
    {Tag("pfSp"), PrefNumbers::kNonZero, kClassSpN, std::size(kClassSpN), 3, 6, 12},
    {Tag("pfTI"), PrefNumbers::kAny, kClassTI, std::size(kClassTI), 26, 54, 54},
    {Tag("pfly"), PrefNumbers::kAny, kClassLy, std::size(kClassLy), 16, 32, 32},
    {Tag("pfmm"), PrefNumbers::kAny, kClassMm, std::size(kClassMm), 13, 26, 26},
    {Tag("pfpS"), PrefNumbers::kAny, kClassPS, std::size(kClassPS), 1, 2, 2},
};

// The tuplet preferences' extra fields, after their 30-byte record.
constexpr PrefField kTupletExtra[] = {Word(0, "14", 4), Word(2, "14", 5), Word(4, "69", 0), Word(6, "23", 5)};
// This table is in neither list, so only callers of PrefTupletExtraTable use it; its destinations
// count from 0 of a buffer of their own.
constexpr PrefTable kTupletExtraTable{Tag("pfTP"), PrefNumbers::kAny, kTupletExtra, std::size(kTupletExtra), 4, 8, 8};

// A preference record made of `count` whole consecutive option records.
struct PrefRecordMap {
  // The preference record tag this map answers.
  uint32_t tag;
  // The option record the slices come from, read and written under OptionRecordTag.
  uint16_t optionTag;
  // The number of slices, each kOptionRecordSize bytes long; they use consecutive incidents
  // starting at the first.
  uint16_t count;
  uint16_t lowest;  // preference numbers accepted
  // An inclusive bound; kAnyNumber lets every 16-bit number through.
  uint16_t highest;
  bool incidentByNumber;  // the first incident is number - 1 (else 0)
};

constexpr uint16_t kAnyNumber = 0xFFFF;

// FindRecordMap searches these by tag alone, and only after the host-call field tables. pfSN
// number 5 reads incident 4 of "04". pfGG reads incidents 0 to 10 of "88" for any number, because
// its number matters only to the range check.
constexpr PrefRecordMap kRecordMaps[] = {
    {Tag("pfGD"), OptionTag("79"), 1, 0, kAnyNumber, false},
    {Tag("pfGG"), OptionTag("88"), 11, 0, kAnyNumber, false},
    {Tag("pfGb"), OptionTag("89"), 1, 1, 4, true},
    {Tag("pfGd"), OptionTag("08"), 1, 0, kAnyNumber, false},
    {Tag("pfGs"), OptionTag("19"), 1, 1, 1, false},
    {Tag("pfMM"), OptionTag("52"), 2, 0, kAnyNumber, false},
    {Tag("pfND"), OptionTag("40"), 1, 0, kAnyNumber, false},
    {Tag("pfNd"), OptionTag("66"), 1, 0, kAnyNumber, false},
    {Tag("pfPF"), OptionTag("77"), 4, 1, 1, false},  // number 0 is the field table's
    {Tag("pfSC"), OptionTag("25"), 2, 0, kAnyNumber, false},
    {Tag("pfSN"), OptionTag("04"), 1, 1, 128, true},
    {Tag("pfSP"), OptionTag("49"), 3, 0, kAnyNumber, false},
    {Tag("pfSl"), OptionTag("62"), 1, 1, 15, true},
    {Tag("pfTC"), OptionTag("68"), 5, 0, kAnyNumber, false},
    {Tag("pfTI"), OptionTag("48"), 4, 0, kAnyNumber, false},
    {Tag("pfTX"), OptionTag("87"), 9, 0, kAnyNumber, false},
    {Tag("pfTp"), OptionTag("58"), 4, 0, kAnyNumber, false},
    {Tag("pfTs"), OptionTag("09"), 1, 1, 9, true},
};

// Runs CheckPrefTable on every table at compile time, and a table it rejects stops the build. When
// fields are edited, the figures in their table's entry must be kept in step.
static_assert([] {
  for (const PrefTable& t : kHostCallTables) {
    if (CheckPrefTable(t) != PrefTableProblem::kNone) return false;
  }
  for (const PrefTable& t : kClassTables) {
    if (CheckPrefTable(t) != PrefTableProblem::kNone) return false;
  }
  return CheckPrefTable(kTupletExtraTable) == PrefTableProblem::kNone;
}(), "a preference table is not what it claims");

// Returns the first entry with the tag whose numbers admit the number. kAny admits every number
// and kZero admits only 0. For kNonZero the test is false == (number == 0), which is true for
// every number except 0. Returns null when no entry matches.
template <size_t N>
const PrefTable* FindTable(const PrefTable (&tables)[N], uint32_t tag, uint16_t number) {
  for (const PrefTable& t : tables) {
    if (t.tag != tag) continue;
    if (t.numbers == PrefNumbers::kAny || (t.numbers == PrefNumbers::kZero) == (number == 0)) return &t;
  }
  return nullptr;
}

// Matches the tag alone; Accepts checks the number afterwards.
const PrefRecordMap* FindRecordMap(uint32_t tag) {
  for (const PrefRecordMap& map : kRecordMaps) {
    if (map.tag == tag) return &map;
  }
  return nullptr;
}

// Puts 'o','t' in the top two bytes and the option tag below them, so option "77" becomes
// 'o','t','7','7'.
constexpr uint32_t OptionRecordTag(uint16_t optionTag) { return MakeEDataTag('o', 't', 0, 0) | optionTag; }

// Builds the eight-byte key: the item at byte 0 (kOptionItem when item is 0, as for every field
// without .Item), the incident at byte 2, and the rest zero.
void OptionKey(uint16_t item, int16_t incident, uint8_t* key) {
  std::memset(key, 0, 8);
  SetRecordWord(key, 0, item ? item : kOptionItem);
  SetRecordWord(key, 2, static_cast<uint16_t>(incident));
}

// An option record that cannot be read reads as all zero.
void LoadOptionRecord(uint16_t optionTag, uint8_t* key, uint8_t* record) {
  // The record is cleared first so that a failed or short read leaves zeros, and size starts at a
  // full record; the host's result is not checked.
  std::memset(record, 0, kOptionRecordSize);
  uint32_t size = kOptionRecordSize;
  FX_LoadEData(OptionRecordTag(optionTag), key, record, &size, kOptionVersion);
}

// A field without From has a minimum version of 0 and therefore takes part with every host
// version.
bool TakesPart(const PrefField& f) { return gHostVersion >= f.minVersion; }

// Two fields match when they name the same option record and key; their destination and transform
// play no part.
bool SameOptionRecord(const PrefField& a, const PrefField& b) {
  return a.optionTag == b.optionTag && a.item == b.item && a.incident == b.incident;
}

// Calls visit(key, fields) once for every option record the table's fields use, with the
// fields that take part, so that each record is read once per pass.
template <typename Visit>
void ForEachOptionRecord(const PrefTable& table, Visit visit) {
  // handled marks fields already placed in a group, so a later field of the same record does not
  // cause that record to be read again.
  std::vector<bool> handled(table.count, false);
  std::vector<const PrefField*> group;
  for (size_t i = 0; i < table.count; ++i) {
    const PrefField& first = table.fields[i];
    if (handled[i] || !TakesPart(first)) continue;
    group.clear();
    // The inner scan starts at i, so each group keeps the table's order and includes first itself.
    for (size_t j = i; j < table.count; ++j) {
      if (handled[j] || !TakesPart(table.fields[j]) || !SameOptionRecord(first, table.fields[j])) continue;
      handled[j] = true;
      group.push_back(&table.fields[j]);
    }
    // The key comes from the first field alone, which is enough because every field in the group
    // has the same item and incident.
    uint8_t key[8];
    OptionKey(first.item, first.incident, key);
    visit(first.optionTag, key, group);
  }
}

// Reads word f.word, found at byte 2 * f.word. Long: words holding 0x0001 and 0x0002 give
// 0x00010002. Inverted: 0 gives 1 and 7 gives 0. LowByte: 0xFFF0 gives 0x00F0.
void GatherField(const PrefField& f, const uint8_t* record, uint8_t* data) {
  const uint16_t word = GetRecordWord(record, 2u * f.word);
  switch (f.transform) {
    case PrefTransform::kLongHighFirst:
      SetRecordLong(data, f.destination, static_cast<uint32_t>(word) << 16 | GetRecordWord(record, 2u * f.word + 2));
      break;
    case PrefTransform::kLongLowFirst:
      SetRecordLong(data, f.destination, static_cast<uint32_t>(GetRecordWord(record, 2u * f.word + 2)) << 16 | word);
      break;
    case PrefTransform::kInverted:
      SetRecordWord(data, f.destination, word == 0 ? 1 : 0);
      break;
    case PrefTransform::kLowByte:
      SetRecordWord(data, f.destination, word & 0xFF);
      break;
    case PrefTransform::kWord:
      SetRecordWord(data, f.destination, word);
      break;
  }
}

// Works in the opposite direction to GatherField, writing into the option record. LowByte
// sign-extends: 0x00F0 in the preference record is written as 0xFFF0, which GatherField reads back
// as 0x00F0.
void ScatterField(const PrefField& f, const uint8_t* data, uint8_t* record) {
  const size_t at = 2u * f.word;
  switch (f.transform) {
    case PrefTransform::kLongHighFirst: {
      const uint32_t value = GetRecordLong(data, f.destination);
      SetRecordWord(record, at, static_cast<uint16_t>(value >> 16));
      SetRecordWord(record, at + 2, static_cast<uint16_t>(value));
      break;
    }
    case PrefTransform::kLongLowFirst:
      SetRecordLong(record, at, GetRecordLong(data, f.destination));
      break;
    case PrefTransform::kInverted:
      SetRecordWord(record, at, GetRecordWord(data, f.destination) == 0 ? 1 : 0);
      break;
    case PrefTransform::kLowByte:
      SetRecordWord(record, at, static_cast<uint16_t>(static_cast<int8_t>(GetRecordWord(data, f.destination) & 0xFF)));
      break;
    case PrefTransform::kWord:
      SetRecordWord(record, at, GetRecordWord(data, f.destination));
      break;
  }
}

// Whether the host-call translation answers the tag; only then is its key read.
bool IsTranslated(uint32_t tag) {
  // Any host-call table with the tag counts, whatever numbers it serves; that is how pfPF number 1
  // gets past this check and on to the record map.
  for (const PrefTable& t : kHostCallTables) {
    if (t.tag == tag) return true;
  }
  return FindRecordMap(tag) != nullptr;
}

// Both ends are inclusive: pfTs accepts 1 to 9, and pfGs accepts only 1.
bool Accepts(const PrefRecordMap& map, uint16_t number) { return number >= map.lowest && number <= map.highest; }

// pfSl number 3 starts at incident 2. A map without incidentByNumber starts at 0 whatever the
// number is.
void RecordMapKey(const PrefRecordMap& map, uint16_t number, uint16_t index, uint8_t* key) {
  const int first = map.incidentByNumber ? number - 1 : 0;
  OptionKey(kOptionItem, static_cast<int16_t>(first + index), key);
}

// Uses the same size protocol as GatherPrefs: null data asks for count * kOptionRecordSize, and a
// smaller buffer fails. Once those checks pass the load returns 1, because a slice that cannot be
// read simply reads as zeros.
int32_t LoadRecordMap(const PrefRecordMap& map, uint16_t number, void* data, uint32_t* size) {
  if (!Accepts(map, number) || !size) return 0;
  const uint32_t bytes = map.count * kOptionRecordSize;
  if (!data) {
    *size = bytes;
    return 1;
  }
  if (*size < bytes) return 0;
  for (uint16_t i = 0; i < map.count; ++i) {
    uint8_t key[8];
    RecordMapKey(map, number, i, key);
    LoadOptionRecord(map.optionTag, key, static_cast<uint8_t*>(data) + i * kOptionRecordSize);
  }
  *size = bytes;
  return 1;
}

// Every slice is saved whether it changed or not, unlike in ScatterPrefs. Each one is first copied
// into a local record, because FX_SaveEData takes a non-const pointer.
int32_t SaveRecordMap(const PrefRecordMap& map, uint16_t number, const void* data, uint32_t size) {
  const uint32_t bytes = map.count * kOptionRecordSize;
  if (!Accepts(map, number) || !data || size < bytes) return 0;
  // A slice the host refused fails the save, as a scatter does.
  int32_t saved = 1;
  for (uint16_t i = 0; i < map.count; ++i) {
    uint8_t key[8];
    RecordMapKey(map, number, i, key);
    uint8_t record[kOptionRecordSize];
    std::memcpy(record, static_cast<const uint8_t*>(data) + i * kOptionRecordSize, kOptionRecordSize);
    // A failure does not stop the loop: later slices are still saved, and only the result reports
    // the failure.
    if (FX_SaveEData(OptionRecordTag(map.optionTag), key, record, kOptionRecordSize, kOptionVersion) == 0) saved = 0;
  }
  return saved;
}

}  // namespace

// Views over the static tables, which live as long as the program does.
PrefTableList PrefHostCallTables() { return {kHostCallTables, std::size(kHostCallTables)}; }
PrefTableList PrefClassTables() { return {kClassTables, std::size(kClassTables)}; }
const PrefTable& PrefTupletExtraTable() { return kTupletExtraTable; }

// Class lookups follow the same rule as host-call lookups but search a different set. The
// translation functions below use only the host-call set.
const PrefTable* FindPrefHostCallTable(uint32_t tag, uint16_t number) { return FindTable(kHostCallTables, tag, number); }
const PrefTable* FindPrefClassTable(uint32_t tag, uint16_t number) { return FindTable(kClassTables, tag, number); }

// A null size fails, null data returns the extent in *size, and a smaller *size fails. The buffer
// is never cleared, so bytes between fields, and the bytes of fields the host version leaves out,
// keep what the caller put there.
bool GatherPrefs(const PrefTable& table, void* data, uint32_t* size) {
  if (!size) return false;
  const uint32_t extent = PrefTableExtent(table);
  if (!data) {
    *size = extent;
    return true;
  }
  // The fields reach the extent, which may lie past the sum of their sizes.
  if (*size < extent) return false;
  // Each option record is read once, and all of its fields are copied from that single read.
  ForEachOptionRecord(table, [data](uint16_t optionTag, uint8_t* key, const std::vector<const PrefField*>& fields) {
    uint8_t record[kOptionRecordSize];
    LoadOptionRecord(optionTag, key, record);
    for (const PrefField* f : fields) GatherField(*f, record, static_cast<uint8_t*>(data));
  });
  *size = extent;
  return true;
}

// Reads, changes and writes each option record. It loads the record, lays the table's fields over
// it, and saves it only if some byte changed, so words that no field covers keep the host's
// values. A refused save makes the result false, but the remaining records are still written.
bool ScatterPrefs(const PrefTable& table, const void* data, uint32_t size) {
  if (!data || size < PrefTableExtent(table)) return false;
  bool saved = true;
  ForEachOptionRecord(table, [data, &saved](uint16_t optionTag, uint8_t* key,
                                            const std::vector<const PrefField*>& fields) {
    uint8_t record[kOptionRecordSize];
    LoadOptionRecord(optionTag, key, record);
    uint8_t updated[kOptionRecordSize];
    std::memcpy(updated, record, kOptionRecordSize);
    for (const PrefField* f : fields) ScatterField(*f, static_cast<const uint8_t*>(data), updated);
    if (std::memcmp(updated, record, kOptionRecordSize) != 0 &&
        FX_SaveEData(OptionRecordTag(optionTag), key, updated, kOptionRecordSize, kOptionVersion) == 0) {
      saved = false;
    }
  });
  return saved;
}

// Returning false means the tag is not translated here and *result is left untouched; returning
// true means *result holds 1 or 0. The preference number is the key's first word. A host-call
// table wins over a record map. A tag that has a host-call table only for other numbers, and no
// record map, returns false.
bool TranslatePrefsLoad(uint32_t tag, const void* key, void* data, uint32_t* size, int32_t* result) {
  if (!key || !IsTranslated(tag)) return false;
  const uint16_t number = GetRecordWord(key, 0);
  if (const PrefTable* table = FindPrefHostCallTable(tag, number)) {
    *result = GatherPrefs(*table, data, size) ? 1 : 0;
    return true;
  }
  const PrefRecordMap* map = FindRecordMap(tag);
  if (!map) return false;
  *result = LoadRecordMap(*map, number, data, size);
  return true;
}

// Works like TranslatePrefsLoad, with one more case handed back to the caller: a version of
// 0x07FFFFFF or less is never translated. Null data or a size that is too small gives *result 0,
// not false.
bool TranslatePrefsSave(uint32_t tag, const void* key, const void* data, uint32_t size, uint32_t version,
                        int32_t* result) {
  if (version <= 0x07FFFFFF || !key || !IsTranslated(tag)) return false;
  const uint16_t number = GetRecordWord(key, 0);
  if (const PrefTable* table = FindPrefHostCallTable(tag, number)) {
    *result = ScatterPrefs(*table, data, size) ? 1 : 0;
    return true;
  }
  const PrefRecordMap* map = FindRecordMap(tag);
  if (!map) return false;
  *result = SaveRecordMap(*map, number, data, size);
  return true;
}
