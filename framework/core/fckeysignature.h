// FCKeySignature: a key code as the measure and cell records keep it, decoded into major or
// minor, sharps and flats and the tonic letter.
#ifndef QV_FCKEYSIGNATURE_H
#define QV_FCKEYSIGNATURE_H

#include <cstdint>

#include "fcbasedata.h"

class FCString;

class FCKeySignature : public __FCBaseData {
 public:
  FCKeySignature();

  int ClassID() const override { return 46; }
  const char* ClassName() const override { return "FCKeySignature"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCKeySignature; }
  // Never stored through the record functions itself.
  uint32_t GetEDataTag() override { return 0; }
  uint32_t GetDataSize() override { return kRecordSize; }
  // The key code and the key offset.
  void CopyDataFrom(__FCBaseData* other) override;
  bool LoadFirst() override { return false; }

  // The code as stored: 0-255 major, 256-511 minor (low byte: signed count of sharps, or
  // flats when negative), 512 and above a key of another kind.
  uint16_t GetKeyCode() const;
  void SetKeyCode(uint16_t code);
  // The stored code with the key offset added to its low byte.
  uint16_t GetKey() const;
  // The key offset: the sharps (negative: flats) a transposing staff adds to the key.
  int16_t GetKeyOffset() const { return mKeyOffset; }
  void SetKeyOffset(int16_t offset) { mKeyOffset = offset; }
  bool IsStandardKey() const;
  bool IsMajorKey() const;
  bool IsMinorKey() const;
  // -1 for a key of another kind.
  int32_t CalcSharps() const;
  int32_t CalcFlats() const;
  // 0 (A) to 6 (G); -1 for a key of another kind.
  int32_t CalcTonicLetter() const;
  // Steps of the tonic above C: 0 (C) to 6 (B); -1 for a key of another kind.
  int32_t CalcTonicStep() const;
  // Half steps the signature puts on the letter (0 A to 6 G): one per sharp, minus one per
  // flat, counted round the order past seven (2 for F in G sharp major); 0 for a key of another
  // kind.
  int32_t CalcAlterationOnStep(int32_t letter) const;
  // Whether the key sharpens, or flattens, the letter (0 A to 6 G).
  bool HasSharpOnStep(int32_t letter) const;
  bool HasFlatOnStep(int32_t letter) const;
  // The key's name, "F sharp major" or "f sharp minor" (a minor key's tonic lower-case); empty
  // for a key of another kind.
  void GetKeyName(FCString* out) const;
  // Same mode, tonic letter, sharps and flats; false for null.
  bool IsIdentical(const FCKeySignature* other) const;

  static constexpr uint32_t kRecordSize = 2;

 private:
  int8_t SignedCount() const;

  uint8_t mRecord[kRecordSize] = {};
  int16_t mKeyOffset = 0;
};

#endif
