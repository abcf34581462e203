/*
 * Grows the host's selection one side at a time to the next boundary of one chosen kind. The
 * kBoundaryKinds table turns the window's popup index into a finder, and ExpandToBoundary
 * dispatches to it. Each finder walks measure numbers outward from the side and loads a measure
 * record at each step, stopping at a match or at the first measure that fails to load. It then
 * writes a label naming the stop and commits the new edge through SetMeasureRange, which makes the
 * region the host's selection. Staff systems and pages are read once per region object into
 * mSystems and mPages, so both sides of one expansion share them.
 */
#include "fccustomizedregion.h"

#include "fcexpression.h"
#include "fckeysignature.h"
#include "fcmeasure.h"
#include "fcmeasurenumberregion.h"
#include "fcpage.h"
#include "fcrespace.h"
#include "fcstaffsystem.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"
#include "fctimesignature.h"
#include "hostbinding.h"

namespace {

// Measure numbers are 16-bit: the search never runs past the last one.
constexpr int32_t kHarvoxLastMeasure = 0x7FFF;

// Barline styles that end a barline search.
constexpr int32_t kHarvoxDoubleBarline = 2;
constexpr int32_t kHarvoxFinalBarline = 5;

// The range check comes before LoadItem, so the cast to uint16_t never wraps: 0, -1 or 0x8000 fail
// without a load. Every outward walk ends at the first number for which this returns false.
bool LoadRegionMeasure(int32_t number, FCMeasure* measure) {
  return number >= 1 && number <= kHarvoxLastMeasure && measure->LoadItem(static_cast<uint16_t>(number));
}

// Moves the side's edge to the measure.
bool SetRegionEdge(FCCustomizedRegion* region, bool left, int32_t measure) {
  // Keeps the other side as it is; false, with a beep, when the edge is already there.
  return left ? region->SetMeasureRange(measure, region->GetEndMeasure())
              : region->SetMeasureRange(region->GetStartMeasure(), measure);
}

// The two overloads let the signature template pick the name by type: the key's name, or the time
// signature's text.
void AppendSignatureName(FCKeySignature* key, FCString* label) {
  FCString name;
  key->GetKeyName(&name);
  label->AppendString(&name);
}

void AppendSignatureName(FCTimeSignature* time, FCString* label) {
  FCString name;
  time->GetText(&name);
  label->AppendString(&name);
}

// The key or time signature area next to the side: the side grows over it up to the next
// change, or to the document's edge when the region's own edge measure differs from it.
template <typename Signature, Signature* (FCMeasure::*SignatureOf)()>
void ExpandToSignatureChange(FCCustomizedRegion* region, bool left, FCString* label) {
  // -1 walks toward measure 1, +1 toward the document's end.
  const int32_t step = left ? -1 : 1;
  int32_t edge = left ? region->GetStartMeasure() : region->GetEndMeasure();
  FCMeasure measure;
  Signature own;
  Signature area;
  // The region's own edge measure must load, or nothing is done.
  if (!LoadRegionMeasure(edge, &measure)) {
    WarningBeep();
    return;
  }
  // own is the signature at the edge inside the region.
  own.CopyDataFrom((measure.*SignatureOf)());
  // At measure 1 going left (edge + step = 0), or at the last measure going right, there is no
  // area to grow over.
  if (!LoadRegionMeasure(edge + step, &measure)) {
    WarningBeep();
    return;
  }
  // area is the signature of the first measure outside the region.
  area.CopyDataFrom((measure.*SignatureOf)());
  // edge follows the last measure that still matches area. Example: start 10, measures 7 to 9 in
  // one key and 6 in another; m = 9, 8 and 7 match, so edge = 7; m = 6 differs, and the start
  // moves to 7.
  for (int32_t m = edge + step; LoadRegionMeasure(m, &measure); m += step) {
    if (!(measure.*SignatureOf)()->IsIdentical(&area)) {
      label->SetCStr(left ? "Start of " : "End of ");
      AppendSignatureName(&area, label);
      SetRegionEdge(region, left, edge);
      return;
    }
    edge = m;
  }
  // The walk reached the document's edge without a change. When the region's own signature is the
  // same as the area's, nothing is moved, no label is written and there is no beep.
  if (own.IsIdentical(&area)) return;
  label->SetCStr(left ? "Start of document" : "End of document");
  SetRegionEdge(region, left, edge);
}

// Produces "At Rehearsal Mark '" followed by the mark's text and a closing quote.
void SetRehearsalMarkLabel(const FCString* text, FCString* label) {
  label->SetCStr("At Rehearsal Mark '");
  label->AppendString(text);
  label->AppendCStr("'");
}

}  // namespace

FCCustomizedRegion::FCCustomizedRegion(FCUI* ui) : mUI(ui) {}

FCCustomizedRegion::~FCCustomizedRegion() = default;

// Failed loads are cached too (loaded false), so a missing system is not loaded again. The
// returned reference stays valid because std::map does not move its nodes when new entries are
// inserted.
const FCCustomizedRegion::SystemSpan& FCCustomizedRegion::LoadSystemSpan(uint16_t number) {
  const auto known = mSystems.find(number);
  if (known != mSystems.end()) return known->second;
  SystemSpan span;
  FCStaffSystem system;
  if (system.LoadItem(number)) span = {true, system.GetFirstMeasure(), system.GetNextSysMeasure()};
  return mSystems[number] = span;
}

// Built on the first call only. Later calls on the same region object return these spans even if
// the layout changes afterwards.
const std::vector<FCCustomizedRegion::PageSpan>& FCCustomizedRegion::LoadPageSpans() {
  if (mPages) return *mPages;
  mPages = std::make_unique<std::vector<PageSpan>>();
  // The pages change nothing: the layout brought up to date for the first stays so.
  FCPageLayoutHold layout;
  FCPages pages;
  pages.LoadAll();
  for (int32_t i = 0; i < pages.GetCount(); ++i) {
    FCPage* page = pages.GetItemAt(i);
    PageSpan span;
    span.firstSystem = page->GetFirstSystem();
    // A first-system word of 0 or less means the page has no systems.
    if (span.firstSystem > 0) {
      span.lastSystem = page->GetLastSystem();
      // The page as its layout left it.
      span.firstSystem = page->GetFirstSystem();
      // Walks the page's systems from first to last, capped at 0x7FFF so the uint16_t cast keeps
      // the number. Systems that fail to load are left out of span.systems, so the page search
      // never matches a measure against them.
      for (int32_t s = span.firstSystem; span.lastSystem > 0 && s >= 1 && s <= span.lastSystem && s <= kHarvoxLastMeasure;
           ++s) {
        const SystemSpan& system = LoadSystemSpan(static_cast<uint16_t>(s));
        if (system.loaded) span.systems.push_back(system);
      }
    } else {
      // As FCPage::GetLastSystem answers such a page, without a layout.
      span.lastSystem = static_cast<uint16_t>(span.firstSystem);
    }
    mPages->push_back(span);
  }
  return *mPages;
}

// As FCPage::GetFirstMeasure: the first measure of the page's first system, -1 when it does not
// load.
int32_t FCCustomizedRegion::FirstMeasureOfPage(const PageSpan& page) {
  const SystemSpan& system = LoadSystemSpan(static_cast<uint16_t>(page.firstSystem));
  // A page whose first system does not load has no first measure, and the page search treats it as
  // no edge.
  return system.loaded ? system.first : -1;
}

// As FCPage::GetLastMeasure: the last measure of the page's last system, -1 when it does not
// load.
int32_t FCCustomizedRegion::LastMeasureOfPage(const PageSpan& page) {
  if (page.lastSystem <= 0 || page.lastSystem > kLastItem) return -1;
  const SystemSpan& system = LoadSystemSpan(static_cast<uint16_t>(page.lastSystem));
  // The measure before the next system's first. Example: first 9 and next 13 give 12.
  return system.loaded ? system.next - 1 : -1;
}

// The order fixes each kind's popup index and the mode stored in the settings, so reordering the
// entries changes what a saved mode selects. The barline entries pass (double, final) as flags.
const FCBoundaryKind kBoundaryKinds[kBoundaryKindCount] = {
    {"Double Barline", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToBarline(true, false, left, l); }},
    {"Final Barline", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToBarline(false, true, left, l); }},
    {"Double or Final Barline",
     [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToBarline(true, true, left, l); }},
    {"Key Signature Boundary", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToKeyChange(left, l); }},
    {"Time Signature Boundary", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToTimeChange(left, l); }},
    {"Start/End of Document", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToDocumentEnd(left, l); }},
    {"Rehearsal Marks", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToRehearsalMark(left, l); }},
    {"Measure Number Region Boundary",
     [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToRegionBoundary(left, l); }},
    {"Staff System Boundary", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToSystemBoundary(left, l); }},
    {"Page Boundary", [](FCCustomizedRegion* r, bool left, FCString* l) { r->ExpandToPageBoundary(left, l); }},
};

bool FCCustomizedRegion::ExpandToBoundary(int32_t kind, bool left, FCString* label) {
  // Guards the table index; a stored or popup index outside 0 to 9 does nothing.
  if (kind < 0 || kind >= kBoundaryKindCount) return false;
  kBoundaryKinds[kind].expand(this, left, label);
  return true;
}

bool FCCustomizedRegion::SetMeasureRange(int32_t start, int32_t end) {
  // Returns before anything is set, so an unchanged range leaves slots and contexts as they were.
  if (GetStartMeasure() == start && GetEndMeasure() == end) {
    WarningBeep();
    return false;
  }
  SetStartMeasure(static_cast<int16_t>(start));
  // Position 0 and kEndOfMeasure make the region cover whole measures.
  SetStartMeasurePos(0);
  SetEndMeasure(static_cast<int16_t>(end));
  SetEndMeasurePos(kEndOfMeasure);
  // Staves are worked out from the old slot and context before the contexts are zeroed, because
  // FX_SlotToInst needs the context the slot was given in. The slots are then given again in
  // context 0.
  const int32_t startStaff = FX_SlotToInst(GetStartSlot(), GetStartContext());
  const int32_t endStaff = FX_SlotToInst(GetEndSlot(), GetEndContext());
  SetStartContext(0);
  SetEndContext(0);
  SetStartSlot(static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(startStaff), 0)));
  SetEndSlot(static_cast<int16_t>(FX_InstToSlot(static_cast<int16_t>(endStaff), 0)));
  SetAsHostSelection();
  return true;
}

void FCCustomizedRegion::ExpandToBarline(bool doubleBarline, bool finalBarline, bool left, FCString* label) {
  FCMeasure measure;
  // The text of a matching barline; null for any other.
  auto matching = [&]() -> const char* {
    const int32_t style = measure.GetBarlineStyle();
    if (style == kHarvoxDoubleBarline && doubleBarline) return "Double barline";
    if (style == kHarvoxFinalBarline && finalBarline) return "Final barline";
    return nullptr;
  };
  if (left) {
    label->SetCStr("Start of document");
    int32_t first = GetStartMeasure();
    // The barline that ends the measure before the region is looked at first.
    while (first > 1 && LoadRegionMeasure(first - 1, &measure)) {
      if (const char* text = matching()) {
        label->SetCStr(text);
        break;
      }
      --first;
    }
    SetMeasureRange(first, GetEndMeasure());
    return;
  }
  label->SetCStr("End of document");
  int32_t last = GetEndMeasure();
  // The region's own last barline is not looked at: the side grows by a measure at least.
  for (int32_t m = last + 1; LoadRegionMeasure(m, &measure); ++m) {
    last = m;
    if (const char* text = matching()) {
      label->SetCStr(text);
      break;
    }
  }
  SetMeasureRange(GetStartMeasure(), last);
}

void FCCustomizedRegion::ExpandToKeyChange(bool left, FCString* label) {
  ExpandToSignatureChange<FCKeySignature, &FCMeasure::GetKeySignature>(this, left, label);
}

void FCCustomizedRegion::ExpandToTimeChange(bool left, FCString* label) {
  ExpandToSignatureChange<FCTimeSignature, &FCMeasure::GetTimeSignature>(this, left, label);
}

void FCCustomizedRegion::ExpandToDocumentEnd(bool left, FCString* label) {
  if (left) {
    label->SetCStr("Start of document");
    SetMeasureRange(1, GetEndMeasure());
    return;
  }
  int32_t count = 0;
  // Counts by loading measures 1, 2 and onward until one fails, so count is the number of the last
  // measure.
  for (FCMeasure measure; LoadRegionMeasure(count + 1, &measure);) ++count;
  label->SetCStr("End of document");
  SetMeasureRange(GetStartMeasure(), count);
}

namespace {

// The mark text of a measure known to exist: its expressions only are loaded.
bool MarkTextOfMeasure(int32_t measure, FCString* out) {
  // Loaded by measure number, with no FCMeasure record; callers check first that the measure
  // exists.
  FCExpressions expressions;
  expressions.LoadAllForItem(static_cast<uint16_t>(measure));
  for (int32_t i = 0; i < expressions.GetCount(); ++i) {
    FCExpression* expression = expressions.GetItemAt(i);
    if (expression->IsShape()) continue;
    // The definition is created for each expression and deleted on every path. Only a definition
    // with a nonzero rehearsal-mark word that also yields automatic text counts, and the first one
    // found wins.
    FCTextExpressionDef* definition = expression->CreateTextExpressionDef();
    const bool found = definition && definition->GetRehearsalMark() != 0 &&
                       definition->GetAutoRehearsalText(out, measure);
    delete definition;
    if (found) return true;
  }
  return false;
}

}  // namespace

bool GetAutoRehearsalMarkText(int32_t measure, FCString* out) {
  FCMeasure record;
  // The measure is loaded first because MarkTextOfMeasure assumes it exists.
  return LoadRegionMeasure(measure, &record) && MarkTextOfMeasure(measure, out);
}

void FCCustomizedRegion::ExpandToRehearsalMark(bool left, FCString* label) {
  FCString text;
  if (left) {
    if (GetStartMeasure() == 1) {
      WarningBeep();
      return;
    }
    label->SetCStr("Start of document");
    int32_t first = GetStartMeasure();
    // The measures before the region exist: only their expressions are read.
    while (first > 1) {
      // The decrement comes first, so the measure just before the region is checked first and the
      // region starts on the marked measure. Example: start 20 and a mark in 15: 19 down to 16
      // have none, so first = 15. With no mark the walk ends at 1 and "Start of document" stays.
      --first;
      if (MarkTextOfMeasure(first, &text)) {
        SetRehearsalMarkLabel(&text, label);
        break;
      }
    }
    SetMeasureRange(first, GetEndMeasure());
    return;
  }
  FCMeasure measure;
  // Beeps when no measure follows the region, since the right side would have nothing to take.
  if (GetEndMeasure() == -1 || !LoadRegionMeasure(GetEndMeasure() + 1, &measure)) {
    WarningBeep();
    return;
  }
  label->SetCStr("End of document");
  // A mark in the measure after the region opens the section the side grows over.
  int32_t last = GetEndMeasure() + 1;
  for (int32_t m = last + 1; LoadRegionMeasure(m, &measure); ++m) {
    if (MarkTextOfMeasure(m, &text)) {
      SetRehearsalMarkLabel(&text, label);
      break;
    }
    last = m;
  }
  SetMeasureRange(GetStartMeasure(), last);
}

void FCCustomizedRegion::ExpandToRegionBoundary(bool left, FCString* label) {
  FCMeasureNumberRegions regions;
  regions.LoadAll();
  const int32_t step = left ? -1 : 1;
  int32_t edge = left ? GetStartMeasure() : GetEndMeasure();
  FCMeasure measure;
  // edge takes f before the tests, so the side stops on the measure that matched. With no match,
  // it ends at the document's edge and the label is left as it was.
  for (int32_t f = edge + step; LoadRegionMeasure(f, &measure); f += step) {
    edge = f;
    bool hit = false;
    // The regions' own first (left) or last (right) measures first, then the measures next
    // to a region.
    for (int32_t i = 0; !hit && i < regions.GetCount(); ++i) {
      const FCMeasureNumberRegion* region = regions.GetItemAt(i);
      if (left ? f == region->GetStartMeasure() : f == region->GetEndMeasure()) {
        label->SetCStr(left ? "Start of region " : "End of region ");
        // Regions are numbered by their index in the loaded list, plus one.
        label->AppendInteger(i + 1);
        hit = true;
      }
    }
    for (int32_t i = 0; !hit && i < regions.GetCount(); ++i) {
      const FCMeasureNumberRegion* region = regions.GetItemAt(i);
      // Right: f is the measure just before a region's start. Left: f equals the region's
      // end-measure word.
      if (left ? f == region->GetEndMeasureWord() : region->GetStartMeasure() == f + 1) {
        label->SetCStr(left ? "Before end of region " : "Before start of region ");
        label->AppendInteger(i + 1);
        hit = true;
      }
    }
    if (hit) break;
  }
  SetRegionEdge(this, left, edge);
}

int32_t GetSystemEdgeMeasure(bool first, int32_t system) {
  FCStaffSystem record;
  // A system number outside 1 to 0x7FFF answers 0 without a load.
  if (system < 1 || system > kHarvoxLastMeasure || !record.LoadItem(static_cast<uint16_t>(system))) return 0;
  return first ? record.GetFirstMeasure() : record.GetNextSysMeasure() - 1;
}

void FCCustomizedRegion::ExpandToSystemBoundary(bool left, FCString* label) {
  const int32_t edge = left ? GetStartMeasure() : GetEndMeasure();
  // Systems are checked in order from 1, and the scan ends silently at the first one that does not
  // load. An edge before the current system's first measure beeps.
  for (int32_t s = 1; s <= kHarvoxLastMeasure; ++s) {
    const SystemSpan& system = LoadSystemSpan(static_cast<uint16_t>(s));
    if (!system.loaded) return;
    const int32_t first = system.first;
    const int32_t last = system.next - 1;
    if (edge < first) {
      WarningBeep();
      return;
    }
    if (edge > last) continue;
    // At the system's own edge the side reaches for the next system's.
    int32_t target = left ? first : last;
    int32_t number = s;
    if (edge == target) {
      number = left ? s - 1 : s + 1;
      // As GetSystemEdgeMeasure, from the systems this region read.
      target = 0;
      if (number >= 1 && number <= kHarvoxLastMeasure) {
        const SystemSpan& neighbour = LoadSystemSpan(static_cast<uint16_t>(number));
        if (neighbour.loaded) target = left ? neighbour.first : neighbour.next - 1;
      }
    }
    // The neighbouring system is out of range or does not load: the label is emptied and the side
    // stays.
    if (target == 0) {
      label->SetCStr("");
      WarningBeep();
      return;
    }
    label->SetCStr(left ? "Beginning of staff system " : "End of staff system ");
    label->AppendInteger(number);
    SetRegionEdge(this, left, target);
    return;
  }
}

void FCCustomizedRegion::ExpandToPageBoundary(bool left, FCString* label) {
  const std::vector<PageSpan>& pages = LoadPageSpans();
  const int32_t count = static_cast<int32_t>(pages.size());
  int32_t startPage = -1;
  int32_t endPage = -1;
  // Finds the page of each side from its loaded systems. When a measure matches several pages, the
  // later page wins.
  for (int32_t i = 0; i < count; ++i) {
    for (const SystemSpan& system : pages[static_cast<size_t>(i)].systems) {
      if (GetStartMeasure() >= system.first && GetStartMeasure() < system.next) startPage = i;
      if (GetEndMeasure() >= system.first && GetEndMeasure() < system.next) endPage = i;
    }
  }
  if (startPage < 0 || endPage < 0) {
    WarningBeep();
    return;
  }
  int32_t page = left ? startPage : endPage;
  auto edgeOf = [&](int32_t index) {
    const PageSpan& span = pages[static_cast<size_t>(index)];
    return left ? FirstMeasureOfPage(span) : LastMeasureOfPage(span);
  };
  int32_t target = edgeOf(page);
  // -1 from the page helpers means the page's edge system did not load.
  if (target < 1) {
    WarningBeep();
    return;
  }
  // At the page's own edge the side reaches for the page before or after it.
  if (target == (left ? GetStartMeasure() : GetEndMeasure())) {
    // Stepping past the first or last page beeps.
    page += left ? -1 : 1;
    if (page < 0 || page >= count) {
      WarningBeep();
      return;
    }
    target = edgeOf(page);
    if (target < 1) {
      WarningBeep();
      return;
    }
  }
  // The label names the 1-based number of the page that was reached.
  label->SetCStr("Page ");
  label->AppendInteger(page + 1);
  SetRegionEdge(this, left, target);
}
