// FCMeasureNumberRegion: a region of measure numbers ('SOMN', one record per item), in the
// record layout of the host version, with its four enclosures inside the record; and
// FCMeasureNumberRegions, every region of the document.
//
// The record has three layouts: 350 bytes from host 0x11000000 and 196 bytes from 0x0F000000,
// each with a view block for the score and one for the linked parts (fonts, enclosures,
// positions, view flags), and 88 bytes below, with one font, one enclosure and the staff
// flags in the region flags. The accessors hide the layout; "parts" picks the linked-parts
// block, and is ignored by the 88-byte layout.
#ifndef QV_FCMEASURENUMBERREGION_H
#define QV_FCMEASURENUMBERREGION_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollectiondata.h"
#include "fcenclosure.h"

class FCFontInfo;
class FCMusicRegion;
class FCString;

class FCMeasureNumberRegion : public __FCNoInciOther {
 public:
  static constexpr int kEnclosureCount = 4;
  static constexpr uint32_t kMaxSize = 350;

  // Region flags.
  static constexpr uint16_t kPartsUseScoreView = 0x0002;  // not in the 88-byte layout
  static constexpr uint16_t kNumeric = 0x0080;
  static constexpr uint16_t kLettersRepeated = 0x0020;    // aa, bb, cc
  static constexpr uint16_t kLettersCombined = 0x0040;    // aa, ab, ac
  // View flags (region flags in the 88-byte layout).
  static constexpr uint16_t kTopStaff = 0x2000;
  static constexpr uint16_t kBottomStaff = 0x4000;
  static constexpr uint16_t kOldTopStaff = 0x0008;
  static constexpr uint16_t kOldBottomStaff = 0x0004;
  // Fonts of a view block; the 88-byte layout has one.
  static constexpr int kFontCount = 3;
  // Prefix and suffix keep at most this many characters.
  static constexpr int kTextCharacters = 24;
  // The latest last measure a region can have: the end measure word, one past it, is signed.
  static constexpr int32_t kLatestLastMeasure = INT16_MAX - 1;

  // The layout of the host version at construction; every byte 0.
  FCMeasureNumberRegion();

  int ClassID() const override { return 51; }
  const char* ClassName() const override { return "FCMeasureNumberRegion"; }
  void* GetDataPtr() override { return mRecord; }
  __FCBaseData* NewInstance() override { return new FCMeasureNumberRegion; }
  uint32_t GetEDataTag() override { return GetCustomTag() ? GetCustomTag() : 0x534F4D4E; }  // 'SOMN'
  uint32_t GetEDataVersion() override;
  uint32_t GetDataSize() override;
  // The other's record into this one's; the enclosures keep pointing into this record.
  void CopyDataFrom(__FCBaseData* other) override;
  // The first region in the host's order, whatever its number: deleting a region leaves its
  // number unused, so a document need not have region 1.
  bool LoadFirst() override;

  // Whether the layout has the two view blocks (350 and 196 bytes).
  bool HasViewBlocks() const;

  // Enclosures 1 to 4 (index 0 to 3): the first of the score block, the first of the parts
  // block, the second of the score block, the second of the parts block; below host
  // 0x0F000000 all four are the one record.
  FCEnclosure* GetEnclosure(int index) { return index >= 0 && index < kEnclosureCount ? &mEnclosures[index] : nullptr; }

  int16_t GetStartMeasure() const;
  void SetStartMeasure(int16_t measure);
  // The region's last measure: the stored end measure less one.
  int32_t GetEndMeasure() const;
  // The stored end measure, one past the region's last measure.
  int16_t GetEndMeasureWord() const;
  void SetEndMeasureWord(int16_t measure);
  // Stores last + 1 as the end measure, held within the word: a later last measure is
  // kLatestLastMeasure, so that no end wraps round to before the region's start.
  void SetEndMeasure(int32_t last);
  // first measure <= measure <= last measure, compared as 16-bit signed values.
  bool IsMeasureIncluded(int32_t measure) const;

  // The character of the digit 0 (or of the letter a).
  uint16_t GetStartCharacter() const;
  void SetStartCharacter(uint16_t character);
  uint16_t GetNumberBase() const;
  void SetNumberBase(uint16_t base);
  // The number of the first measure less one.
  int16_t GetNumberOffset() const;
  void SetNumberOffset(int16_t offset);
  uint16_t GetRegionFlags() const;
  void SetRegionFlags(uint16_t flags);
  uint16_t GetRegionNumber() const;
  void SetRegionNumber(uint16_t number);

  // Base, start character and style flags of numbering style 0 ("1, 2, 3, 4") to 4 ("A, B,
  // C...AA, AB, AC"); any other style changes nothing.
  void SetNumberingStyle(int style);

  // The texts before and after the number, up to their terminating zero.
  void GetPrefix(FCString* out) const;
  void GetSuffix(FCString* out) const;
  // The first 24 characters (23 below host 0x11000000, which keep their low bytes) and a
  // terminating zero; the rest of the field stays as it was.
  void SetPrefix(const FCString* text);
  void SetSuffix(const FCString* text);

  // The view flags word of a block; 0, and nothing written, in the 88-byte layout.
  uint16_t GetViewFlags(bool parts) const;
  void SetViewFlags(bool parts, uint16_t flags);
  // Position word 0 or 1 of a block (the word at 44 or 48); the 88-byte layout has one (20).
  int16_t GetPositionWord(bool parts, int which) const;
  void SetPositionWord(bool parts, int which, int16_t value);
  bool GetTopStaffFlag(bool parts) const;
  bool GetBottomStaffFlag(bool parts) const;

  // Font 0 to 2 of a block (the single font in the 88-byte layout): the name from the font
  // id, the size and the effect bits.
  void GetFontInfo(FCFontInfo* out, bool parts, int which = 0) const;
  // The font id the host gives for the font's name, then its effect bits and size.
  void SetFontInfo(const FCFontInfo* font, bool parts, int which = 0);

  // The source's score block into this score block, and into this parts block the source's
  // score block when its linked parts use it, else its parts block. Nothing in the 88-byte
  // layout; measures, numbering, texts and region flags stay.
  void CopyViewSettingsFrom(const FCMeasureNumberRegion* source);

  // The number the region shows at the measure, without prefix and suffix; false, with out
  // untouched, when the region does not hold the measure. A region whose base is 0 (or 1
  // for digits) shows nothing, and so does a value whose characters would fall outside the
  // letters of the base.
  bool GetDisplayText(int32_t measure, FCString* out) const;
  // Prefix, number and suffix; null when the region does not hold the measure. The caller
  // owns it.
  FCString* CreateMeasureNumberString(int32_t measure) const;

  // The first measure lies in the selection, and the last one does too or the selection
  // reaches the end of the document.
  bool IsCoveredBySelection(const FCMusicRegion* selection, bool selectionReachesEnd) const;

 private:
  struct Layout;
  static const Layout& LayoutOf(uint32_t hostVersion);

  uint16_t Word(size_t offset) const;
  void SetWord(size_t offset, uint16_t value);
  size_t Block(bool parts) const;
  size_t FontOffset(bool parts, int which) const;
  void GetText(size_t offset, FCString* out) const;
  void SetText(size_t offset, const FCString* text);

  const Layout& mLayout;
  uint8_t mRecord[kMaxSize] = {};
  FCEnclosure mEnclosures[kEnclosureCount];
};

class FCMeasureNumberRegions : public __FCCollectionNoInciOther {
 public:
  const char* ClassName() const override { return "FCMeasureNumberRegions"; }
  __FCBaseData* NewElement() override { return new FCMeasureNumberRegion; }
  FCMeasureNumberRegion* GetItemAt(int32_t index) const {
    return static_cast<FCMeasureNumberRegion*>(__FCCollection::GetItemAt(index));
  }

  // The number the first region (in collection order) that holds the measure shows there,
  // and its index; -1 when none holds it, with out "#" and the measure, or only the measure
  // when there are no regions.
  int32_t GetMeasureNumberText(int32_t measure, FCString* out) const;
};

// The selection's end measure is at least the whole document's (compared as 16-bit signed
// values; an empty region's end measure is 0).
bool SelectionReachesDocumentEnd(const FCMusicRegion* selection);

#endif
