#include "pitch.h"

namespace testhost {

namespace {

// Letters from C in the order the key signature takes them.
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
// Half steps of the natural letters above C.
constexpr int kNaturalSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

}  // namespace

KeyInfo DecodeKey(uint16_t keyCode) {
  if (keyCode >= 512) return {false, 0, false};
  return {true, static_cast<int8_t>(keyCode & 0xFF), keyCode >= 256};
}

int TonicStep(const KeyInfo& key) {
  const int major = FloorMod(4 * key.accidentals, 7);
  return key.minor ? FloorMod(major - 2, 7) : major;
}

int KeyAlteration(const KeyInfo& key, int letter) {
  const int n = key.accidentals < 0 ? -key.accidentals : key.accidentals;
  const int* order = key.accidentals < 0 ? kFlatOrder : kSharpOrder;
  int count = 0;
  for (int j = 0; j < n; ++j) count += order[j % 7] == letter;
  return key.accidentals < 0 ? -count : count;
}

int StepFromC4(const KeyInfo& key, int displacement) { return TonicStep(key) + displacement; }

int MidiKey(int displacement, int raiseLower, uint16_t keyCode) {
  const KeyInfo key = DecodeKey(keyCode);
  const int step = StepFromC4(key, displacement);
  const int letter = FloorMod(step, 7);
  return 60 + 12 * FloorDiv(step, 7) + kNaturalSemitones[letter] + KeyAlteration(key, letter) + raiseLower;
}

}  // namespace testhost
