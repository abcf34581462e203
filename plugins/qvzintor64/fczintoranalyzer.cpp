/*
 * Scans a region for notes that need an accidental and adds one findings-list row per note.
 * Execute runs three passes over collections of analysed entries (by layer, by staff or
 * multi-staff instrument, and across all staves), with a per-cell cache that shares each loaded
 * cell among them, and then runs the tie scan. For each note that shows no accidental and is not
 * tied from before, AnalyzeCollection tries the same-beat check, then the search for a preceding
 * note of the same letter, then the key-change check, and stops at the first one that reports.
 * AddFinding keeps the first report for each note and builds the row's texts.
 */
#include "fczintoranalyzer.h"

#include "fcanalyzeentry.h"
#include "fccell.h"
#include "fcgroup.h"
#include "fckeysignature.h"
#include "fcmusicregion.h"
#include "fcnoteentry.h"
#include "fcnoteentrylayer.h"
#include "fcnote.h"
#include "fcpart.h"
#include "fcresultdatalist.h"
#include "fcstaff.h"
#include "fcstring.h"
#include "hostbinding.h"
#include "startup.h"
#include "zintoroptions.h"
#include "zintorprofiles.h"

namespace {

// gHostVersion values from which the host's multi-staff instrument records, the measure word read
// by MeasureKeyFlag and group start measures are used; on older hosts instruments are inferred,
// the flag is false and the start-measure test is skipped.
constexpr uint32_t kMultiStaffRecordsHost = 0x11000000;
constexpr uint32_t kKeyFlagHost = 0x12000000;
constexpr uint32_t kGroupStartHost = 0x10000000;
// InferMultiStaffInstruments accepts only groups with this bracket style.
constexpr uint16_t kGrandStaffBracket = 3;
// Notation flags of staves whose notes are not checked: percussion, and 0x200.
constexpr uint16_t kSkippedNotation = 0x2000 | 0x0200;

// One row per finding kind: the info text (before the reference for kinds with one), the
// parenthesis option that governs it (0: never; kinds 1 and 2 choose by distance) and whether
// its row starts checked.
struct FindingKindRow {
  const char* info;
  uint32_t paren;
  bool checked;
};

// Indexed by the FindingKind value, so the order must match the enum. Kinds 1 and 2 have option 0
// here because AddFinding picks theirs by distance, and the mismatched tie row is the only one
// that starts unchecked.
constexpr FindingKindRow kFindingKinds[] = {
    {"Differ on beat with ", zparen::kSameBeat, true},
    {"Pitch diff with ", 0, true},
    {"Pitch diff with ", 0, true},
    {"Accidental on previous grace note.", zparen::kAfterGraceNote, true},
    {"Layer line is missing accidental.", zparen::kSameMeasure, true},
    {"Note is missing accidental.", 0, true},
    {"Voiced chord note is missing accidental.", zparen::kSameMeasure, true},
    {"Note is different to preceeding key signature.", zparen::kKeySig, true},
    {"Tie with accidental over system break.", zparen::kSystemBreaks, true},
    {"Tie with accidental over (mismatched) system breaks.", zparen::kSystemBreaks, false},
};
// AddFinding rejects kinds at or beyond this count.
constexpr int32_t kKindCount = static_cast<int32_t>(sizeof kFindingKinds / sizeof kFindingKinds[0]);

// Kinds 1 and 2 by the measures between the note and its reference.
uint32_t DistanceParen(int32_t distance) {
  // Distance 0 gives the same-measure option, 1 the next-measure option, and 2 or more the
  // second-measure option; AddFinding passes the absolute distance.
  if (distance <= 0) return zparen::kSameMeasure;
  return distance == 1 ? zparen::kNextMeasure : zparen::kSecondMeasure;
}

// Only kinds 0 to 2 get the reference pitch and relation appended to their info text.
bool HasReferenceText(FindingKind kind) { return kind <= FindingKind::kPitchDiffOtherOctave; }

// The first unit of the pitch text, or 0 when there is no text.
char16_t LetterOf(const FCNotePitch* pitch) {
  const FCString* text = PitchTextOf(pitch);
  return text && !text->IsEmpty() ? text->GetCharacterAt(0) : 0;
}

// The text without accidental symbols: letter and octave.
bool SameLetterAndOctave(const FCString* a, const FCString* b) {
  // Skips '#', 'b' and 'x' in both strings and compares what is left, unit by unit. Example: "F#4"
  // and "Fb4" count as equal, while "F#4" and "F#5" do not.
  auto next = [](const FCString* s, uint64_t& i) -> int32_t {
    while (i < s->GetLength()) {
      const char16_t unit = s->GetCharacterAt(static_cast<int64_t>(i++));
      if (unit != u'#' && unit != u'b' && unit != u'x') return unit;
    }
    return -1;
  };
  uint64_t i = 0;
  uint64_t j = 0;
  for (;;) {
    const int32_t x = next(a, i);
    const int32_t y = next(b, j);
    if (x != y) return false;
    if (x < 0) return true;
  }
}

bool TiedFromPrevious(const FCNotePitch* note) { return (note->GetNoteFlags() & tgf::kTiedFromPrevious) != 0; }

// Entries on the same beat share measure and position, and grace notes match only other grace
// notes with the same grace index.
bool IsOnSameBeat(const FCAnalyzedEntry* a, const FCAnalyzedEntry* b) {
  if (a->GetMeasure() != b->GetMeasure() || a->GetPosition() != b->GetPosition()) return false;
  if (a->IsGrace() != b->IsGrace()) return false;
  return !a->IsGrace() || a->GetGraceIndex() == b->GetGraceIndex();
}

// Both region end positions are inclusive; only the first and last measures are checked by
// position.
bool IsEntryInRegion(const FCAnalyzedEntry* entry, const FCMusicRegion* region) {
  const int32_t measure = entry->GetMeasure();
  if (measure < region->GetStartMeasure() || measure > region->GetEndMeasure()) return false;
  if (measure == region->GetStartMeasure() && entry->GetPosition() < region->GetStartMeasurePos()) return false;
  return measure != region->GetEndMeasure() || entry->GetPosition() <= region->GetEndMeasurePos();
}

// FX_GetMaxLayers' answer, or 4 when it gives 0 or less.
int32_t LayerCount() {
  const int32_t layers = FX_GetMaxLayers();
  return layers > 0 ? layers : 4;
}

}  // namespace

// Cached per (measure, staff) while Execute runs, so every pass reads a cell from the host at most
// once.
struct FCZintorAnalyzer::KeptCell {
  // Every layer loaded.
  bool loaded = false;
  // Entries in more than one layer.
  bool multiLayer = false;
  // What AddCellEntries kept of the cell, in cell order (layer by layer).
  FCAnalyzeEntryCollection entries;
};

FCZintorAnalyzer::FCZintorAnalyzer(FCMusicRegion* region, uint32_t layerMask, FCResultDataList* findings)
    : mRegion(region), mLayerMask(layerMask), mFindings(findings) {}

FCZintorAnalyzer::~FCZintorAnalyzer() = default;

// A null region does nothing and returns false. The cache is dropped, pointing collections first
// and then the owning loose entries, before the tie scan runs.
bool FCZintorAnalyzer::Execute() {
  if (!mRegion) return false;
  // A scan changes nothing: the octave word, the layer count and the staves' slots are read
  // once, and each cell once for all three passes.
  FCOctaveBaseHold octaves;
  {
    FCFrameLoadHold frames;
    // Owns entries loaded for cached cells in layer modes that the cache cannot serve.
    mLooseEntries = std::make_unique<FCAnalyzeEntryCollection>();
    mKeepingCells = true;
    Analyze(mRegion);
    mKeepingCells = false;
    mKeptCells.clear();
    mLooseEntries.reset();
    mShownLayers.clear();
  }
  // The tie scan switches parts, whose staves sit in other slots.
  ScanSystemTies(mRegion);
  return true;
}

// mSingleLayerPass is true only during the layer pass, which makes MissingKind report layer
// findings. The independent-octaves rule comes from one option for the first two passes and from
// another for the cross-staff pass.
void FCZintorAnalyzer::Analyze(FCMusicRegion* region) {
  mInstruments.ClearAll();
  if (gCheckOptions & zcheck::kGrandStaff) {
    if (gHostVersion >= kMultiStaffRecordsHost) {
      mInstruments.LoadAll();
    } else {
      InferMultiStaffInstruments();
    }
  }
  mMeasuresLoaded = false;
  if (gCheckOptions & zcheck::kKeySigRestate) {
    // From measure 1, so that key changes before the region count: element i is measure i + 1.
    const int16_t start = region->GetStartMeasure();
    region->SetStartMeasure(1);
    mMeasures.LoadRegion(region);
    // The real start measure is restored, so the passes see the region unchanged.
    region->SetStartMeasure(start);
    mMeasuresLoaded = true;
  }
  mIndependentOctaves = (gCheckOptions & zcheck::kIndependentOctavesSame) != 0;
  mSingleLayerPass = true;
  RunLayerPass(region);
  mSingleLayerPass = false;
  RunInstrumentPass(region);
  mIndependentOctaves = (gCheckOptions & zcheck::kIndependentOctavesCross) != 0;
  RunCrossStaffPass(region);
}

void FCZintorAnalyzer::AddCell(int32_t measure, int32_t staff, int32_t layerMode,
                               FCAnalyzeEntryCollection& collection) {
  // While caching, this also loads and caches the cell on first use.
  KeptCell* kept = FindKeptCell(measure, staff);
  // While cells are kept, every entry is theirs: the pass's collection only points at them.
  if (kept) collection.SetOwnsEntries(false);
  // The cached all-layer list can serve shown layers or a single layer from 1 to 4; any other mode
  // loads the cell again.
  const bool keptMode = layerMode == FCNoteEntryCell::kShownLayers || (layerMode >= 1 && layerMode <= 4);
  if (kept && kept->loaded && keptMode) {
    for (int32_t i = 0; i < kept->entries.GetCount(); ++i) {
      FCAnalyzedEntry* entry = kept->entries.GetItemAt(i);
      // GetLayer is 1-based while IsKeptLayerChosen takes a 0-based layer.
      if (IsKeptLayerChosen(layerMode, entry->GetLayer() - 1)) collection.Add(entry);
    }
    return;
  }
  FCNoteEntryCell cell(static_cast<int16_t>(measure), static_cast<int16_t>(staff));
  cell.SetLayerMode(layerMode);
  if (!cell.Load()) return;
  // Without caching, the new entries go straight into the pass's collection.
  if (!kept) {
    AddCellEntries(cell, collection);
    return;
  }
  // Entries read again for a cached cell go into mLooseEntries, which owns them, because the
  // pass's collection does not own entries while caching.
  const int32_t first = mLooseEntries->GetCount();
  AddCellEntries(cell, *mLooseEntries);
  for (int32_t i = first; i < mLooseEntries->GetCount(); ++i) collection.Add(mLooseEntries->GetItemAt(i));
}

// Returns null when not caching. The map slot is created on first use, and a cell that fails to
// load stays cached with loaded false, so it is not asked for again.
FCZintorAnalyzer::KeptCell* FCZintorAnalyzer::FindKeptCell(int32_t measure, int32_t staff) {
  if (!mKeepingCells) return nullptr;
  std::unique_ptr<KeptCell>& kept = mKeptCells[{measure, staff}];
  if (kept) return kept.get();
  kept = std::make_unique<KeptCell>();
  FCNoteEntryCell cell(static_cast<int16_t>(measure), static_cast<int16_t>(staff));
  cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
  if (!cell.Load()) return kept.get();
  kept->loaded = true;
  for (int32_t i = 1; i < cell.GetCount(); ++i) {
    if (cell.GetItemAt(i)->GetLayerIndex() != cell.GetItemAt(0)->GetLayerIndex()) kept->multiLayer = true;
  }
  AddCellEntries(cell, kept->entries);
  return kept.get();
}

// A single-layer mode picks layer mode - 1; for example, mode 2 picks layer index 1. For shown
// layers, FX_GetShowLayer is asked once per layer and its answer is cached.
bool FCZintorAnalyzer::IsKeptLayerChosen(int32_t layerMode, int32_t layer) {
  if (layerMode != FCNoteEntryCell::kShownLayers) return layer == layerMode - 1;
  auto known = mShownLayers.find(layer);
  if (known == mShownLayers.end()) {
    known = mShownLayers.emplace(layer, FX_GetShowLayer(static_cast<int16_t>(layer)) != 0).first;
  }
  return known->second;
}

// Only staves with more than one layer in some measure of the region are scanned. Each chosen
// layer of such a staff gets one collection spanning all the region's measures, and layers above
// 32 are never tried because the mask has 32 bits.
void FCZintorAnalyzer::RunLayerPass(FCMusicRegion* region) {
  if (!(gCheckOptions & zcheck::kLayeredInstruments)) return;
  const int32_t layers = LayerCount();
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext());
    if (!HasMultiLayerMeasure(staff, region)) continue;
    for (int32_t layer = 1; layer <= layers && layer <= 32; ++layer) {
      if (!(mLayerMask & (1u << (layer - 1)))) continue;
      FCAnalyzeEntryCollection collection;
      for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) AddCell(m, staff, layer, collection);
      AnalyzeCollection(&collection, region);
    }
  }
}

// Uses the cached cell while caching; otherwise it loads each measure's cell and compares every
// entry's layer with the first entry's.
bool FCZintorAnalyzer::HasMultiLayerMeasure(int32_t staff, FCMusicRegion* region) {
  for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
    if (const KeptCell* kept = FindKeptCell(m, staff)) {
      if (kept->multiLayer) return true;
      continue;
    }
    FCNoteEntryCell cell(static_cast<int16_t>(m), static_cast<int16_t>(staff));
    cell.SetLayerMode(FCNoteEntryCell::kAllLayers);
    if (!cell.Load()) continue;
    for (int32_t i = 1; i < cell.GetCount(); ++i) {
      if (cell.GetItemAt(i)->GetLayerIndex() != cell.GetItemAt(0)->GetLayerIndex()) return true;
    }
  }
  return false;
}

// Staff 0 belongs to no instrument; otherwise the first instrument that lists the staff in any
// position is returned.
FCMultiStaffInstrument* FCZintorAnalyzer::InstrumentOf(int32_t staff) {
  if (staff == 0) return nullptr;
  for (int32_t i = 0; i < mInstruments.GetCount(); ++i) {
    FCMultiStaffInstrument* instrument = mInstruments.GetItemAt(i);
    for (int32_t s = 0; s < FCMultiStaffInstrument::kMaxStaves; ++s) {
      if (instrument->GetStaff(s) == staff) return instrument;
    }
  }
  return nullptr;
}

// A staff of an instrument is read only at the instrument's first staff, so its other staves, and
// every staff of an instrument whose first staff is outside the region, are skipped here. Every
// other staff gets a collection of its own.
void FCZintorAnalyzer::RunInstrumentPass(FCMusicRegion* region) {
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext());
    FCMultiStaffInstrument* instrument = InstrumentOf(staff);
    // An instrument is read at its first staff, with its other staves inside the region.
    if (instrument && instrument->GetStaff(0) != staff) continue;
    // Staves 1 and 2 of the instrument when their slots lie inside the region; 0 means none.
    int32_t others[2] = {0, 0};
    for (int32_t s = 1; instrument && s < FCMultiStaffInstrument::kMaxStaves; ++s) {
      const int32_t other = instrument->GetStaff(s);
      const int32_t otherSlot = FX_InstToSlot(static_cast<int16_t>(other), region->GetStartContext());
      if (otherSlot >= 1 && otherSlot >= region->GetStartSlot() && otherSlot <= region->GetEndSlot()) {
        others[s - 1] = other;
      }
    }
    FCAnalyzeEntryCollection collection;
    for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
      AddCell(m, staff, FCNoteEntryCell::kShownLayers, collection);
      for (const int32_t other : others) {
        if (other != 0) AddCell(m, other, FCNoteEntryCell::kShownLayers, collection);
      }
    }
    AnalyzeCollection(&collection, region);
  }
}

// One collection holds every staff of the region, so notes are compared across staves.
void FCZintorAnalyzer::RunCrossStaffPass(FCMusicRegion* region) {
  if (!(gCheckOptions & zcheck::kCrossStave)) return;
  FCAnalyzeEntryCollection collection;
  for (int32_t slot = region->GetStartSlot(); slot <= region->GetEndSlot(); ++slot) {
    const int32_t staff = FX_SlotToInst(static_cast<int16_t>(slot), region->GetStartContext());
    for (int32_t m = region->GetStartMeasure(); m <= region->GetEndMeasure(); ++m) {
      AddCell(m, staff, FCNoteEntryCell::kShownLayers, collection);
    }
  }
  AnalyzeCollection(&collection, region);
}

// Works in the score view. It takes groups of exactly two staves with the grand-staff bracket and
// a non-empty raw name, starting at measure 1 on newer hosts, and it skips a group if either staff
// already belongs to an instrument.
void FCZintorAnalyzer::InferMultiStaffInstruments() {
  FCPart score(0);
  score.SwitchTo();
  mInstruments.ClearAll();
  FCGroups groups;
  groups.LoadAll();
  for (int32_t i = 0; i < groups.GetCount(); ++i) {
    FCGroup* group = groups.GetItemAt(i);
    if (group->CountStaves() != 2) continue;
    if (gHostVersion >= kGroupStartHost && group->GetStartMeasure() != 1) continue;
    if (InstrumentOf(group->GetStartStaff()) || InstrumentOf(group->GetEndStaff())) continue;
    if (group->GetBracketStyle() != kGrandStaffBracket) continue;
    FCString* name = group->CreateRawNameString();
    const bool named = name && !name->IsEmpty();
    delete name;
    if (!named) continue;
    auto* instrument = new FCMultiStaffInstrument;
    instrument->SetStaff(0, group->GetStartStaff());
    instrument->SetStaff(1, group->GetEndStaff());
    instrument->SetStaff(2, 0);
    instrument->SetGroupID(group->GetGroupNumber());
    mInstruments.Add(instrument);
  }
  score.SwitchBack();
}

// ---- Note checks ----

void FCZintorAnalyzer::AddCellEntries(FCNoteEntryCell& cell, FCAnalyzeEntryCollection& collection) {
  // The key of the cell, asked of the host once for all its entries.
  FCCell place(cell.GetMeasure(), cell.GetStaff());
  // The key is asked of the host only when the first entry that needs it is reached, and only once
  // per cell.
  const FCKeySignature* key = nullptr;
  for (int32_t i = 0; i < cell.GetCount(); ++i) {
    FCNoteEntry* entry = cell.GetItemAt(i);
    // Entries whose 1-based layer is outside 1 to 32 or not in mLayerMask are left out.
    const int32_t layer = entry->GetLayerIndex() + 1;
    if (layer < 1 || layer > 32 || !(mLayerMask & (1u << (layer - 1)))) continue;
    // Rests first: they need no question to the host.
    if (entry->IsRest()) continue;
    FCCurrentStaffSpec spec;
    // Staves whose notation flags include kSkippedNotation are left out.
    if (spec.LoadForEntry(entry) && (*spec.GetNotationFlagsPtr() & kSkippedNotation)) continue;
    if (!key) key = place.GetKeySignature();
    auto* analysed = new FCAnalyzedEntry;
    analysed->Fill(entry, key);
    collection.Add(analysed);
  }
}

bool FCZintorAnalyzer::ShowsAccidental(const FCNotePitch* note) {
  return (note->GetNoteFlags() & tgf::kAccidentalShown) != 0;
}

// Returns null unless key restating loaded the measures. It walks down from the element where the
// measure would sit until the item number matches or drops below. Example: measure 5 with items 1,
// 2, 4, 5, 6 loaded (3 failed): element 4 is item 6, so the walk goes on, and element 3 is item 5,
// which matches.
FCKeySignature* FCZintorAnalyzer::MeasureKey(int32_t measure) {
  if (!mMeasuresLoaded || measure < 1) return nullptr;
  // Element i is measure i + 1 unless a measure before it did not load: then it lies lower.
  for (int32_t i = measure <= mMeasures.GetCount() ? measure - 1 : mMeasures.GetCount() - 1; i >= 0; --i) {
    auto* item = static_cast<FCMeasure*>(mMeasures.GetItemAt(i));
    if (item->GetItemNo() == measure) return item->GetKeySignature();
    if (item->GetItemNo() < measure) break;
  }
  return nullptr;
}

bool FCZintorAnalyzer::MeasureKeyFlag(int32_t measure) {
  if (gHostVersion < kKeyFlagHost) return false;
  auto known = mKeyFlags.find(measure);
  if (known != mKeyFlags.end()) return known->second;
  FCMeasure record;
  // The flag is the measure record's offset-6 word being nonzero; a record that fails to load
  // counts as false, and either answer is cached per measure.
  const bool flag = record.LoadItem(static_cast<uint16_t>(measure)) && record.GetOffset6Word() != 0;
  mKeyFlags[measure] = flag;
  return flag;
}

void FCZintorAnalyzer::AnalyzeCollection(FCAnalyzeEntryCollection* collection, FCMusicRegion* region) {
  // Builds the per-measure indices that EntriesOfMeasure, Measures, LettersOfMeasure and
  // HasEntriesIn use.
  collection->IndexMeasures();
  for (int32_t i = 0; i < collection->GetCount(); ++i) {
    FCAnalyzedEntry* entry = collection->GetItemAt(i);
    if (!IsEntryInRegion(entry, region)) continue;
    bool keyFlag = false;
    bool keyFlagKnown = false;
    for (int32_t n = 0; n < entry->GetCount(); ++n) {
      FCNotePitch* note = entry->GetItemAt(n);
      if (ShowsAccidental(note) || TiedFromPrevious(note)) continue;
      // The key flag is asked for at most once per entry, and only when some note reaches the
      // checks.
      if (!keyFlagKnown) {
        keyFlag = MeasureKeyFlag(entry->GetMeasure());
        keyFlagKnown = true;
      }
      if (CheckSameBeat(note, entry, collection)) continue;
      if (CheckPrecedingNotes(note, entry, collection, keyFlag)) continue;
      CheckKeyChange(note, entry, collection);
    }
  }
}

// Compares the note with every note of its own entry and of entries on the same beat. The first
// other note with the same letter and a different pitch text, even one only an octave away, gives
// a finding with that note as the reference.
bool FCZintorAnalyzer::CheckSameBeat(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection) {
  const char16_t letter = LetterOf(note);
  const FCString* text = PitchTextOf(note);
  for (const int32_t index : collection->EntriesOfMeasure(entry->GetMeasure())) {
    FCAnalyzedEntry* other = collection->GetItemAt(index);
    if (other != entry && !IsOnSameBeat(entry, other)) continue;
    for (int32_t n = 0; n < other->GetCount(); ++n) {
      FCNotePitch* candidate = other->GetItemAt(n);
      if (candidate == note || LetterOf(candidate) != letter) continue;
      const FCString* candidateText = PitchTextOf(candidate);
      if (text && candidateText && text->IsEqual(candidateText)) continue;
      AddFinding(FindingKind::kSameBeat, note, entry, candidate, other);
      return true;
    }
  }
  return false;
}

// When line is 0 or more and the entry has two or more notes, only the note at that index is
// tried; a single-note entry is always tried. A candidate matches by letter and octave under the
// independent-octaves rule, and by letter alone otherwise.
FCNotePitch* FCZintorAnalyzer::FindMatchingNote(FCNotePitch* note, FCAnalyzedEntry* entry, int32_t line) {
  const FCString* text = PitchTextOf(note);
  const char16_t letter = LetterOf(note);
  for (int32_t n = 0; n < entry->GetCount(); ++n) {
    if (line >= 0 && entry->GetCount() >= 2 && n != line) continue;
    FCNotePitch* candidate = entry->GetItemAt(n);
    const FCString* candidateText = PitchTextOf(candidate);
    if (mIndependentOctaves) {
      if (text && candidateText && SameLetterAndOctave(text, candidateText)) return candidate;
    } else if (LetterOf(candidate) == letter) {
      return candidate;
    }
  }
  return nullptr;
}

namespace {

// The walk of both preceding-note searches: from the last entry of the collection to the
// first, keeping the latest earlier entry with a match. Only the highest measure that holds a
// match can hold the result, so the measures are tried from the entry's measure down, each
// walked from its last entry to its first.
template <typename Match>
bool WalkPreceding(FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection, bool graceRule, char16_t letter,
                   Match match, FCNotePitchFoundInfo& found) {
  found.Note = nullptr;
  found.Entry = nullptr;
  const auto& measures = collection->Measures();
  // A letter outside 'A' to 'G' gives 0, so every measure is skipped and nothing is found.
  const uint32_t letterBit = letter >= u'A' && letter <= u'G' ? 1u << (letter - u'A') : 0;
  // upper_bound points past the entry's measure, so stepping back visits the entry's measure first
  // and then the lower ones.
  for (auto it = measures.upper_bound(entry->GetMeasure()); it != measures.begin();) {
    --it;
    if (!(collection->LettersOfMeasure(it->first) & letterBit)) continue;
    const std::vector<int32_t>& indices = it->second;
    for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
      FCAnalyzedEntry* candidate = collection->GetItemAt(*index);
      if (candidate == entry) continue;
      // Later entries in the entry's own measure are skipped; entries at the same position, such
      // as other layers on that beat, stay candidates.
      if (candidate->GetMeasure() == entry->GetMeasure() && candidate->GetPosition() > entry->GetPosition()) continue;
      FCAnalyzedEntry* best = found.Entry;
      if (best) {
        // Positions are compared only within one measure, because the walk returns after the first
        // measure with a match. Walking backwards, a candidate at an equal or later position
        // replaces the best, so among equal positions the entry earliest in the collection wins.
        if (candidate->GetPosition() < best->GetPosition()) continue;
        // Under the grace rule, a grace candidate does not replace a non-grace best, nor a grace
        // best with a higher grace index.
        if (graceRule && candidate->IsGrace() &&
            (!best->IsGrace() || best->GetGraceIndex() > candidate->GetGraceIndex())) {
          continue;
        }
      }
      FCNotePitch* matching = match(candidate);
      if (!matching) continue;
      found.Note = matching;
      found.Entry = candidate;
    }
    if (found.Entry) return true;
  }
  return false;
}

}  // namespace

bool FCZintorAnalyzer::FindPrecedingMatch(FCNotePitch* note, FCAnalyzedEntry* entry,
                                          FCAnalyzeEntryCollection* collection, FCNotePitchFoundInfo& found) {
  return WalkPreceding(entry, collection, true, LetterOf(note),
                       [&](FCAnalyzedEntry* candidate) { return FindMatchingNote(note, candidate, -1); }, found);
}

bool FCZintorAnalyzer::FindPrecedingChordLineMatch(FCNotePitch* note, FCAnalyzedEntry* entry,
                                                   FCAnalyzeEntryCollection* collection, FCNotePitchFoundInfo& found,
                                                   int32_t line) {
  return WalkPreceding(entry, collection, false, LetterOf(note),
                       [&](FCAnalyzedEntry* candidate) { return FindMatchingNote(note, candidate, line); }, found);
}

// A chord-line search reports the chord-line kind; otherwise the kind depends on whether the layer
// pass is running.
FindingKind FCZintorAnalyzer::MissingKind(int32_t line) const {
  if (line >= 0) return FindingKind::kChordLineMissing;
  return mSingleLayerPass ? FindingKind::kLayerMissing : FindingKind::kMissing;
}

namespace {

// A written accidental symbol right after the letter.
bool HasWrittenAccidental(const FCNotePitch* note) {
  // True when the second unit of the pitch text is '#', 'b' or 'x'.
  const FCString* text = PitchTextOf(note);
  if (!text || text->GetLength() < 2) return false;
  const char16_t unit = text->GetCharacterAt(1);
  return unit == u'#' || unit == u'b' || unit == u'x';
}

}  // namespace

// A written symbol counts only when the measure's key flag is set. With no preceding match, an
// unaltered note without a written symbol is left alone, and any other note is reported missing.
// After the plain comparison, chords of two or more notes under the chord-line option are searched
// again on the note's own line.
bool FCZintorAnalyzer::CheckPrecedingNotes(FCNotePitch* note, FCAnalyzedEntry* entry,
                                           FCAnalyzeEntryCollection* collection, bool keyFlag) {
  const bool written = keyFlag && HasWrittenAccidental(note);
  FCNotePitchFoundInfo found;
  if (!FindPrecedingMatch(note, entry, collection, found)) {
    if (note->GetRaiseLower() == 0 && !written) return false;
    AddFinding(MissingKind(-1), note, entry, nullptr, nullptr);
    return true;
  }
  if (CompareWithPreceding(note, entry, found.Note, found.Entry, collection, -1)) return true;
  if (!(gCheckOptions & zcheck::kChordLineInstruments) || entry->GetCount() < 2) return false;
  const int32_t line = entry->IndexOf(note);
  FCNotePitchFoundInfo lineFound;
  if (FindPrecedingChordLineMatch(note, entry, collection, lineFound, line)) {
    return CompareWithPreceding(note, entry, lineFound.Note, lineFound.Entry, collection, line);
  }
  if (note->GetRaiseLower() == 0 && !written) return false;
  AddFinding(FindingKind::kChordLineMissing, note, entry, nullptr, nullptr);
  return true;
}

// Returns true when it reports a finding, which ends the checks for this note.
bool FCZintorAnalyzer::CompareWithPreceding(FCNotePitch* note, FCAnalyzedEntry* entry, FCNotePitch* preceding,
                                            FCAnalyzedEntry* precedingEntry, FCAnalyzeEntryCollection* collection,
                                            int32_t line) {
  // The accidental of an earlier measure does not carry over.
  if (note->GetRaiseLower() != 0 && precedingEntry->GetMeasure() != entry->GetMeasure()) {
    AddFinding(MissingKind(line), note, entry, nullptr, nullptr);
    return true;
  }
  // Outside the courtesy range, a preceding note of another pitch is not reported.
  if (!IsWithinCourtesyRange(precedingEntry, entry, collection)) return false;
  // The same pitch text is reported only as a grace-note restatement: a grace note with a shown
  // accidental before a non-grace note in the same measure and on the same staff.
  if (IsSamePitchText(note, preceding)) {
    if ((gCheckOptions & zcheck::kRestateAfterGrace) && precedingEntry->IsGrace() && !entry->IsGrace() &&
        ShowsAccidental(preceding) && precedingEntry->GetMeasure() == entry->GetMeasure() &&
        precedingEntry->GetStaff() == entry->GetStaff()) {
      AddFinding(FindingKind::kAfterGraceNote, note, entry, preceding, precedingEntry);
      return true;
    }
    return false;
  }
  AddFinding(IsSameOctaveText(note, preceding) ? FindingKind::kPitchDiffSameOctave : FindingKind::kPitchDiffOtherOctave,
             note, entry, preceding, precedingEntry);
  return true;
}

// Example: notes in measures 3 and 7 are 4 apart. Under the measure-rest option, measures 4 to 6
// must each hold entries or the result is false; then the infinite range accepts, and a range of 2
// rejects. Range 0 allows only the same measure.
bool FCZintorAnalyzer::IsWithinCourtesyRange(FCAnalyzedEntry* earlier, FCAnalyzedEntry* later,
                                             FCAnalyzeEntryCollection* collection) {
  const int32_t a = earlier->GetMeasure();
  const int32_t b = later->GetMeasure();
  const int32_t distance = a > b ? a - b : b - a;
  if ((gCheckOptions & zcheck::kNoCourtesyAfterMeasureRest) && distance >= 2) {
    const int32_t low = a < b ? a : b;
    const int32_t high = a < b ? b : a;
    for (int32_t m = low + 1; m < high; ++m) {
      if (!collection->HasEntriesIn(m)) return false;
    }
  }
  if (gCourtesyMeasureRange == kInfiniteCourtesyRange) return true;
  return distance <= gCourtesyMeasureRange;
}

bool FCZintorAnalyzer::CheckKeyChange(FCNotePitch* note, FCAnalyzedEntry* entry, FCAnalyzeEntryCollection* collection) {
  if (!(gCheckOptions & zcheck::kKeySigRestate)) return false;
  const int32_t m = entry->GetMeasure();
  FCKeySignature* current = MeasureKey(m);
  if (!current) return false;
  FCNotePitchFoundInfo found;
  FindPrecedingMatch(note, entry, collection, found);
  // Example: range 2 at measure 10 looks back to measures 9 and 8 for the nearest key whose flats
  // or sharps differ from the current key. A range of 0 looks at no measure and reports nothing.
  const int32_t lowest = gCourtesyMeasureRange == kInfiniteCourtesyRange ? 1 : m - gCourtesyMeasureRange;
  FCKeySignature* before = nullptr;
  int32_t j = m - 1;
  for (; j >= lowest && j >= 1; --j) {
    FCKeySignature* key = MeasureKey(j);
    // A measure not seen is no key change.
    if (!key) continue;
    if (key->CalcFlats() != current->CalcFlats() || key->CalcSharps() != current->CalcSharps()) {
      before = key;
      break;
    }
  }
  if (!before) return false;
  // A preceding match that lies after the key change already restates the pitch, so there is no
  // finding.
  if (found.Entry && found.Entry->GetMeasure() > j) return false;
  // Step 0 is the letter 'A'.
  const int32_t step = LetterOf(note) - u'A';
  // Past seven the order starts again: a letter can keep its sharp and still change.
  if (before->CalcAlterationOnStep(step) == current->CalcAlterationOnStep(step)) return false;
  AddFinding(FindingKind::kKeyChange, note, entry, nullptr, nullptr);
  return true;
}

// ---- Findings ----

void FCZintorAnalyzer::AddFinding(FindingKind kind, FCNotePitch* note, FCAnalyzedEntry* entry, FCNotePitch* refNote,
                                  FCAnalyzedEntry* refEntry) {
  const int32_t k = static_cast<int32_t>(kind);
  // An unknown kind, a null note or entry, or a missing findings list adds nothing.
  if (k < 0 || k >= kKindCount || !note || !entry || !mFindings) return;
  const FindingKindRow& row = kFindingKinds[k];
  const bool withReference = refNote && refEntry;
  const uint32_t entryNumber = static_cast<uint32_t>(entry->GetEntryNumber());
  const int32_t noteIndex = entry->IndexOf(note);
  // One finding per note: the first report wins, whatever its kind.
  if (!mReportedKnown) {
    // The set is filled once from the rows already in the list when the first finding arrives, so
    // a note that already has a row never gets a second one.
    for (int32_t i = 0; i < mFindings->GetRowCount(); ++i) {
      if (const FCScanFinding* existing = FindingOfRow(mFindings->GetRow(i))) {
        mReported.insert({existing->EntryNumber, existing->NoteIndex});
      }
    }
    mReportedKnown = true;
  }
  // An (entry number, note index) pair already in the set means the note is already reported.
  if (!mReported.insert({entryNumber, noteIndex}).second) return;

  auto* finding = new FCScanFinding;
  finding->InfoText.SetCStr(row.info);
  uint32_t paren = row.paren;
  // Example: "Pitch diff with " plus the reference text "C#4" and the relation " (Layer 2)" gives
  // "Pitch diff with C#4 (Layer 2).".
  if (HasReferenceText(kind) && withReference) {
    finding->InfoText.AppendString(PitchTextOf(refNote));
    AppendRelationText(finding->InfoText, entry, refEntry);
    finding->InfoText.AppendCStr(".");
  }
  if (kind == FindingKind::kPitchDiffSameOctave || kind == FindingKind::kPitchDiffOtherOctave) {
    const int32_t distance = withReference ? entry->GetMeasure() - refEntry->GetMeasure() : 0;
    // Example: a note in measure 7 against a reference in measure 5 has distance 2, which selects
    // the second-measure option.
    paren = DistanceParen(distance < 0 ? -distance : distance);
  }
  // The finding is parenthesised only when its option bit is set in gParenOptions.
  finding->Parenthesize = paren != 0 && (gParenOptions & paren) != 0;
  // Every finding made here sets flag 2.
  finding->SetFlag2 = true;
  finding->EntryNumber = entryNumber;
  finding->Staff = static_cast<uint16_t>(entry->GetStaff());
  finding->Measure = entry->GetMeasure();
  finding->Position = entry->GetPosition();
  finding->ActualDuration = entry->GetActualDuration();
  finding->Layer = entry->GetLayer();
  finding->NoteIndex = noteIndex;
  finding->EntryIndex = entry->GetEntryIndex();
  GetStaffName(finding->Staff, finding->StaffName);
  note->GetPitchText(&finding->NoteText);
  if (withReference) {
    finding->HasReference = true;
    finding->RefStaff = static_cast<uint16_t>(refEntry->GetStaff());
    finding->RefMeasure = refEntry->GetMeasure();
    finding->RefLayer = refEntry->GetLayer();
    finding->RefPosition = refEntry->GetPosition();
    finding->RefActualDuration = refEntry->GetActualDuration();
    finding->RefNoteIndex = refEntry->IndexOf(refNote);
    finding->RefEntryIndex = refEntry->GetEntryIndex();
    refNote->GetPitchText(&finding->ReferenceNoteText);
  }
  BuildLocationText(finding, &finding->LocationText);
  BuildReferenceText(finding, &finding->ReferenceText);

  auto* listRow = new FCDataListRow;
  // Five cells, of which only cell 3 gets text here, the info text; the others stay empty.
  for (int32_t cell = 0; cell < 5; ++cell) {
    FCString text;
    if (cell == 3) text.SetString(&finding->InfoText);
    listRow->AddCopy(&text);
  }
  // The row starts checked or unchecked as the kind's table row says.
  listRow->SetChecked(row.checked);
  SetRowFinding(listRow, finding);
  mFindings->AddRow(listRow);
}

// Results are cached per staff. The order of choice is the staff's display name, then for an
// instrument's staff the group's display name with " [Staff n]", and finally "Staff #" with the
// number. Example: an unnamed staff 7 outside any instrument gives "Staff #7".
void FCZintorAnalyzer::GetStaffName(uint16_t staff, FCString& out) {
  auto known = mStaffNames.find(staff);
  if (known != mStaffNames.end()) {
    out.SetString(known->second.get());
    return;
  }
  out.SetCStr("");
  FCStaff record;
  if (staff != 0 && record.LoadItem(staff)) {
    FCString* name = record.CreateDisplayNameString();
    if (name) out.SetString(name);
    delete name;
  }
  FCMultiStaffInstrument* instrument = out.IsEmpty() ? InstrumentOf(staff) : nullptr;
  if (instrument) {
    FCGroup group;
    if (group.LoadGroup(instrument->GetGroupID())) {
      FCString* name = group.CreateDisplayNameString();
      if (name && !name->IsEmpty()) {
        out.SetString(name);
        const char* place = instrument->GetStaff(0) == staff   ? " [Staff 1]"
                            : instrument->GetStaff(1) == staff ? " [Staff 2]"
                                                               : " [Staff 3]";
        out.AppendCStr(place);
      }
      delete name;
    }
  }
  if (out.IsEmpty()) {
    out.SetCStr("Staff #");
    out.AppendInteger(staff);
  }
  auto name = std::make_unique<FCString>();
  name->SetString(&out);
  mStaffNames[staff] = std::move(name);
}

// Same staff and layer adds nothing; same staff in another layer adds " (Layer n)"; another staff
// of the same instrument adds " (on grand staff)"; any other staff adds its name in quotes.
void FCZintorAnalyzer::AppendRelationText(FCString& text, FCAnalyzedEntry* entry, FCAnalyzedEntry* refEntry) {
  if (entry->GetStaff() == refEntry->GetStaff()) {
    if (entry->GetLayer() == refEntry->GetLayer()) return;
    text.AppendCStr(" (Layer ");
    text.AppendInteger(refEntry->GetLayer());
    text.AppendCStr(")");
    return;
  }
  if (IsSameInstrument(entry, refEntry)) {
    text.AppendCStr(" (on grand staff)");
    return;
  }
  FCString name;
  GetStaffName(static_cast<uint16_t>(refEntry->GetStaff()), name);
  text.AppendCStr(" (on '");
  text.AppendString(&name);
  text.AppendCStr("')");
}

// Two different staves count as the same instrument only when both belong to one instrument.
bool FCZintorAnalyzer::IsSameInstrument(FCAnalyzedEntry* entry, FCAnalyzedEntry* refEntry) {
  FCMultiStaffInstrument* mine = InstrumentOf(entry->GetStaff());
  FCMultiStaffInstrument* theirs = InstrumentOf(refEntry->GetStaff());
  if (theirs) return mine == theirs;
  return !mine && entry->GetStaff() == refEntry->GetStaff();
}

// Example: "Staff: Flute,  Measure: 12,  Layer: 1,  Entry #: 3,  Note #: 1", with entry and note
// counted from 1.
void FCZintorAnalyzer::BuildLocationText(const FCScanFinding* finding, FCString* out) {
  out->SetCStr("Staff: ");
  out->AppendString(&finding->StaffName);
  out->AppendCStr(",  Measure: ");
  out->AppendInteger(finding->Measure);
  out->AppendCStr(",  Layer: ");
  out->AppendInteger(finding->Layer);
  out->AppendCStr(",  Entry #: ");
  out->AppendInteger(finding->EntryIndex + 1);
  out->AppendCStr(",  Note #: ");
  out->AppendInteger(finding->NoteIndex + 1);
}

// Left empty when the finding has no reference; it carries no note number.
void FCZintorAnalyzer::BuildReferenceText(const FCScanFinding* finding, FCString* out) {
  out->SetCStr("");
  if (!finding->HasReference) return;
  FCString name;
  GetStaffName(finding->RefStaff, name);
  out->SetCStr("Staff: ");
  out->AppendString(&name);
  out->AppendCStr(",  Measure: ");
  out->AppendInteger(finding->RefMeasure);
  out->AppendCStr(",  Layer: ");
  out->AppendInteger(finding->RefLayer);
  // The reference entry's place in its frame, as the location text gives the entry's.
  out->AppendCStr(",  Entry #: ");
  out->AppendInteger(finding->RefEntryIndex + 1);
}
