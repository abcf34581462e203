// Pitch pairs: one pair (a pitch name to look for and the one to put in its place, with the
// direction the new pitch goes), the ordered pairs of the pitch list, a named saved set of
// pairs and the saved sets, with their keys in the settings file and the pitch list file.
#ifndef QV_VELLOMNODES_H
#define QV_VELLOMNODES_H

#include <cstdint>

#include "fccollection.h"
#include "fcstring.h"

class FCSettingsPairs;
class FCTextFileStream;

// Where the new pitch goes from the old one; the Direction popup's item indexes.
enum VellomDirection : int32_t { kDirectionUp = 0, kDirectionDown = 1, kDirectionClosest = 2 };

// The code a direction is written as ("1" Up, "0" Down, "2" Closest and anything else), and
// the direction a written value stands for (decimal: 0 Down, 1 Up, any other number Closest).
const char* DirectionCode(int32_t direction);
int32_t DirectionFromCode(const FCString* value);

class FCVellomNode : public __FCBase {
 public:
  // Copies both texts (null: empty); the direction is clamped to Up..Closest.
  FCVellomNode(const FCString* from, const FCString* to, int32_t direction);

  FCString* GetFrom() { return &mFrom; }
  FCString* GetTo() { return &mTo; }
  int32_t GetDirection() const { return mDirection; }
  bool GetInUse() const { return mInUse; }
  void SetInUse(bool inUse) { mInUse = inUse; }

 private:
  FCString mFrom;
  FCString mTo;
  int32_t mDirection;
  bool mInUse = false;
};

// No list number: the keys of the current pairs in the settings file.
constexpr uint32_t kNoListNumber = 0xFFFFFFFF;

class FCVellomNodes : public __FCCollection {
 public:
  FCVellomNode* GetItemAt(int32_t index) const;

  // Appends four pairs per node (FROM, TO, UPDIRECTION, INUSE), keyed with the node's number
  // from 1, after the list number and "_" unless it is kNoListNumber.
  void StoreNodesToPairs(FCSettingsPairs* pairs, uint32_t listNumber) const;
  // Appends nodes 1, 2, ... read from those keys; the first node with a key missing ends it.
  void LoadNodesFromPairs(const FCSettingsPairs* pairs, uint32_t listNumber);
  // As many nodes, each with a node of the other with the same From, To (exactly) and
  // direction; order and in-use flags aside.
  bool HoldsSamePairs(FCVellomNodes* other) const;
};

// A saved pitch set: its pairs and its name.
class FCVellomList : public FCVellomNodes {
 public:
  FCString* GetName() { return &mName; }
  // Null gives the empty name.
  void SetName(const FCString* name);

  // Writes the set as set n of the pitch list file: its name line, then its pairs.
  void WriteToStream(FCTextFileStream* stream, int32_t n) const;
  // True when set n has a name line and at least one pair was read.
  bool LoadFromPairs(const FCSettingsPairs* pairs, int32_t n);

 private:
  FCString mName;
};

class FCVellomLists : public __FCCollection {
 public:
  FCVellomList* GetItemAt(int32_t index) const;
  // The first saved set holding the same pairs; null when none does.
  FCVellomList* FindIdenticalList(FCVellomNodes* pairs) const;
};

#endif
