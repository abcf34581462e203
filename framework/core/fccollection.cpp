/*
 * Keeps owned object pointers in a growable array whose slots from the count up to the capacity
 * stay null. Removal either deletes items or only detaches them. Handler walks skip null slots,
 * and Sort orders items by the handler's Compare; FCStrings and FCNumbers add typed access and
 * value building.
 */
#include "fccollection.h"

#include <cstdint>

#include "fcstring.h"

__FCCollection::~__FCCollection() {
  for (int32_t i = 0; i < mCount; ++i) delete mItems[i];
  delete[] mItems;
}

void __FCCollection::ReserveExtra(int32_t n) {
  const int32_t need = mCount + n;
  if (mCapacity >= need) return;
  // The step follows the current count, and the capacity becomes the next multiple of the step
  // strictly above need. A count of 10 needing 11 gives 10*((11+10)/10) = 20; a count of 200
  // needing 201 gives step 50 and capacity 250.
  const int32_t step = mCount <= 100 ? 10 : mCount <= 1000 ? 50 : mCount <= 10000 ? 100 : 1000;
  const int32_t capacity = step * ((need + step) / step);
  auto** items = new __FCBase*[capacity];
  for (int32_t i = 0; i < capacity; ++i) items[i] = i < mCount ? mItems[i] : nullptr;
  delete[] mItems;
  mItems = items;
  mCapacity = capacity;
}

void __FCCollection::Add(__FCBase* item) {
  ReserveExtra(1);
  mItems[mCount++] = item;
}

void __FCCollection::InsertItemAt(__FCBase* item, int32_t index) {
  if (index < 0 || index >= mCount) {
    Add(item);
    return;
  }
  ReserveExtra(1);
  for (int32_t i = mCount; i > index; --i) mItems[i] = mItems[i - 1];
  mItems[index] = item;
  ++mCount;
}

__FCBase* __FCCollection::GetItemAt(int32_t index) const {
  return index >= 0 && index < mCount ? mItems[index] : nullptr;
}

bool __FCCollection::DeleteItemAt(int32_t index) {
  if (index < 0 || index >= mCount) return false;
  delete mItems[index];
  return DetachItemAt(index);
}

bool __FCCollection::DetachItemAt(int32_t index) {
  if (index < 0 || index >= mCount) return false;
  // Later items shift down and the freed last slot is nulled, so slots past the count stay null;
  // the item itself is not deleted.
  for (int32_t i = index; i + 1 < mCount; ++i) mItems[i] = mItems[i + 1];
  mItems[--mCount] = nullptr;
  return true;
}

void __FCCollection::ClearAll() {
  for (int32_t i = 0; i < mCount; ++i) {
    delete mItems[i];
    mItems[i] = nullptr;
  }
  mCount = 0;
}

void __FCCollection::DetachAll() {
  for (int32_t i = 0; i < mCount; ++i) mItems[i] = nullptr;
  mCount = 0;
}

int32_t __FCCollection::ForEach(FCIteratorHandler* handler) {
  int32_t accepted = 0;
  for (int32_t i = 0; i < mCount; ++i) {
    // Null slots are skipped and not counted, and a false from the handler stops the walk without
    // counting that item.
    if (!mItems[i]) continue;
    if (!handler->Iterate(mItems[i])) break;
    ++accepted;
  }
  return accepted;
}

int32_t __FCCollection::ForEachIndex(FCIteratorHandler* handler) {
  int32_t accepted = 0;
  for (int32_t i = 0; i < mCount; ++i) {
    if (!mItems[i]) continue;
    if (!handler->IterateIndex(mItems[i], i)) break;
    ++accepted;
  }
  return accepted;
}

__FCBase* __FCCollection::FindFirst(FCIteratorHandler* handler) {
  for (int32_t i = 0; i < mCount; ++i) {
    if (mItems[i] && handler->IsMatch(mItems[i])) return mItems[i];
  }
  return nullptr;
}

int32_t __FCCollection::MoveAllFrom(__FCCollection* source) {
  if (!source || source == this) return 0;
  const int32_t count = source->GetCount();
  // Reserving once keeps Add from regrowing for each item. Detaching the source afterwards keeps
  // both collections from deleting the same items.
  ReserveExtra(count);
  for (int32_t i = 0; i < count; ++i) Add(source->GetItemAt(i));
  source->DetachAll();
  return count;
}

bool __FCCollection::Sort(FCIteratorHandler* handler) {
  bool moved = false;
  // Each pair i<j whose Compare is positive is swapped, in quadratic time. Equal items may not
  // keep their order, pairs with a null slot are never compared, and the result says whether
  // anything moved.
  for (int32_t i = 0; i + 1 < mCount; ++i) {
    for (int32_t j = i + 1; j < mCount; ++j) {
      __FCBase* a = mItems[i];
      __FCBase* b = mItems[j];
      if (a && b && handler->Compare(a, b) > 0) {
        mItems[i] = b;
        mItems[j] = a;
        moved = true;
      }
    }
  }
  return moved;
}

FCString* FCStrings::GetItemAt(int32_t index) const {
  return static_cast<FCString*>(__FCCollection::GetItemAt(index));
}

void FCStrings::AddCopy(const FCString* string) {
  if (!string) return;
  auto* copy = new FCString;
  copy->SetString(string);
  Add(copy);
}

FCNumber* FCNumbers::GetItemAt(int32_t index) const {
  return static_cast<FCNumber*>(__FCCollection::GetItemAt(index));
}

void FCNumbers::AddInt(int32_t value) {
  auto* number = new FCNumber;
  number->SetInt(value);
  number->SetFloat(static_cast<float>(value));
  Add(number);
}

void FCNumbers::AddFloat(float x) {
  auto* number = new FCNumber;
  number->SetFloat(x);
  // Out-of-range values saturate instead of overflowing the conversion.
  int32_t whole = 0;
  // 2147483647.0f rounds to 2^31 as a float, so this test also catches 2^31, which the cast could
  // not hold. NaN fails x == x and keeps 0; 3.7 gives 3 and -3.7 gives -3.
  if (x >= 2147483647.0f) whole = INT32_MAX;
  else if (x <= -2147483648.0f) whole = INT32_MIN;
  else if (x == x) whole = static_cast<int32_t>(x);
  number->SetInt(whole);
  Add(number);
}

FCString* FCStrings::Join() const {
  auto* joined = new FCString;
  for (int32_t i = 0; i < GetCount(); ++i) joined->AppendString(GetItemAt(i));
  return joined;
}
