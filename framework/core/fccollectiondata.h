// Record collections: owning collections of __FCBaseData records of one class that fill
// themselves from the host, by family kind.
#ifndef QV_FCCOLLECTIONDATA_H
#define QV_FCCOLLECTIONDATA_H

#include <cstdint>

#include "fcbasedata.h"
#include "fccollection.h"

class FCMusicRegion;

class __FCCollectionData : public __FCCollection {
 public:
  // A new empty element; the caller owns it.
  virtual __FCBaseData* NewElement() = 0;
  // The first record of the element class and every next one; the count.
  virtual int32_t LoadAll();
  // Saves every element in order; false at the first that fails.
  virtual bool SaveAll();

  // Record tag for every element made or saved; 0 = the element class's own.
  uint32_t GetCustomTag() const { return mCustomTag; }
  void SetCustomTag(uint32_t tag) { mCustomTag = tag; }

 protected:
  // NewElement with the collection's custom tag; null when the class makes none.
  __FCBaseData* NewTaggedElement();
  // Appends a copy of the element with its key, custom tag, document id and data.
  void AppendClone(__FCBaseData* element);
  // Appends a copy of the element's first record (LoadFirst) and of every next one.
  void AppendFirstAndNext(__FCBaseData* element);

 private:
  uint32_t mCustomTag = 0;
};

class __FCCollectionNoInciOther : public __FCCollectionData {};

// Elements are __FCInciOther records.
class __FCCollectionInciOther : public __FCCollectionData {
 public:
  // Deletes every incident of the item from the host, highest first.
  virtual bool DeleteAllForItem(uint16_t item);
  virtual int32_t LoadAllForItem(uint16_t item);
  // Replaces the item's incidents by the elements, in collection order.
  virtual bool SaveAllForItem(uint16_t item);

  // Appends a copy of every incident of the item without clearing; the count.
  int32_t AppendAllForItem(uint16_t item);
  // AppendAllForItem for each item from first to last, in order; items without records cost
  // no call of their own.
  int32_t AppendAllForItems(uint16_t first, uint16_t last);

 protected:
  __FCInciOther* NewInciElement() { return static_cast<__FCInciOther*>(NewTaggedElement()); }
};

// The details of one note entry; elements are __FCEntryDetail records.
class __FCCollectionEntryDetail : public __FCCollectionData {
 public:
  // entry: not owned; may be null.
  explicit __FCCollectionEntryDetail(FCNoteEntry* entry) : mEntry(entry) {}

  int32_t LoadAll() override;
  // Creates every element as a new detail of the entry; every element is tried. False when
  // the host refused one, or without an entry.
  virtual bool SaveAllNew();

  FCNoteEntry* GetNoteEntry() const { return mEntry; }

 private:
  bool HasEntryRecord() const;

  FCNoteEntry* mEntry;
};

class __FCCollectionDetail : public __FCCollectionData {};

// Elements are __FCNoInciDetail records.
class __FCCollectionNoInciDetail : public __FCCollectionDetail {};

// Elements are __FCCellDetail records.
class __FCCollectionCellDetail : public __FCCollectionDetail {
 public:
  // Every record of every cell, measure by measure and staff by staff within a measure.
  int32_t LoadAll() override;
  // Every incident of the element class in the cell; the elements are not bound to it.
  virtual int32_t LoadAllInCell(FCCell* cell);
  // Every incident of every cell of the region, staff slot by staff slot and measure by
  // measure within each slot; the elements are not bound to a cell. Nothing for an empty
  // region.
  virtual int32_t LoadAllInRegion(FCMusicRegion* region);

 private:
  void AppendAllInCell(FCCell* cell);
};

#endif
