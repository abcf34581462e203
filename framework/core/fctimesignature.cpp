/*
 * Gives the beat arithmetic, text and comparisons of plain and composite time signatures, and
 * moves composite beat groups between their stored element records and a flat list of entries.
 * When a signature's composite-top or composite-bottom flag is set, its beats or beat-duration
 * word holds an item number instead of a count or duration. CreateCompositeTop and
 * CreateCompositeBottom load that item's element records and PackGroups flattens them into packed
 * entries. The beat walk, the text, the extremes and IsIdentical read only those packed entries.
 * Saving runs the other way: UnpackGroups rebuilds the elements from the packed entries, every old
 * record of the item is deleted, and then the collection is saved.
 */
#include "fctimesignature.h"

#include <algorithm>
#include <iterator>

#include "fcbytes.h"
#include "fcstring.h"
#include "hostbinding.h"

// Four beats of 1024 EDUs; the base data then works on this object's own 7-byte record.
FCTimeSignature::FCTimeSignature() {
  SetBeats(4);
  SetBeatDuration(1024);
  SetDataPointer(mRecord, false);
}

void FCTimeSignature::CopyDataFrom(__FCBaseData* other) {
  // Copies only from another object of the same class; any other source leaves the record as it
  // was.
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

// The beats word is at offset 0 and the duration word at offset 2. Both are stored unsigned and
// read back signed, so a word above 0x7FFF reads as negative.
int16_t FCTimeSignature::GetBeats() const { return static_cast<int16_t>(GetRecordWord(mRecord, 0)); }
void FCTimeSignature::SetBeats(int16_t beats) { SetRecordWord(mRecord, 0, static_cast<uint16_t>(beats)); }
int16_t FCTimeSignature::GetBeatDuration() const { return static_cast<int16_t>(GetRecordWord(mRecord, 2)); }
void FCTimeSignature::SetBeatDuration(int16_t duration) {
  SetRecordWord(mRecord, 2, static_cast<uint16_t>(duration));
}

namespace {

// The groups of the item, loaded and packed when that half of the signature is composite.
template <typename Groups>
Groups* CreateGroups(bool composite, int16_t item) {
  // The collection is returned even for a plain half, empty in that case, so callers never check
  // for null but must always delete it.
  auto* groups = new Groups;
  if (composite) {
    groups->LoadAllForItem(static_cast<uint16_t>(item));
    groups->PackGroups();
  }
  return groups;
}

// A whole note in EDUs: a beat of d EDUs is written as the unit kTimeTextWhole / d.
constexpr int32_t kTimeTextWhole = 4096;

// A dotted beat: its unit is a third of it, and each beat counts three of those.
bool IsTripleDuration(int32_t duration) { return duration != 0 && duration % 3 == 0; }

}  // namespace

// Plain example: 2 beats of 1536 divides by 3, so it becomes 6 beats of unit 512, and 4096 / 512
// writes "6/8". With 4 beats of 1024 the duration is not triple, so the text is "4/4".
void FCTimeSignature::GetText(FCString* out) {
  out->SetCStr("");
  if (!GetCompositeTop()) {
    int32_t beats = GetBeats();
    int32_t duration = GetBeatDuration();
    if (IsTripleDuration(duration)) {
      duration /= 3;
      beats *= 3;
    }
    // The check comes after the tripling and guards the division below.
    if (beats == 0 || duration == 0) {
      out->SetCStr("???");
      return;
    }
    out->AppendInteger(beats);
    out->AppendCStr("/");
    // This is integer division, so a duration that does not divide 4096 is written rounded down:
    // 1000 writes 4.
    out->AppendInteger(kTimeTextWhole / duration);
    return;
  }
  // Each group's counts are joined by "+" and followed by "/unit". With two or more groups, each
  // group is put in parentheses and the groups are joined by "+". Example: top groups {3} and {2}
  // with bottom durations 1024 and 512 give "(3/4)+(2/8)".
  FCCompositeTimeSigTop* top = CreateCompositeTop();
  // Without a composite bottom, every group takes the signature's duration word as its beat
  // duration.
  FCCompositeTimeSigBottom* bottom = GetCompositeBottom() ? CreateCompositeBottom() : nullptr;
  const int32_t groups = top->GetGroupCount();
  for (int32_t group = 0; group < groups; ++group) {
    // A group the bottom lacks has no unit: its counts are written as they are, over "?".
    const int32_t duration = bottom ? bottom->GetBeatDuration(group, 0) : GetBeatDuration();
    const bool triple = IsTripleDuration(duration);
    if (groups > 1) out->AppendCStr("(");
    // The loop ends at the first missing entry, so a group without entries writes nothing before
    // "/".
    for (int32_t i = 0; const auto* entry = top->GetGroupEntry(group, i); ++i) {
      if (i > 0) out->AppendCStr("+");
      const int32_t count = static_cast<int16_t>(entry->value);
      out->AppendInteger(triple ? count * 3 : count);
    }
    out->AppendCStr("/");
    // Only the first duration of each bottom group is used for that group's unit.
    const int32_t unit = triple ? duration / 3 : duration;
    if (unit == 0) {
      out->AppendCStr("?");
    } else {
      out->AppendInteger(kTimeTextWhole / unit);
    }
    if (groups > 1) out->AppendCStr(")");
    if (group + 1 < groups) out->AppendCStr("+");
  }
  delete top;
  delete bottom;
}

FCCompositeTimeSigTop* FCTimeSignature::CreateCompositeTop() {
  // The beats word is passed as the item number; CreateGroups reads it only when the composite-top
  // flag is set.
  return CreateGroups<FCCompositeTimeSigTop>(GetCompositeTop(), GetBeats());
}

FCCompositeTimeSigBottom* FCTimeSignature::CreateCompositeBottom() {
  return CreateGroups<FCCompositeTimeSigBottom>(GetCompositeBottom(), GetBeatDuration());
}

namespace {

// The beat durations of compound meters: dotted values from a dotted 64th to a dotted whole.
constexpr int32_t kCompoundBeats[] = {96, 192, 384, 768, 1536, 3072, 6144};

}  // namespace

bool FCTimeSignature::IsCompoundBeatDuration(int32_t duration) {
  return std::find(std::begin(kCompoundBeats), std::end(kCompoundBeats), duration) != std::end(kCompoundBeats);
}

namespace {

// The entries of every group, each as a signed 16-bit value, folded from the start value.
template <typename Groups, typename Pick>
int16_t FoldGroupValues(Groups* groups, int32_t start, Pick pick) {
  // Entries before the first group start are skipped, as in the other walks. Example: Larger over
  // counts {3 (start), 2, 4 (start)} gives 4. The groups are deleted here, so callers hand over
  // ownership.
  int32_t result = start;
  bool grouped = false;
  for (int32_t i = 0; i < groups->GetPackedCount(); ++i) {
    grouped = grouped || groups->IsPackedGroupStart(i);
    if (grouped) result = pick(result, static_cast<int16_t>(groups->GetPackedValue(i)));
  }
  delete groups;
  return static_cast<int16_t>(result);
}

int32_t Larger(int32_t a, int32_t b) { return b > a ? b : a; }
int32_t Smaller(int32_t a, int32_t b) { return b < a ? b : a; }

// The search's start value for the shortest duration.
constexpr int32_t kNoShortest = 100000;

// Creates a placeholder record under a new number, then saves the groups under that number.
// On failure nothing of it stays in the document.
template <typename Element, typename Groups>
int32_t SaveUnderNewNumber(Groups* groups) {
  // The placeholder's item and incident words are both 0xFFFF when it is created. The number is
  // read back from the placeholder only after the host has accepted the create.
  if (!groups) return 0;
  Element placeholder;
  SetRecordWord(placeholder.GetKey(), 0, 0xFFFF);
  SetRecordWord(placeholder.GetKey(), __FCInciOther::kIncidentOffset, 0xFFFF);
  if (FX_CreateEData(placeholder.GetEDataTag(), placeholder.GetKey(), placeholder.GetDataPtr(), Element::kRecordSize,
                     placeholder.GetEDataVersion()) == 0) {
    return 0;
  }
  const uint16_t number = placeholder.GetItemNo();
  if (groups->SaveAllForItem(number)) return number;
  groups->DeleteAllForItem(number);
  return 0;
}

}  // namespace

int16_t FCTimeSignature::GetLargestBeatCount() {
  // A plain top has no groups, so its beats word is the count itself.
  if (!GetCompositeTop()) return GetBeats();
  return FoldGroupValues(CreateCompositeTop(), 0, Larger);
}

int16_t FCTimeSignature::GetShortestBeatDuration() {
  if (!GetCompositeBottom()) return GetBeatDuration();
  return FoldGroupValues(CreateCompositeBottom(), kNoShortest, Smaller);
}

int16_t FCTimeSignature::GetLongestBeatDuration() {
  if (!GetCompositeBottom()) return GetBeatDuration();
  return FoldGroupValues(CreateCompositeBottom(), 0, Larger);
}

bool FCTimeSignature::SaveNewCompositeTop(FCCompositeTimeSigTop* top) {
  // The flag and the number are set only after a successful save, so a failure leaves this record
  // untouched.
  const int32_t number = SaveUnderNewNumber<__FCCompositeTimeSigTopElement>(top);
  if (number == 0) return false;
  SetCompositeTop(true);
  SetBeats(static_cast<int16_t>(number));
  return true;
}

bool FCTimeSignature::SaveNewCompositeBottom(FCCompositeTimeSigBottom* bottom) {
  const int32_t number = SaveUnderNewNumber<__FCCompositeTimeSigBottomElement>(bottom);
  if (number == 0) return false;
  SetCompositeBottom(true);
  SetBeatDuration(static_cast<int16_t>(number));
  return true;
}

// Every entry from the first group start on must be a compound duration, and the loop stops at the
// first one that is not. Example: {1536, 768} is compound; {1536, 1024} is not.
bool FCTimeSignature::IsCompound() {
  if (!GetCompositeBottom()) return IsCompoundBeatDuration(GetBeatDuration());
  FCCompositeTimeSigBottom* bottom = CreateCompositeBottom();
  bool compound = true;
  bool grouped = false;
  for (int32_t i = 0; i < bottom->GetPackedCount() && compound; ++i) {
    grouped = grouped || bottom->IsPackedGroupStart(i);
    if (grouped) compound = IsCompoundBeatDuration(bottom->GetPackedValue(i));
  }
  delete bottom;
  return compound;
}

namespace {

// Both signatures' groups of one half, made and compared.
template <typename Groups>
bool SameHalves(Groups* mine, Groups* theirs) {
  const bool same = mine->HasSameGroups(*theirs);
  delete mine;
  delete theirs;
  return same;
}

}  // namespace

// The flags are compared first because, when a flag is set, the beats or duration word is an item
// number. Comparing those words would then compare record numbers rather than the groups
// themselves.
bool FCTimeSignature::IsIdentical(FCTimeSignature* other) {
  if (!other || GetCompositeTop() != other->GetCompositeTop() ||
      GetCompositeBottom() != other->GetCompositeBottom()) {
    return false;
  }
  if (GetCompositeTop()) {
    if (!SameHalves(CreateCompositeTop(), other->CreateCompositeTop())) return false;
  } else if (GetBeats() != other->GetBeats()) {
    return false;
  }
  if (!GetCompositeBottom()) return GetBeatDuration() == other->GetBeatDuration();
  return SameHalves(CreateCompositeBottom(), other->CreateCompositeBottom());
}

// Example: one top group {2, 3} over a plain duration of 512 gives beats of 1024 and 1536 EDUs, so
// the starts are {0, 1024} followed by the end 2560.
std::vector<int32_t> FCTimeSignature::CompositeBeatStarts() {
  FCCompositeTimeSigTop* top = CreateCompositeTop();
  FCCompositeTimeSigBottom* bottom = CreateCompositeBottom();
  std::vector<int32_t> starts;
  int32_t start = 0;
  int32_t group = -1;
  for (int32_t i = 0; i < top->GetPackedCount(); ++i) {
    if (top->IsPackedGroupStart(i)) ++group;
    if (group < 0) continue;
    const auto count = static_cast<int16_t>(top->GetPackedValue(i));
    // Top group g takes the first duration of bottom group g. A top group beyond the bottom's
    // groups gets 0, so its beats are skipped.
    const int32_t unit = GetCompositeBottom() ? bottom->GetBeatDuration(group, 0) : GetBeatDuration();
    const int32_t duration = count * unit;
    // A beat without duration starts nowhere and takes no time; the others keep theirs.
    if (duration <= 0) continue;
    starts.push_back(start);
    start += duration;
  }
  delete top;
  delete bottom;
  // The end is added only when there is at least one beat. So an empty list means no beats, and
  // otherwise the last element is the end and never a beat start.
  if (!starts.empty()) starts.push_back(start);
  return starts;
}

bool FCTimeSignature::IsBeatStart(int32_t position) {
  if (!GetCompositeTop()) return GetBeatDuration() > 0 && position % GetBeatDuration() == 0;
  const std::vector<int32_t> starts = CompositeBeatStarts();
  // The search leaves out the last element, the end, so the end position is not reported as a beat
  // start.
  return !starts.empty() && std::find(starts.begin(), starts.end() - 1, position) != starts.end() - 1;
}

int32_t FCTimeSignature::GetBeatIndex(int32_t position) {
  // Example: with a duration of 1024, position 2048 is beat 2.
  if (!GetCompositeTop()) return IsBeatStart(position) ? position / GetBeatDuration() : -1;
  const std::vector<int32_t> starts = CompositeBeatStarts();
  if (starts.empty()) return -1;
  const auto it = std::find(starts.begin(), starts.end() - 1, position);
  return it == starts.end() - 1 ? -1 : static_cast<int32_t>(it - starts.begin());
}

int32_t FCTimeSignature::GetBeatStart(int32_t position) {
  if (!GetCompositeTop()) {
    const int32_t duration = GetBeatDuration();
    // (position - 1) makes an exact beat start return the previous beat. Example with 1024:
    // position 2048 gives 1024, 2050 gives 2048, and position 0 gives (-1) / 1024 = 0 because
    // division truncates.
    return duration > 0 ? duration * ((position - 1) / duration) : 0;
  }
  const std::vector<int32_t> starts = CompositeBeatStarts();
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    // A position before 0 or at or after the end lies in no beat and gives 0.
    if (position >= starts[i] && position < starts[i + 1]) return starts[i];
  }
  return 0;
}

int32_t FCTimeSignature::CountBeats() {
  // The beats word counts only when both the word and the duration are positive.
  if (!GetCompositeTop()) return GetBeatDuration() > 0 && GetBeats() > 0 ? GetBeats() : 0;
  const std::vector<int32_t> starts = CompositeBeatStarts();
  // One less than the list size, because the list ends with the end position.
  return starts.empty() ? 0 : static_cast<int32_t>(starts.size()) - 1;
}

int32_t FCTimeSignature::GetNextBeatStart(int32_t position) {
  if (!GetCompositeTop()) {
    const int32_t duration = GetBeatDuration();
    if (duration <= 0) return position;
    // Example with 4 beats of 1024: position 1500 gives k = 2, so the result is 2048. Position
    // 3500 gives k = 4, which is not below 4, so 3500 comes back unchanged.
    const int32_t k = position / duration + 1;
    return k < GetBeats() ? duration * k : position;
  }
  const std::vector<int32_t> starts = CompositeBeatStarts();
  // The end of the last beat is not a beat start.
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    // This is the first start strictly after the position.
    if (starts[i] > position) return starts[i];
  }
  return position;
}

__FCCompositeTimeSigTopElement::__FCCompositeTimeSigTopElement() { SetDataPointer(mRecord, false); }

uint32_t __FCCompositeTimeSigTopElement::GetEDataTag() { return MakeEDataTag('o', 't', 'T', 'U'); }

void __FCCompositeTimeSigTopElement::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

int32_t __FCCompositeTimeSigTopElement::GetBeatCount(int pair) const {
  // Each pair takes 6 bytes: the 32-bit count at 6 * pair and the group-start word 4 bytes after
  // it. Pair 1 fills bytes 6 to 11.
  return static_cast<int32_t>(GetRecordLong(mRecord, 6 * pair));
}

uint16_t __FCCompositeTimeSigTopElement::GetGroupStart(int pair) const { return GetRecordWord(mRecord, 6 * pair + 4); }

void __FCCompositeTimeSigTopElement::SetPair(int pair, int32_t count, uint16_t groupStart) {
  SetRecordLong(mRecord, 6 * pair, static_cast<uint32_t>(count));
  SetRecordWord(mRecord, 6 * pair + 4, groupStart);
  SetLoadedSize(kRecordSize);
}

__FCCompositeTimeSigBottomElement::__FCCompositeTimeSigBottomElement() { SetDataPointer(mRecord, false); }

uint32_t __FCCompositeTimeSigBottomElement::GetEDataTag() { return MakeEDataTag('o', 't', 'T', 'L'); }

void __FCCompositeTimeSigBottomElement::CopyDataFrom(__FCBaseData* other) {
  if (IsSameClass(other)) CopyRecordInto(mRecord, kRecordSize, other);
}

// Each entry takes 4 bytes: the duration at 4 * entry and the group-start word 2 bytes after it.
// Three entries fill the 12 bytes.
uint16_t __FCCompositeTimeSigBottomElement::GetBeatDuration(int entry) const { return GetRecordWord(mRecord, 4 * entry); }

uint16_t __FCCompositeTimeSigBottomElement::GetGroupStart(int entry) const {
  return GetRecordWord(mRecord, 4 * entry + 2);
}

void __FCCompositeTimeSigBottomElement::SetEntry(int entry, uint16_t duration, uint16_t groupStart) {
  SetRecordWord(mRecord, 4 * entry, duration);
  SetRecordWord(mRecord, 4 * entry + 2, groupStart);
  SetLoadedSize(kRecordSize);
}

// Example: top elements {(3,1), (2,0)} and {(4,1), (0,0)} pack to (3,1), (2,0), (4,1). A zero
// value ends that element's entries, even when later entries in it are nonzero, and null items are
// skipped.
void __FCCompositeTimeSigGroups::PackGroups() {
  mPacked.clear();
  for (int32_t i = 0; i < GetCount(); ++i) {
    auto* element = static_cast<__FCInciOther*>(GetItemAt(i));
    if (!element) continue;
    for (int e = 0; e < EntriesPerElement(); ++e) {
      const Entry entry = ReadEntry(element, e);
      if (entry.value == 0) break;
      mPacked.push_back(entry);
    }
  }
}

// The item is taken from the first element before ClearAll removes the elements. With empty packed
// entries, the elements are still cleared and 0 is returned.
int32_t __FCCompositeTimeSigGroups::UnpackGroups(uint16_t item) {
  if (item == 0) {
    auto* first = static_cast<__FCInciOther*>(GetItemAt(0));
    if (!first) return 0;
    item = first->GetItemNo();
  }
  ClearAll();
  const int perElement = EntriesPerElement();
  // Entries are split perElement at a time. Example: three top entries at two per element make
  // incidents 0 and 1, the last padded with {0, 0}, which PackGroups reads as the end.
  for (size_t i = 0; i < mPacked.size(); i += perElement) {
    __FCInciOther* element = NewInciElement();
    SetRecordWord(element->GetKey(), 0, item);
    SetRecordWord(element->GetKey(), __FCInciOther::kIncidentOffset, static_cast<uint16_t>(i / perElement));
    for (int e = 0; e < perElement; ++e) {
      WriteEntry(element, e, i + e < mPacked.size() ? mPacked[i + e] : Entry{0, 0});
    }
    Add(element);
  }
  return GetCount();
}

int32_t __FCCompositeTimeSigGroups::GetGroupCount() const {
  return static_cast<int32_t>(
      std::count_if(mPacked.begin(), mPacked.end(), [](const Entry& entry) { return entry.groupStart != 0; }));
}

// current counts groups from 1, so group g is current == g + 1, and the walk stops once it passes
// that group.
int32_t __FCCompositeTimeSigGroups::GetGroupElementCount(int32_t group) const {
  int32_t current = 0;
  int32_t count = 0;
  for (const Entry& entry : mPacked) {
    if (entry.groupStart != 0) ++current;
    if (current > group + 1) break;
    if (current == group + 1) ++count;
  }
  return count;
}

// Group-start words and entries before the first group start are not compared, only values within
// the numbered groups.
bool __FCCompositeTimeSigGroups::HasSameGroups(const __FCCompositeTimeSigGroups& other) const {
  const int32_t groups = GetGroupCount();
  if (other.GetGroupCount() != groups) return false;
  for (int32_t group = 0; group < groups; ++group) {
    const int32_t count = GetGroupElementCount(group);
    if (other.GetGroupElementCount(group) != count) return false;
    for (int32_t i = 0; i < count; ++i) {
      const Entry* mine = GetGroupEntry(group, i);
      const Entry* theirs = other.GetGroupEntry(group, i);
      if ((mine ? mine->value : 0) != (theirs ? theirs->value : 0)) return false;
    }
  }
  return true;
}

int32_t __FCCompositeTimeSigGroups::GetPackedValue(int32_t index) const {
  return index >= 0 && index < GetPackedCount() ? mPacked[index].value : 0;
}

bool __FCCompositeTimeSigGroups::IsPackedGroupStart(int32_t index) const {
  return index >= 0 && index < GetPackedCount() && mPacked[index].groupStart != 0;
}

// current starts at -1, so entries before the first group start belong to no group and are never
// returned. The pointer points into the vector, so appending may leave it dangling.
__FCCompositeTimeSigGroups::Entry* __FCCompositeTimeSigGroups::GetGroupEntry(int32_t group, int32_t index) {
  int32_t current = -1;
  int32_t inGroup = 0;
  for (Entry& entry : mPacked) {
    if (entry.groupStart != 0) {
      ++current;
      inGroup = 0;
    }
    if (current > group) return nullptr;
    if (current == group && inGroup++ == index) return &entry;
  }
  return nullptr;
}

const __FCCompositeTimeSigGroups::Entry* __FCCompositeTimeSigGroups::GetGroupEntry(int32_t group,
                                                                                  int32_t index) const {
  // The non-const walk does not change any entry, so the const version reuses it and only returns
  // the pointer as const.
  return const_cast<__FCCompositeTimeSigGroups*>(this)->GetGroupEntry(group, index);
}

int32_t FCCompositeTimeSigTop::AddGroup(int32_t count) {
  // Example: AddGroup(3) on empty entries appends (1,1), (1,0), (1,0) and returns 0.
  if (count < 1 || count > kMaxGroupEntries) return -1;
  for (int32_t i = 0; i < count; ++i) AppendPacked({1, static_cast<uint16_t>(i == 0 ? 1 : 0)});
  return GetGroupCount() - 1;
}

int32_t FCCompositeTimeSigTop::CalcGroupTotal(int32_t group) const {
  int32_t total = 0;
  // Each count is read as its signed low 16 bits, so an upper half is ignored.
  for (int32_t i = 0; const Entry* entry = GetGroupEntry(group, i); ++i) total += static_cast<int16_t>(entry->value);
  return total;
}

int32_t FCCompositeTimeSigBottom::AddGroup() {
  AppendPacked({1024, 1});
  return GetGroupCount() - 1;
}

bool FCCompositeTimeSigBottom::RemoveGroup(int32_t group) {
  // The bounds are checked against packed entries, not groups. Only values move down; the
  // group-start words stay in place and the last entry is dropped. Example: {1024, 512, 768} with
  // group 1 removed gives {1024, 768}.
  if (group < 0 || group >= GetPackedCount()) return false;
  for (int32_t i = group; i + 1 < GetPackedCount(); ++i) GetPackedEntry(i)->value = GetPackedEntry(i + 1)->value;
  RemoveLastPacked();
  return true;
}

bool __FCCompositeTimeSigGroups::SaveAll() {
  // Loaded elements are needed to supply the item number. When there are packed entries,
  // UnpackGroups(0) leaves at least one element, so GetItemAt(0) below is never null.
  if (mPacked.empty() || GetCount() == 0) return false;
  UnpackGroups(0);
  // Incidents the host kept would stay as groups beyond the new ones.
  if (!DeleteAllForItem(static_cast<__FCInciOther*>(GetItemAt(0))->GetItemNo())) return false;
  return __FCCollectionData::SaveAll();
}

bool __FCCompositeTimeSigGroups::SaveAllForItem(uint16_t item) {
  // Packed entries always produce at least one element here, so a 0 from UnpackGroups comes only
  // from empty entries. The item's old records are then deleted before the new ones are saved.
  if (mPacked.empty() || UnpackGroups(item) == 0) return false;
  if (!DeleteAllForItem(item)) return false;
  return __FCCollectionData::SaveAll();
}

FCCompositeTimeSigTop::Entry FCCompositeTimeSigTop::ReadEntry(__FCInciOther* element, int index) const {
  auto* top = static_cast<__FCCompositeTimeSigTopElement*>(element);
  // The full 32-bit count is read; callers cut it to its signed low 16 bits.
  return {top->GetBeatCount(index), top->GetGroupStart(index)};
}

void FCCompositeTimeSigTop::WriteEntry(__FCInciOther* element, int index, const Entry& entry) const {
  static_cast<__FCCompositeTimeSigTopElement*>(element)->SetPair(index, entry.value, entry.groupStart);
}

FCCompositeTimeSigBottom::Entry FCCompositeTimeSigBottom::ReadEntry(__FCInciOther* element, int index) const {
  auto* bottom = static_cast<__FCCompositeTimeSigBottomElement*>(element);
  return {bottom->GetBeatDuration(index), bottom->GetGroupStart(index)};
}

void FCCompositeTimeSigBottom::WriteEntry(__FCInciOther* element, int index, const Entry& entry) const {
  // The value is cut to 16 bits, so only durations up to 0xFFFF are kept whole.
  static_cast<__FCCompositeTimeSigBottomElement*>(element)->SetEntry(index, static_cast<uint16_t>(entry.value),
                                                                    entry.groupStart);
}
