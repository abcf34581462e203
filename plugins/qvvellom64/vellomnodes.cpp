/*
 * Stores pitch pairs as settings keys and reads them back. Each pair becomes four key-value
 * entries whose keys PairKey builds from a field prefix, an optional list number and the pair's
 * number from 1. The current list uses no list number, while saved set n uses n and adds a name
 * key. Loading walks pair numbers upward until a key is missing. HoldsSamePairs compares lists
 * regardless of order, and FindIdenticalList uses it to spot a set already saved.
 */
#include "vellomnodes.h"

#include <cstdlib>
#include <string>

#include "fcfilestream.h"
#include "fcsettings.h"

namespace {

// The order matters: indexes 0 to 3 are the order of the values written and of the entries found
// on reading, so From, To, direction, in use.
constexpr const char* kPairKeys[] = {"QVVELLOM_LIST_FROM_", "QVVELLOM_LIST_TO_", "QVVELLOM_LIST_UPDIRECTION_",
                                     "QVVELLOM_LIST_INUSE_"};
constexpr const char* kNameKey = "QVVELLOM_LIST_NAME_";

// The key of one field of pair i: the field's key, the list number and "_" unless there is
// none, and i.
FCString PairKey(const char* field, uint32_t listNumber, int32_t i) {
  std::string key = field;
  // For example, field "QVVELLOM_LIST_TO_" with list 3 and pair 2 gives "QVVELLOM_LIST_TO_3_2";
  // with kNoListNumber it gives "QVVELLOM_LIST_TO_2".
  if (listNumber != kNoListNumber) key += std::to_string(listNumber) + "_";
  key += std::to_string(i);
  return FCString(key.c_str());
}

}  // namespace

const char* DirectionCode(int32_t direction) {
  if (direction == kDirectionUp) return "1";
  if (direction == kDirectionDown) return "0";
  return "2";
}

int32_t DirectionFromCode(const FCString* value) {
  FCString copy;
  copy.SetString(value);
  // Leading blanks, a sign and digits; nothing readable counts 0.
  const long code = std::strtol(copy.GetCStr(), nullptr, 10);
  // For example, "1" is Up; "0", "" and "abc" are Down; "2" and "-1" are Closest.
  if (code == 0) return kDirectionDown;
  if (code == 1) return kDirectionUp;
  return kDirectionClosest;
}

FCVellomNode::FCVellomNode(const FCString* from, const FCString* to, int32_t direction)
    : mDirection(direction < kDirectionUp ? kDirectionUp : direction > kDirectionClosest ? kDirectionClosest : direction) {
  if (from) mFrom.SetString(from);
  if (to) mTo.SetString(to);
}

FCVellomNode* FCVellomNodes::GetItemAt(int32_t index) const {
  return static_cast<FCVellomNode*>(__FCCollection::GetItemAt(index));
}

void FCVellomNodes::StoreNodesToPairs(FCSettingsPairs* pairs, uint32_t listNumber) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    FCVellomNode* node = GetItemAt(i);
    FCString direction(DirectionCode(node->GetDirection()));
    FCString inUse(node->GetInUse() ? "1" : "0");
    const FCString* values[] = {node->GetFrom(), node->GetTo(), &direction, &inUse};
    for (size_t field = 0; field < 4; ++field) {
      const FCString key = PairKey(kPairKeys[field], listNumber, i + 1);
      pairs->Add(new FCSettingsPair(&key, values[field]));
    }
  }
}

void FCVellomNodes::LoadNodesFromPairs(const FCSettingsPairs* pairs, uint32_t listNumber) {
  if (!pairs) return;
  // A gap ends the list: with pairs 1, 2 and 4 stored, only 1 and 2 are read.
  for (int32_t i = 1;; ++i) {
    FCSettingsPair* found[4] = {};
    for (size_t field = 0; field < 4; ++field) {
      const FCString key = PairKey(kPairKeys[field], listNumber, i);
      found[field] = pairs->Find(&key);
      if (!found[field]) return;
    }
    auto* node = new FCVellomNode(found[0]->GetValue(), found[1]->GetValue(), DirectionFromCode(found[2]->GetValue()));
    // Only the exact value "1" marks the pair in use.
    node->SetInUse(found[3]->GetValue()->Equals(FCString("1")));
    Add(node);
  }
}

bool FCVellomNodes::HoldsSamePairs(FCVellomNodes* other) const {
  if (!other || other->GetCount() != GetCount()) return false;
  for (int32_t i = 0; i < other->GetCount(); ++i) {
    FCVellomNode* wanted = other->GetItemAt(i);
    bool partner = false;
    // Matches are not used up, so a pair repeated in one list needs only one partner in the other.
    for (int32_t j = 0; j < GetCount() && !partner; ++j) {
      FCVellomNode* node = GetItemAt(j);
      partner = node->GetFrom()->Equals(*wanted->GetFrom()) && node->GetTo()->Equals(*wanted->GetTo()) &&
                node->GetDirection() == wanted->GetDirection();
    }
    if (!partner) return false;
  }
  return true;
}

void FCVellomList::SetName(const FCString* name) {
  if (name) {
    mName.SetString(name);
  } else {
    mName.SetCStr("");
  }
}

void FCVellomList::WriteToStream(FCTextFileStream* stream, int32_t n) const {
  FCSettingsPairs pairs;
  const FCString key = PairKey(kNameKey, kNoListNumber, n);
  pairs.Add(new FCSettingsPair(&key, &mName));
  StoreNodesToPairs(&pairs, static_cast<uint32_t>(n));
  stream->WritePairs(&pairs);
}

bool FCVellomList::LoadFromPairs(const FCSettingsPairs* pairs, int32_t n) {
  const FCString key = PairKey(kNameKey, kNoListNumber, n);
  FCSettingsPair* name = pairs ? pairs->Find(&key) : nullptr;
  if (!name) return false;
  SetName(name->GetValue());
  LoadNodesFromPairs(pairs, static_cast<uint32_t>(n));
  // A name line with no pair 1 gives false, which also ends the reading of later sets in
  // LoadPitchLists.
  return GetCount() > 0;
}

FCVellomList* FCVellomLists::GetItemAt(int32_t index) const {
  return static_cast<FCVellomList*>(__FCCollection::GetItemAt(index));
}

FCVellomList* FCVellomLists::FindIdenticalList(FCVellomNodes* pairs) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->HoldsSamePairs(pairs)) return GetItemAt(i);
  }
  return nullptr;
}
