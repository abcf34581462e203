// __FCCollection: an owning array of framework objects, visited and ordered through
// FCIteratorHandler callbacks; FCStrings and FCNumbers are its value collections.
#ifndef QV_FCCOLLECTION_H
#define QV_FCCOLLECTION_H

#include <cstdint>

#include "fcbase.h"

class FCCell;
class FCString;
class FCSettingsPairs;

class FCIteratorHandler : public __FCBase {
 public:
  const char* ClassName() const override { return "FCIteratorHandler"; }
  // True to go on with the next item.
  virtual bool Iterate(__FCBase* item) { return true; }
  // Nothing here calls it; entry walks with a second pass do.
  virtual bool IterateSecondPass(__FCBase* item) { return false; }
  virtual bool IterateIndex(__FCBase* item, int32_t index) { return true; }
  virtual bool IsMatch(__FCBase* item) { return false; }
  // Positive when a belongs after b.
  virtual int32_t Compare(__FCBase* a, __FCBase* b) { return 0; }
  // False cancels a browser run before anything is loaded. Cell browsers pass the cell they
  // are about to load; record browsers pass null.
  virtual bool PrepareIteration(FCCell* cell) { return true; }
  // False ends a browser run after the first record is loaded.
  virtual bool StartIteration() { return true; }
  virtual void EndIteration() {}
  virtual void IterationDone() {}

  // Cell browsers save the frames of a cell they walked only when the handler asks.
  bool GetSaveFrames() const { return mSaveFrames; }
  void SetSaveFrames(bool on) { mSaveFrames = on; }

 private:
  bool mSaveFrames = false;
};

class __FCIteratorBase : public __FCBase {
 public:
  // How many items Iterate accepted.
  virtual int32_t ForEach(FCIteratorHandler* handler) = 0;
  virtual __FCBase* FindFirst(FCIteratorHandler* handler) = 0;
};

class __FCCollection : public __FCIteratorBase {
 public:
  __FCCollection() = default;
  ~__FCCollection() override;

  const char* ClassName() const override { return "__FCCollection"; }
  int32_t ForEach(FCIteratorHandler* handler) override;
  __FCBase* FindFirst(FCIteratorHandler* handler) override;
  virtual int32_t ForEachIndex(FCIteratorHandler* handler);

  int32_t GetCount() const { return mCount; }
  int32_t GetCapacity() const { return mCapacity; }
  void ReserveExtra(int32_t n);
  // Appends the item; the collection owns it from now on.
  void Add(__FCBase* item);
  void InsertItemAt(__FCBase* item, int32_t index);
  __FCBase* GetItemAt(int32_t index) const;
  bool DeleteItemAt(int32_t index);
  void ClearAll();
  bool Sort(FCIteratorHandler* handler);
  // Moves every item of the source, in order, to the end of this collection, which owns them
  // from then on; the source ends empty. The number moved.
  int32_t MoveAllFrom(__FCCollection* source);

 protected:
  // Forget items without deleting them, for collections that do not own their items.
  void DetachAll();
  bool DetachItemAt(int32_t index);

 private:
  int32_t mCount = 0;
  int32_t mCapacity = 0;
  __FCBase** mItems = nullptr;
};

class FCStrings : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCStrings"; }
  FCString* GetItemAt(int32_t index) const;
  // Appends a copy of the string; nothing for null.
  void AddCopy(const FCString* string);
  // A new text of every item in order; the caller owns it.
  FCString* Join() const;
  // One pair per line with "=" after its first unit: the key before the first "=", the value
  // after it. The caller owns the result. (Defined with the settings files.)
  FCSettingsPairs* CreateSettingsPairs() const;
};

class FCNumber : public __FCBase {
 public:
  const char* ClassName() const override { return "FCNumber"; }
  int32_t GetInt() const { return mInt; }
  void SetInt(int32_t value) { mInt = value; }
  float GetFloat() const { return mFloat; }
  void SetFloat(float value) { mFloat = value; }

 private:
  int32_t mInt = 0;
  float mFloat = 0;
};

class FCNumbers : public __FCCollection {
 public:
  FCNumber* GetItemAt(int32_t index) const;
  // Appends x, with x truncated toward zero as the integer value.
  void AddFloat(float x);
  // Appends value, as the integer and as the float.
  void AddInt(int32_t value);
};

#endif
