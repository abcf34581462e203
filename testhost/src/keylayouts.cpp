// The key layout of every record tag the test host keeps: one row per tag (or per family of
// tags under a mask). A record class whose tag has no row here cannot be stored.
#include "recordstore.h"

namespace testhost {

namespace {

constexpr KeyField kWord0{0, 2, false};
constexpr KeyField kWord1{2, 2, false};
constexpr KeyField kIncident1{2, 2, true};
constexpr KeyField kWord2{4, 2, false};
constexpr KeyField kIncident2{4, 2, true};
constexpr KeyField kLong0{0, 4, false};
constexpr KeyField kSignedLong2{4, 4, true};

// (item): a new item takes the next number from 1.
constexpr KeyLayout kItem{{kWord0}, 1, 0, 1, false};
// (item, incident): a new incident of the item.
constexpr KeyLayout kItemIncident{{kWord0, kIncident1}, 2, 1, 0, true};
// (item, incident) of a tag whose items are numbered, not measures or systems: (0xFFFF, -1)
// creates incident 0 of a new item.
constexpr KeyLayout kNumberedItemIncident{{kWord0, kIncident1}, 2, 1, 0, true, true};
// (32-bit entry number, incident): a new incident of the entry.
constexpr KeyLayout kEntryIncident{{kLong0, kIncident2}, 2, 1, 0, true};
// (staff, measure, incident): a new incident of the cell.
constexpr KeyLayout kCellIncident{{kWord0, kWord1, kIncident2}, 3, 2, 0, true};
// (staff, measure, 32-bit position): settings in force at a point; never created.
constexpr KeyLayout kStaffPosition{{kWord0, kWord1, kSignedLong2}, 3, -1, 0, false};
// (owner, number, 0): a new record takes the owner's next number from 1 (the centre shapes of a
// smart shape, the staff groups of item 0).
constexpr KeyLayout kOwnerNumber{{kWord0, kWord1, kWord2}, 3, 1, 1, false};

// The flag of an expression that sets its visibility per part.
constexpr PartBits kExpressionVisibility[] = {{10, 0x4000}, {}};
// The layout words of a measure, which each part keeps for itself: its width, the spaces at
// its start and end and bit 0x0800 of a flags word (26- and 30-byte measure records).
constexpr PartBits kMeasureLayout[] = {{0, 0xFFFF},         {16, 0x0800, 26}, {20, 0x0800, 30}, {22, 0xFFFF, 26},
                                       {24, 0xFFFF, 26},   {26, 0xFFFF, 30}, {28, 0xFFFF, 30}, {}};

constexpr uint32_t kExact = 0xFFFFFFFF;
constexpr uint32_t kPrefix = 0xFFFF0000;

constexpr KeySchema kKeySchemas[] = {
    // Score structure.
    // Measures; each part keeps its own layout words.
    {Tag("SOMS"), kExact, &kItem, KeyScope::kLinked, kMeasureLayout},
    {Tag("SOIS"), kExact, &kItem},            // staves
    {Tag("SOSC"), kExact, &kStaffPosition},   // staff settings from a point on (loads: scoremodel)
    // Each part lays out its own systems: which staves each shows (system 0: the part's staff
    // list, the slots), and at what size.
    {Tag("SOSS"), kExact, &kItem, KeyScope::kPart},          // staff systems
    {Tag("SDNG"), kExact, &kOwnerNumber},     // staff groups: (0, group, 0)
    {Tag("SOIu"), kExact, &kItemIncident, KeyScope::kPart},  // staves of a system
    {Tag("dtLP"), kExact, &kCellIncident, KeyScope::kPart},  // staff size in a system: (system, staff, 0)
    // Each part's pages (item = page), system locks (item = the locked system's first measure)
    // and multimeasure rests (item = the rest's first measure).
    {Tag("SOPS"), kExact, &kItem, KeyScope::kPart},
    {Tag("otFM"), kExact, &kItemIncident, KeyScope::kPart},
    {0x4F025849, kExact, &kItem, KeyScope::kPart},
    {Tag("otpD"), kExact, &kItem},            // parts
    {0x4402464C, kExact, &kCellIncident},     // independent cell signatures, older hosts
    {Tag("SDFL"), kExact, &kCellIncident},    // independent cell signatures
    {Tag("SDGF"), kExact, &kCellIncident},    // frame holds (stored form: frameholds.h)
    {Tag("otTU"), kExact, &kNumberedItemIncident},  // composite time signature tops
    {Tag("otTL"), kExact, &kNumberedItemIncident},  // composite time signature bottoms
    {Tag("otAC"), kExact, &kItemIncident},    // tempo changes of a measure
    {Tag("otBC"), kExact, &kItemIncident},    // beat chart of a measure: header, then beats
    {Tag("SOMN"), kExact, &kItem},            // measure number regions
    {0x44034D49, kExact, &kCellIncident},     // measure numbers placed by hand in a cell
    {Tag("dtmt"), kExact, &kCellIncident},    // measure texts
    {Tag("dtME"), kExact, &kCellIncident},    // MIDI expressions
    {0x4F025379, kExact, &kItemIncident},     // staff style assignments of a staff
    {Tag("SOSY"), kExact, &kItem},            // staff style definitions
    // Texts and expressions.
    {Tag("tx\0\0"), kPrefix, &kItem},         // raw texts, 'tx' + text type
    {Tag("SOTX"), kExact, &kItem},            // text blocks
    {Tag("SODT"), kExact, &kItem},            // text expression definitions
    {0x4F03444F, kExact, &kItem},             // shape expression definitions
    {0x4F010000, kPrefix, &kItemIncident},    // shape data, 12 bytes an incident
    {Tag("otDe"), kExact, &kItem},            // enclosures
    // Expressions of a measure; each part keeps its own visibility flag.
    {Tag("SODY"), kExact, &kItemIncident, KeyScope::kLinked, kExpressionVisibility},
    {Tag("SOMC"), kExact, &kItem},            // expression categories
    // Articulations, tuplets, chords, smart shapes.
    {0x4F044958, kExact, &kItem},             // articulation definitions
    {Tag("edIM"), kExact, &kEntryIncident},   // articulations
    {0x45035450, kExact, &kEntryIncident},    // tuplets
    {Tag("SDCh"), kExact, &kCellIncident},    // chord symbols
    {0x4F085378, kExact, &kItem},             // smart shapes
    {Tag("otMx"), kExact, &kItemIncident},    // smart shape measure marks
    {Tag("edEx"), kExact, &kEntryIncident},   // smart shape entry marks
    // Modifiers of notes and entries: stems, beams, dots, ties, noteheads, accidentals, ...
    {Tag("ed\0\0"), kPrefix, &kEntryIncident},
    {0x45020000, kPrefix, &kEntryIncident},
    {0x45030000, kPrefix, &kEntryIncident},
    {0x44034378, kExact, &kOwnerNumber},      // centre smart shapes
    // Percussion layouts, staff playback and clef definitions (by index from 0); percussion
    // records of staves and instrument definitions are option records ('ot..').
    {Tag("SODi"), kExact, &kItemIncident},    // percussion layout notes
    {0x4F024469, kExact, &kItemIncident},     // percussion layout notes, older hosts
    {0x4F04504C, kExact, &kItem},             // staff playback records
    {Tag("gbcf"), kExact, &kItem},            // clef definitions
    {Tag("SOSD"), kExact, &kItem},            // shape definitions (creates: shapedefs.h)
    {Tag("SOls"), kExact, &kItem},            // custom smart line definitions
    {0x4F066C73, kExact, &kItem},             // custom smart line definitions, older hosts
    // Preferences and the option records they are made of (item -2 is 0xFFFE).
    {0x4F036870, kExact, &kItem},             // human playback preferences (number 1)
    {Tag("pf\0\0"), kPrefix, &kItem},
    {Tag("ot\0\0"), kPrefix, &kNumberedItemIncident},
};

}  // namespace

namespace {

// The row of a tag: an exact row first, else a masked one.
const KeySchema* FindRow(uint32_t tag) {
  const KeySchema* masked = nullptr;
  for (const KeySchema& row : kKeySchemas) {
    if (row.mask == kExact && row.tag == tag) return &row;
    if (!masked && row.mask != kExact && (tag & row.mask) == row.tag) masked = &row;
  }
  return masked;
}

}  // namespace

const KeyLayout* FindKeyLayout(uint32_t tag) {
  const KeySchema* row = FindRow(tag);
  return row ? row->layout : nullptr;
}

bool KeptPerPart(uint32_t tag) {
  const KeySchema* row = FindRow(tag);
  return row && row->scope == KeyScope::kPart;
}

const PartBits* LinkedPartBits(uint32_t tag) {
  const KeySchema* row = FindRow(tag);
  return row && row->scope == KeyScope::kLinked ? row->partBits : nullptr;
}

}  // namespace testhost
