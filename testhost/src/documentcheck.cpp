// The integrity check of the current document (testhost/check.h): records that lost what they
// belong to, entries and measures whose flags and records disagree, cells that overfill their
// measure, and records that nothing uses any longer.
#include "testhost/check.h"

#include <algorithm>
#include <map>
#include <set>

#include "documenttext.h"
#include "pagelayout.h"
#include "scoremodel.h"
#include "scorelayout.h"
#include "testhost/testhost.h"

namespace testhost {

namespace {

using namespace documenttext;

// Details of single notes: their first word is the note's id.
constexpr uint32_t kNoteDetailTags[] = {0x4502636E, 0x45024168, Tag("eddo"), Tag("ednC"),
                                        Tag("edac"), 0x45035473, 0x45035465};

// The entry flags that announce detail records, and the records each announces; the flag lies
// in the first flags word (32-bit) or, for the smart-shape marks, in the second (16-bit).
struct DetailFlag {
  const char* name;
  size_t word;
  uint32_t flag;
  std::vector<uint32_t> tags;
};
const DetailFlag kDetailFlags[] = {
    {"articulation", kEntryFlags, kArticulations, {kArticulationTag}},
    {"tuplet", kEntryFlags, kTupletStart, {kTupletTag}},
    {"note detail", kEntryFlags, kNoteDetails, {0x4502636E, 0x45024168, Tag("ednC"), Tag("edAS")}},
    {"stem and beam detail", kEntryFlags, kStemDetails,
     {Tag("edST"), Tag("edSt"), Tag("edSU"), Tag("edsl"), Tag("edub"), 0x45024248, 0x4502424C, 0x45026248, 0x4502624C}},
    {"secondary beam break", kEntryFlags, kSecondaryBeamBreak, {Tag("edsB")}},
    {"performance", kEntryFlags, kPerformanceDetails, {Tag("edac")}},
    {"smart shape mark", kEntryFlags2, kSmartShapeEnd, {kEntryMarkTag}},
};

// The records that name a text block, and the word (by its byte offset) that does: text
// expression definitions, the full names of staves (their records, the settings that change
// them, staff styles), the names of staff groups, and measure texts.
constexpr struct {
  uint32_t tag;
  size_t word;
} kTextBlockNames[] = {{kTextDefTag, kTextDefBlock}, {kStaffTag, 30},      {Tag("SOSC"), 30},
                       {Tag("SOSY"), 30},            {Tag("SDNG"), 4},     {Tag("dtmt"), 0}};

// Where a measure's words lie in the 26-byte layout of older hosts and in the 30-byte one.
struct MeasureWords {
  size_t beats, beatDuration, flagsA, flagsB, displayBeats, displayBeatDuration, flagsC;
};
constexpr MeasureWords kOlderMeasure{4, 6, 8, 10, 12, 14, 16};
constexpr MeasureWords kNewerMeasure{8, 10, 12, 14, 16, 18, 20};
constexpr uint16_t kUsesDisplaySignature = 0x0004;  // flags C
constexpr uint16_t kDisplayCompositeTop = 0x0100;
constexpr uint16_t kDisplayCompositeBottom = 0x0200;

// A text block's raw text is 'tx' and the type word at 24: 'xp' for an expression's.
constexpr size_t kTextBlockRawType = 24;
constexpr uint16_t kExpressionRawType = 0x7870;

// Below host 0x11000000 categories are 104 bytes, and their names and the descriptions of text
// expressions are 8-bit.
constexpr uint32_t kUTF16TextHost = 0x11000000;
constexpr size_t kOlderCategorySize = 104;

int16_t Signed(const RecordBytes& bytes, size_t offset) { return static_cast<int16_t>(WordAt(bytes, offset)); }

// The zero-terminated text at from, in the host version's form; none when it does not end
// within the record.
std::optional<std::u16string> TextAt(const RecordBytes& bytes, size_t from) {
  if (HostVersion() >= kUTF16TextHost) return UnitsOf(bytes, from);
  std::u16string text;
  for (size_t at = from; at < bytes.size(); ++at) {
    if (!bytes[at]) return text;
    text.push_back(bytes[at]);
  }
  return std::nullopt;
}

class Check {
 public:
  Check() {
    const std::optional<RecordKey> last = LastRecordKey(kMeasureTag);
    mLastMeasure = last ? (*last)[0] : 0;
    for (const auto& [id, bytes] : SnapshotRecords()) {
      const auto& [document, part, tag, key] = id;
      if (document == CurrentDocument() && part == kWholeDocument) mRecords[tag][key] = bytes;
    }
    mNames.Places();
    for (const auto& [cell, entries] : mCells) {
      for (const EntryBytes& entry : entries) {
        const uint32_t number = GetRecordLong(entry.data(), kEntryNumber);
        mEntries[number] = {&entry, cell, mNames.EntryKey(number)};
      }
    }
  }

  std::vector<std::string> Run() {
    EntryDetails();
    EntryFlags();
    MeasureFlags();
    SmartShapes();
    Expressions();
    Cells();
    PastTheLastMeasure();
    PartSystems();
    Unused();
    return std::move(mProblems);
  }

 private:
  struct Entry {
    const EntryBytes* bytes;
    CellKey cell;
    std::string place;
  };

  const std::map<RecordKey, RecordBytes>& Of(uint32_t tag) {
    static const std::map<RecordKey, RecordBytes> kNone;
    auto it = mRecords.find(tag);
    return it == mRecords.end() ? kNone : it->second;
  }

  bool Has(uint32_t tag, const RecordKey& key) { return Of(tag).count(key) != 0; }

  // Whether the entry (or, for records kept by measure, the measure) has a record of the tag,
  // at any incident.
  bool HasDetail(uint32_t tag, uint32_t entry) {
    const auto& records = Of(tag);
    auto it = records.lower_bound({entry, INT64_MIN});
    return it != records.end() && it->first[0] == entry;
  }

  std::string EntryName(int64_t number) { return mNames.EntryKey(number); }

  // A record as the document text names it: "record edIM s1m2.1,0".
  std::string RecordName(uint32_t tag, const RecordKey& key) {
    std::string text = "record " + FormatTag(tag) + " ";
    for (size_t i = 0; i < key.size(); ++i) {
      if (i) text += ",";
      text += i == 0 && IsEntryKeyed(FindKeyLayout(tag)) ? EntryName(key[0]) : std::to_string(key[i]);
    }
    return text;
  }

  void Add(const std::string& problem) { mProblems.push_back(problem); }

  bool IsNoteDetail(uint32_t tag) {
    return std::find(std::begin(kNoteDetailTags), std::end(kNoteDetailTags), tag) != std::end(kNoteDetailTags);
  }

  // Every detail record belongs to an entry, and a note's detail to a note of it.
  void EntryDetails() {
    for (const auto& [tag, records] : mRecords) {
      if (!IsEntryKeyed(FindKeyLayout(tag))) continue;
      for (const auto& [key, bytes] : records) {
        auto entry = mEntries.find(static_cast<uint32_t>(key[0]));
        if (entry == mEntries.end()) {
          Add(RecordName(tag, key) + " is a detail of entry " + std::to_string(key[0]) + ", which does not exist");
          continue;
        }
        if (!IsNoteDetail(tag)) continue;
        const uint16_t note = WordAt(bytes, 0);
        const uint8_t* record = entry->second.bytes->data();
        bool found = false;
        for (int32_t n = 0; n < NoteCount(record) && !found; ++n) found = WordAt(*entry->second.bytes, kNotes + kNoteSize * n + kNoteID) == note;
        if (!found) Add(RecordName(tag, key) + " belongs to note " + std::to_string(note) + ", which " + entry->second.place + " does not have");
      }
    }
  }

  // The flags that announce details and the details an entry has agree.
  void EntryFlags() {
    for (const auto& [number, entry] : mEntries) {
      const uint8_t* record = entry.bytes->data();
      for (const DetailFlag& detail : kDetailFlags) {
        std::string held;
        for (uint32_t tag : detail.tags) {
          if (HasDetail(tag, number)) held += (held.empty() ? "" : ", ") + FormatTag(tag);
        }
        const uint32_t flags =
            detail.word == kEntryFlags ? GetRecordLong(record, kEntryFlags) : GetRecordWord(record, detail.word);
        const bool flagged = (flags & detail.flag) != 0;
        if (flagged && held.empty()) {
          Add(entry.place + " has the " + detail.name + " flag but no " + detail.name + " record");
        } else if (!flagged && !held.empty()) {
          Add(entry.place + " has " + detail.name + " records (" + held + ") but not their flag");
        }
      }
    }
  }

  bool StaffExists(int64_t staff) { return Has(kStaffTag, {staff}); }

  // Whether the owner (an entry or a measure) holds a mark of the shape.
  bool Marks(uint32_t tag, int64_t owner, int64_t shape) {
    const auto& marks = Of(tag);
    for (auto it = marks.lower_bound({owner, INT64_MIN}); it != marks.end() && it->first[0] == owner; ++it) {
      if (WordAt(it->second, 0) == shape) return true;
    }
    return false;
  }

  // A measure's flags that it has smart shapes and expressions agree with its marks and its
  // expressions.
  void MeasureFlags() {
    for (const auto& [key, bytes] : Of(kMeasureTag)) {
      const MeasureWords& w = bytes.size() < kMeasureSize ? kOlderMeasure : kNewerMeasure;
      const std::string name = "measure " + std::to_string(key[0]);
      const bool flagged = (WordAt(bytes, w.flagsA) & kHasSmartShapes) != 0;
      const bool marked = HasDetail(kMeasureMarkTag, static_cast<uint32_t>(key[0]));
      if (flagged && !marked) Add(name + " has the smart shape flag but no smart shape mark (otMx)");
      if (!flagged && marked) Add(name + " has smart shape marks (otMx) but not their flag");
      const bool expressionFlag = (WordAt(bytes, w.flagsB) & kHasExpressions) != 0;
      const bool expressions = HasDetail(kExpressionTag, static_cast<uint32_t>(key[0]));
      if (expressionFlag && !expressions) Add(name + " has the expression flag but no expression (SODY)");
      if (!expressionFlag && expressions) Add(name + " has expressions (SODY) but not their flag");
    }
  }
  bool MeasureExists(int64_t measure) { return measure >= 1 && measure <= mLastMeasure; }

  // Smart shapes end where their ends say, and their marks and centre shapes belong to a shape
  // that reaches them.
  void SmartShapes() {
    constexpr const char* kEnds[] = {"starts", "ends"};
    for (const auto& [key, bytes] : Of(kSmartShapeTag)) {
      const std::string name = "smart shape " + std::to_string(key[0]);
      const bool onEntries = (LongAt(bytes, kShapeFlags) & kShapeOnEntries) != 0;
      for (int k = 0; k < 2; ++k) {
        const int64_t staff = Signed(bytes, kSegments[k]);
        const int64_t measure = Signed(bytes, kSegments[k] + 2);
        if (!StaffExists(staff)) Add(name + " " + kEnds[k] + " on staff " + std::to_string(staff) + ", which does not exist");
        if (!MeasureExists(measure)) {
          Add(name + " " + kEnds[k] + " in measure " + std::to_string(measure) + ", which does not exist");
        }
        if (!onEntries) continue;
        const uint32_t number = LongAt(bytes, kSegments[k] + 4);
        auto entry = mEntries.find(number);
        if (entry == mEntries.end()) {
          Add(name + " " + kEnds[k] + " on entry " + std::to_string(number) + ", which does not exist");
          continue;
        }
        if (std::get<0>(entry->second.cell) != staff || std::get<1>(entry->second.cell) != measure) {
          Add(name + " " + kEnds[k] + " on " + entry->second.place + " but names staff " + std::to_string(staff) +
              ", measure " + std::to_string(measure));
        }
        if (!Marks(kEntryMarkTag, number, key[0])) {
          Add(name + " " + kEnds[k] + " on " + entry->second.place + ", which has no mark of it");
        }
      }
      // A measure mark in every measure from the first to the last.
      const int64_t first = Signed(bytes, kSegments[0] + 2), last = Signed(bytes, kSegments[1] + 2);
      for (int64_t m = std::max<int64_t>(first, 1); m <= std::min(last, mLastMeasure); ++m) {
        if (!Marks(kMeasureMarkTag, m, key[0])) Add(name + " has no mark in measure " + std::to_string(m));
      }
    }
    for (const auto& [key, bytes] : Of(kMeasureMarkTag)) {
      const int64_t shape = WordAt(bytes, 0);
      const auto held = Of(kSmartShapeTag).find({shape});
      if (held == Of(kSmartShapeTag).end()) {
        Add(RecordName(kMeasureMarkTag, key) + " marks smart shape " + std::to_string(shape) + ", which does not exist");
      } else if (key[0] < Signed(held->second, kSegments[0] + 2) || key[0] > Signed(held->second, kSegments[1] + 2)) {
        Add(RecordName(kMeasureMarkTag, key) + " marks smart shape " + std::to_string(shape) +
            ", which does not reach measure " + std::to_string(key[0]));
      }
    }
    for (const auto& [key, bytes] : Of(kEntryMarkTag)) {
      const int64_t shape = WordAt(bytes, 0);
      const auto held = Of(kSmartShapeTag).find({shape});
      if (held == Of(kSmartShapeTag).end()) {
        Add(RecordName(kEntryMarkTag, key) + " marks smart shape " + std::to_string(shape) + ", which does not exist");
      } else if (!(LongAt(held->second, kShapeFlags) & kShapeOnEntries) ||
                 (LongAt(held->second, kSegments[0] + 4) != key[0] && LongAt(held->second, kSegments[1] + 4) != key[0])) {
        Add(RecordName(kEntryMarkTag, key) + " marks smart shape " + std::to_string(shape) + ", which does not end on " +
            EntryName(key[0]));
      }
    }
    for (const auto& [key, bytes] : Of(kCentreShapeTag)) {
      if (!Has(kSmartShapeTag, {key[0]})) {
        Add(RecordName(kCentreShapeTag, key) + " is a centre shape of smart shape " + std::to_string(key[0]) +
            ", which does not exist");
      }
    }
  }

  // Expressions name a definition and a staff the document has.
  void Expressions() {
    for (const auto& [key, bytes] : Of(kExpressionTag)) {
      const bool shape = (WordAt(bytes, kExpressionFlags) & kExpressionShape) != 0;
      const int64_t definition = WordAt(bytes, kExpressionDef);
      if (!Has(shape ? kShapeDefTag : kTextDefTag, {definition})) {
        Add(RecordName(kExpressionTag, key) + " shows " + (shape ? "shape" : "text") + " expression " +
            std::to_string(definition) + ", which does not exist");
      }
      const int64_t staff = Signed(bytes, kExpressionStaff);
      if (staff > 0 && !StaffExists(staff)) {
        Add(RecordName(kExpressionTag, key) + " lies on staff " + std::to_string(staff) + ", which does not exist");
      }
    }
  }

  // The entries of a cell end within its measure.
  void Cells() {
    for (const auto& [cell, entries] : mCells) {
      const auto [staff, measure, layer] = cell;
      if (entries.empty() || !MeasureExists(measure)) continue;
      int64_t end = 0;
      for (const EntryBytes& e : entries) {
        end = std::max<int64_t>(end, static_cast<int32_t>(GetRecordLong(e.data(), kPosition)) +
                                         static_cast<int64_t>(static_cast<int32_t>(GetRecordLong(e.data(), kActualDuration))));
      }
      const int32_t duration = MeasureDuration(staff, measure);
      if (duration > 0 && end > duration) {
        Add(CellName(cell) + " holds " + std::to_string(end) + " EDUs, more than its measure's " + std::to_string(duration));
      }
    }
  }

  static std::string CellName(const CellKey& cell) {
    const auto [staff, measure, layer] = cell;
    return "s" + std::to_string(staff) + "m" + std::to_string(measure) + (layer ? "L" + std::to_string(layer + 1) : "");
  }

  // Nothing is kept by a measure the document does not have.
  void PastTheLastMeasure() {
    const std::string past = " past the last measure (" + std::to_string(mLastMeasure) + ")";
    for (uint32_t tag : kMeasureItemTags) {
      for (const auto& [key, bytes] : Of(tag)) {
        if (!MeasureExists(key[0]) && tag != kMeasureTag) Add(RecordName(tag, key) + " lies" + past);
      }
    }
    for (uint32_t tag : kCellTags) {
      for (const auto& [key, bytes] : Of(tag)) {
        if (!MeasureExists(key[1])) Add(RecordName(tag, key) + " lies" + past);
      }
    }
    for (const auto& [cell, entries] : mCells) {
      if (!entries.empty() && !MeasureExists(std::get<1>(cell))) Add("the entries of " + CellName(cell) + " lie" + past);
    }
    for (const auto& [key, bytes] : Of(kNumberRegionTag)) {
      for (const NumberRegionLayout& layout : kNumberRegionLayouts) {
        if (bytes.size() == layout.size && !MeasureExists(Signed(bytes, layout.start))) {
          Add(RecordName(kNumberRegionTag, key) + " starts" + past);
        }
      }
    }
    for (const auto& [key, bytes] : Of(kStaffStyleTag)) {
      if (bytes.size() >= kStyleSize && !MeasureExists(Signed(bytes, kStyleStart))) {
        Add(RecordName(kStaffStyleTag, key) + " starts" + past);
      }
    }
  }

  // Each part's staff lists and staff sizes belong to systems the part has. Systems are items 1
  // and up as a signed word: the list of item 0 is the part's own staff list, and those of
  // negative items are its staff sets.
  void PartSystems() {
    std::set<std::pair<int16_t, int64_t>> systems;
    std::vector<std::tuple<int16_t, uint32_t, RecordKey>> listed;
    for (const auto& [id, bytes] : SnapshotRecords()) {
      const auto& [document, part, tag, key] = id;
      if (document != CurrentDocument() || part == kWholeDocument) continue;
      if (tag == layout::kSystemTag) systems.insert({part, key[0]});
      const bool system = static_cast<int16_t>(key[0]) > 0;
      if ((tag == score::kSystemStaffTag || tag == layout::kStaffSizeTag) && system) listed.emplace_back(part, tag, key);
    }
    for (const auto& [part, tag, key] : listed) {
      if (systems.count({part, key[0]})) continue;
      const std::string owner = part ? "part " + std::to_string(part) : "the score";
      Add(RecordName(tag, key) + (part ? " part " + std::to_string(part) : "") + " is " +
          (tag == layout::kStaffSizeTag ? "a staff size" : "a staff list") + " of system " + std::to_string(key[0]) +
          ", which " + owner + " does not have");
    }
  }

  // Records that only other records point to, kept while nothing uses them: the parts of
  // composite time signatures, text blocks (of expressions, names and measure texts), the
  // characters and enclosures of text expressions, the shape data of shape expressions, and the
  // definitions a plug-in marked as its own (by a description) that no expression shows, but for
  // those of the data category.
  void Unused() {
    std::set<int64_t> tops, bottoms;
    for (const auto& [key, bytes] : Of(kMeasureTag)) {
      const MeasureWords& w = bytes.size() < kMeasureSize ? kOlderMeasure : kNewerMeasure;
      const uint16_t flagsA = WordAt(bytes, w.flagsA), flagsC = WordAt(bytes, w.flagsC);
      if (flagsA & kCompositeTop) tops.insert(WordAt(bytes, w.beats));
      if (flagsA & kCompositeBottom) bottoms.insert(WordAt(bytes, w.beatDuration));
      if (!(flagsC & kUsesDisplaySignature)) continue;
      if (flagsC & kDisplayCompositeTop) tops.insert(WordAt(bytes, w.displayBeats));
      if (flagsC & kDisplayCompositeBottom) bottoms.insert(WordAt(bytes, w.displayBeatDuration));
    }
    for (const CellLayout& layout : kCellLayouts) {
      for (const auto& [key, bytes] : Of(layout.tag)) {
        const uint16_t flags = WordAt(bytes, kCellFlags);
        if (flags & kCompositeTop) tops.insert(WordAt(bytes, kCellBeats));
        if (flags & kCompositeBottom) bottoms.insert(WordAt(bytes, kCellBeatDuration));
      }
    }
    UnusedItems(kCompositeTopTag, tops, "no time signature uses");
    UnusedItems(kCompositeBottomTag, bottoms, "no time signature uses");

    std::set<int64_t> blocks, enclosures, shown;
    for (const auto& names : kTextBlockNames) {
      for (const auto& [key, bytes] : Of(names.tag)) {
        if (bytes.size() >= names.word + 2) blocks.insert(WordAt(bytes, names.word));
      }
    }
    for (const auto& [key, bytes] : Of(kTextDefTag)) {
      if (WordAt(bytes, kTextDefFlags) & kTextDefEnclosed) enclosures.insert(key[0]);
    }
    std::set<int64_t> raws;
    for (const auto& [key, bytes] : Of(kTextBlockTag)) {
      if (WordAt(bytes, kTextBlockRawType) == kExpressionRawType) raws.insert(WordAt(bytes, 0));
    }
    UnusedItems(kTextBlockTag, blocks, "nothing names");
    UnusedItems(kExpressionTextTag, raws, "no text block uses");
    UnusedItems(kEnclosureTag, enclosures, "no text expression uses");
    std::set<int64_t> shapes;
    for (const auto& [key, bytes] : Of(kShapeDefTag)) shapes.insert(key[0]);
    UnusedItems(kShapeDataTag, shapes, "belongs to no shape expression");

    for (const auto& [key, bytes] : Of(kExpressionTag)) {
      if (!(WordAt(bytes, kExpressionFlags) & kExpressionShape)) shown.insert(WordAt(bytes, kExpressionDef));
    }
    // The definitions of the category "QV Plug-in Data" hold plug-ins' data, never shown.
    std::set<uint16_t> dataCategories;
    const size_t categorySize = HostVersion() >= kUTF16TextHost ? kCategorySize : kOlderCategorySize;
    for (const auto& [key, bytes] : Of(kCategoryTag)) {
      if (bytes.size() == categorySize && TextAt(bytes, kCategoryName) == u"QV Plug-in Data") {
        dataCategories.insert(WordAt(bytes, 0));
      }
    }
    for (const auto& [key, bytes] : Of(kTextDefTag)) {
      const std::optional<std::u16string> description = TextAt(bytes, kTextDefFixed);
      if (!description || description->empty() || shown.count(key[0])) continue;
      if (dataCategories.count(WordAt(bytes, kTextDefCategory) & kCategoryID)) continue;
      Add(RecordName(kTextDefTag, key) + ", marked " + QuoteText(*description) + ", is shown by no expression");
    }
  }

  void UnusedItems(uint32_t tag, const std::set<int64_t>& used, const char* why) {
    int64_t reported = -1;
    for (const auto& [key, bytes] : Of(tag)) {
      if (key[0] == reported || used.count(key[0])) continue;
      reported = key[0];
      Add(RecordName(tag, {key[0]}) + ": " + why + " it");
    }
  }

  int64_t mLastMeasure = 0;
  std::map<uint32_t, std::map<RecordKey, RecordBytes>> mRecords;
  Writer mNames;  // names entries by their place, as the document text does
  const CellEntryMap& mCells = mNames.cellEntries;
  std::map<uint32_t, Entry> mEntries;
  std::vector<std::string> mProblems;
};

}  // namespace

std::vector<std::string> DocumentProblems() { return Check().Run(); }

}  // namespace testhost
