/*
 * Wraps each host function in a framework function of the same name. Each wrapper binds the host's
 * export on first use, passes the version word the host expects, and returns a fixed default when
 * the export is missing. Addresses come from a resolver set for tests, or else from the running
 * host program's exports. Each lookup, found or not, is kept until FXBindingResetForTests clears
 * it. Wrappers that write the document tell the active FCWriteJournal before the host call and
 * settle it after; preference records pass through the translation hooks first. Shared state also
 * counts open edit blocks and keeps the current document's number while an FCCurrentDocumentHold
 * lives.
 */
#include "hostbinding.h"

#include <algorithm>
#include <cstring>

#include "fcentryframe.h"
#include "fcwritejournal.h"
#include "fxabi.h"
#include "preftranslation.h"

// Starts at the same value as fxabi::kVersionWord; nothing in this file changes it.
uint32_t gHostVersion = 0x19000000;
// Counts edit blocks opened through the 8-bit start and not yet ended or cancelled. End and cancel
// reach the host only while this count is above zero.
int32_t gEditBlockNesting = 0;

namespace fxabi {
// Built from the same list as HostFunctionId, so the entry at an id holds that id's exported name.
const char* const kHostFunctionNames[kHostFunctionCount] = {
#define QV_FX_NAME(name, ...) #name,
    QV_HOST_FUNCTIONS(QV_FX_NAME)
#undef QV_FX_NAME
};
}  // namespace fxabi

namespace {

using namespace fxabi;

// One cache entry per host function. lookedUp stays true after a failed lookup, so a missing
// export is asked for once and then returns null until the next reset.
struct Slot {
  bool lookedUp;
  void* address;
};

Slot gSlots[kHostFunctionCount];
bool gModuleLookedUp = false;
HMODULE gHostModule = nullptr;
// When set, this answers every lookup in place of the host program's exports.
FXHostResolver gResolver = nullptr;

// Tries the first host program name, then the second, once per reset. A null result is kept as
// well and passed on to GetProcAddress.
HMODULE HostModule() {
  if (!gModuleLookedUp) {
    gModuleLookedUp = true;
    gHostModule = GetModuleHandleA("FINALE.EXE");
    if (!gHostModule) gHostModule = GetModuleHandleA("FINDEMO.EXE");
  }
  return gHostModule;
}

// Returns the cached address for id. On first use it resolves the address through the resolver if
// one is set, else through the host module by the name in kHostFunctionNames.
void* Lookup(HostFunctionId id) {
  Slot& slot = gSlots[id];
  if (!slot.lookedUp) {
    slot.lookedUp = true;
    if (gResolver) {
      slot.address = gResolver(kHostFunctionNames[id]);
    } else {
      // A null module handle stands for the program itself: a host running under another
      // file name still binds.
      slot.address = reinterpret_cast<void*>(GetProcAddress(HostModule(), kHostFunctionNames[id]));
    }
  }
  return slot.address;
}

// Casts the looked-up address to the host's signature. Each id must be paired with its own
// name##_t type, which QV_BIND does by building both from one name.
template <typename F>
F Bind(HostFunctionId id) {
  return reinterpret_cast<F>(Lookup(id));
}

// Binds the host function `name` into f; the statement after it runs only when f is found.
#define QV_BIND(name) auto f = Bind<name##_t>(name##_id)

}  // namespace

// Clears every cached address and the module handle, so each wrapper's next call looks up again
// through the given resolver. It also drops the open edit-block count. The current-document hold
// state is left as it is.
void FXBindingResetForTests(FXHostResolver resolver) {
  for (Slot& slot : gSlots) slot = Slot{false, nullptr};
  gModuleLookedUp = false;
  gHostModule = nullptr;
  gResolver = resolver;
  gEditBlockNesting = 0;
}

// Tells an active journal of every frame handed out, even a null one, so that a later save can
// note the cell its entries leave.
void* FX_LoadTGF(int16_t context, int16_t slot, int16_t measure, int16_t layer, int16_t flag) {
  QV_BIND(FX_LoadTGF);
  void* frame = f ? f(context, slot, measure, layer, flag, kVersionWord) : nullptr;
  if (FCWriteJournal* journal = FCWriteJournal::Active()) journal->AfterFrameLoad(frame);
  return frame;
}

// Loads in context 0.
void* FX_LoadTGF(int16_t slot, int16_t measure, int16_t layer, int16_t flag) {
  return FX_LoadTGF(0, slot, measure, layer, flag);
}

// Normalizes the frame before the host sees it. No journal call is made here, for inserts or for
// deletes.
int32_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count) {
  NormalizeTGF(frame);
  QV_BIND(FX_InsertEXENTRY);
  return f ? f(frame, index, count, kVersionWord) : 0;
}

int32_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count) {
  NormalizeTGF(frame);
  QV_BIND(FX_DeleteEXENTRY);
  return f ? f(frame, index, count, kVersionWord) : 0;
}

int32_t FX_SaveTGF(void* frame) {
  NormalizeTGF(frame);
  QV_BIND(FX_SaveTGF);
  // Only a non-null frame is journaled. AfterFrameSave runs only when the host took the save.
  // Settle(false) drops the notes when the host refused or the export is missing, so a failed save
  // leaves nothing to put back.
  FCWriteJournal* journal = frame ? FCWriteJournal::Active() : nullptr;
  if (journal) journal->BeforeFrameSave(frame);
  const int32_t saved = f ? f(frame, kVersionWord) : 0;
  if (journal) {
    if (saved) journal->AfterFrameSave(frame);
    journal->Settle(saved != 0);
  }
  return saved;
}

void FX_FreeTGF(void* frame) {
  QV_BIND(FX_FreeTGF);
  if (f) f(frame, kVersionWord);
}

int32_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  QV_BIND(FX_LoadEData);
  // Probe records are cleared and then judged by their content, not only by the host's result.
  if (tag == kPrefsProbeTag && data) {
    // The host may answer this record only partly, or not at all: a buffer it leaves
    // all zero counts as not loaded. Only the bytes the caller's buffer holds are touched.
    const uint32_t probed = size ? std::min(*size, kPrefsProbeSize) : 0;
    std::memset(data, 0, probed);
    const int32_t result = f ? f(tag, key, data, size, version) : 0;
    // A zero result with any nonzero byte in the probed range counts as loaded. For example, with
    // *size 8 and a larger kPrefsProbeSize, bytes 0 to 7 are cleared and scanned. A nonzero result
    // falls through and the record is loaded again on the path below. With a null size nothing is
    // cleared or scanned, so a zero result returns 0.
    if (result == 0) {
      const auto* bytes = static_cast<const unsigned char*>(data);
      for (uint32_t i = 0; i < probed; ++i) {
        if (bytes[i]) return 1;
      }
      return 0;
    }
  }
  int32_t translated;
  // A load the translation hook takes never reaches the host or the journal.
  if (TranslatePrefsLoad(tag, key, data, size, &translated)) return translated;
  // Read before the call because the host writes the record's size back through size. Passing both
  // lets the journal tell whether the buffer held the whole record.
  const uint32_t capacity = size ? *size : 0;
  const int32_t loaded = f ? f(tag, key, data, size, version) : 0;
  // Only a load the host took is noted. A null data buffer means the caller asked only for the
  // size.
  FCWriteJournal* journal = loaded && size ? FCWriteJournal::Active() : nullptr;
  if (journal && data) journal->AfterRecordLoad(tag, key, data, capacity, *size, version);
  if (journal && !data) journal->AfterSizeAsked(tag, key, *size, version);
  return loaded;
}

int32_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  QV_BIND(FX_SaveEData);
  int32_t translated;
  // A save the translation hook takes never reaches the host or the journal.
  if (TranslatePrefsSave(tag, key, data, size, version, &translated)) return translated;
  // A null key skips the journal, as it does for create and delete.
  FCWriteJournal* journal = key ? FCWriteJournal::Active() : nullptr;
  if (journal) journal->BeforeRecordSave(tag, key, version);
  const int32_t saved = f ? f(tag, key, data, size, version) : 0;
  if (journal) journal->Settle(saved != 0);
  return saved;
}

int32_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version) {
  QV_BIND(FX_CreateEData);
  FCWriteJournal* journal = key ? FCWriteJournal::Active() : nullptr;
  // BeforeRecordCreate takes no record; the record's identity reaches the journal only after the
  // host took the create.
  if (journal) journal->BeforeRecordCreate();
  const int32_t created = f ? f(tag, key, data, size, version) : 0;
  if (journal) {
    if (created) journal->AfterRecordCreate(tag, key, version);
    journal->Settle(created != 0);
  }
  return created;
}

int32_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version) {
  QV_BIND(FX_DeleteEData);
  FCWriteJournal* journal = key ? FCWriteJournal::Active() : nullptr;
  if (journal) journal->BeforeRecordDelete(tag, key, version);
  const int32_t deleted = f ? f(tag, key, version) : 0;
  if (journal) journal->Settle(deleted != 0);
  return deleted;
}

int32_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version) {
  QV_BIND(FX_NextEData);
  // As in FX_LoadEData, capacity is read before the host overwrites *size. Only a step that filled
  // a buffer is noted.
  const uint32_t capacity = size ? *size : 0;
  const int32_t next = f ? f(tag, key, data, size, version) : 0;
  if (FCWriteJournal* journal = next && data && size ? FCWriteJournal::Active() : nullptr) {
    journal->AfterRecordLoad(tag, key, data, capacity, *size, version);
  }
  return next;
}

int32_t FX_Dialog(int16_t resourceId, FXDialogProcedure procedure, HWND parent, int16_t mode, void* user) {
  QV_BIND(FX_Dialog);
  return f ? f(resourceId, procedure, parent, mode, user, kVersionWord) : 0;
}

void FX_EndDialog(HWND dialog) {
  QV_BIND(FX_EndDialog);
  if (f) f(dialog, kVersionWord);
}

void FX_EnableDlgItem(HWND dialog, int32_t id, int16_t enable) {
  QV_BIND(FX_EnableDlgItem);
  if (f) f(dialog, id, enable, kVersionWord);
}

int32_t FX_SlotToInst(int16_t slot, int16_t context) {
  QV_BIND(FX_SlotToInst);
  return f ? f(slot, context, kVersionWord) : 0;
}

int32_t FX_InstToSlot(int16_t staff, int16_t context) {
  QV_BIND(FX_InstToSlot);
  return f ? f(staff, context, kVersionWord) : 0;
}

int32_t FX_FontNumToName(int16_t font, char* name) {
  QV_BIND(FX_FontNumToName);
  return f ? f(font, name, kVersionWord) : 0;
}

int32_t FX_FontNumToName_UTF16(int16_t font, char16_t* name) {
  QV_BIND(FX_FontNumToName_UTF16);
  return f ? f(font, name, kFontNameUnits, kVersionWord) : 0;
}

// Returns -1 rather than 0 when the export is missing, as does the UTF-16 form.
int32_t FX_FontNameToNum(char* name) {
  QV_BIND(FX_FontNameToNum);
  return f ? f(name, kVersionWord) : -1;
}

int32_t FX_FontNameToNum_UTF16(char16_t* name) {
  QV_BIND(FX_FontNameToNum_UTF16);
  return f ? f(name, kVersionWord) : -1;
}

int32_t FX_AutoRehearsalInsert(int16_t definition, int16_t measure, char* text) {
  QV_BIND(FX_AutoRehearsalInsert);
  // Passes 0 as the third argument and one less than kRehearsalTextUnits as the length.
  return f ? f(definition, measure, 0, text, kRehearsalTextUnits - 1, kVersionWord) : 0;
}

int32_t FX_AutoRehearsalInsert_UTF16(int16_t definition, int16_t measure, char16_t* text) {
  QV_BIND(FX_AutoRehearsalInsert_UTF16);
  return f ? f(definition, measure, 0, text, kRehearsalTextUnits - 1, kVersionWord) : 0;
}

int32_t FX_GetCurERegions(void* value8, void* selection, void* region) {
  QV_BIND(FX_GetCurERegions);
  return f ? f(value8, selection, region, kVersionWord) : 0;
}

void FX_RedrawMusic(void* region) {
  QV_BIND(FX_RedrawMusic);
  if (f) f(region, kVersionWord);
}

int32_t FX_NoteToMidi(void* note, int16_t keyCode) {
  QV_BIND(FX_NoteToMidi);
  return f ? f(note, keyCode, kVersionWord) : 0;
}

void FX_GetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double* value) {
  QV_BIND(FX_GetDlgItemUser);
  if (f) f(dialog, id, zero, value, kVersionWord);
}

void FX_SetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double value) {
  QV_BIND(FX_SetDlgItemUser);
  if (f) f(dialog, id, zero, value, kVersionWord);
}

// The host function has no result, so the write always settles as made. With the export missing,
// the journal hears nothing.
void FX_UpdateLayout(int16_t a, int16_t b) {
  QV_BIND(FX_UpdateLayout);
  if (!f) return;
  FCWriteJournal* journal = FCWriteJournal::Active();
  if (journal) journal->BeforeLayoutUpdate();
  f(a, b, kVersionWord);
  if (journal) journal->Settle(true);
}

int32_t FX_GetMeasureDuration(int16_t staff, int16_t measure) {
  QV_BIND(FX_GetMeasureDuration);
  return f ? f(staff, measure, kVersionWord) : 0;
}

int32_t FX_GetShowLayer(int16_t layer) {
  QV_BIND(FX_GetShowLayer);
  return f ? f(layer, kVersionWord) : 0;
}

int32_t FX_GetDlgItemVal(HWND dialog, int32_t id, int16_t kind) {
  QV_BIND(FX_GetDlgItemVal);
  return f ? f(dialog, id, kind, kVersionWord) : 0;
}

void FX_SetDlgItemVal(HWND dialog, int32_t id, int16_t kind, int32_t value) {
  QV_BIND(FX_SetDlgItemVal);
  if (f) f(dialog, id, kind, value, kVersionWord);
}

void FX_GetDlgString(HWND dialog, int32_t id, char* text) {
  QV_BIND(FX_GetDlgString);
  // Both forms pass the same kDlgStringSize length.
  if (f) f(dialog, id, text, kDlgStringSize, kVersionWord);
}

void FX_GetDlgString_UTF16(HWND dialog, int32_t id, char16_t* text) {
  QV_BIND(FX_GetDlgString_UTF16);
  if (f) f(dialog, id, text, kDlgStringSize, kVersionWord);
}

void FX_SetDlgString(HWND dialog, int32_t id, const char* text) {
  QV_BIND(FX_SetDlgString);
  if (f) f(dialog, id, text, kVersionWord);
}

void FX_SetDlgString_UTF16(HWND dialog, int32_t id, const char16_t* text) {
  QV_BIND(FX_SetDlgString_UTF16);
  if (f) f(dialog, id, text, kVersionWord);
}

void FX_SetCurERegion(void* region) {
  QV_BIND(FX_SetCurERegion);
  if (f) f(region, kVersionWord);
}

namespace {

// The answer kept while an FCCurrentDocumentHold is alive.
int gCurrentDocumentHolds = 0;
// Set once a lookup made under a hold has stored its answer in gCurrentDocumentHeld.
bool gCurrentDocumentKept = false;
int32_t gCurrentDocumentHeld = 0;

}  // namespace

FCCurrentDocumentHold::FCCurrentDocumentHold() { ++gCurrentDocumentHolds; }

// Only the last hold to end drops the kept answer. With two nested holds, the inner one's end
// leaves the count at 1 and the answer still kept.
FCCurrentDocumentHold::~FCCurrentDocumentHold() {
  if (--gCurrentDocumentHolds == 0) gCurrentDocumentKept = false;
}

// Under a hold, the first host answer is kept and returned until the last hold ends or a menu
// command runs. Without a hold, each call asks the host.
int32_t FX_GetCurrentEnigmaDocument() {
  if (gCurrentDocumentKept) return gCurrentDocumentHeld;
  QV_BIND(FX_GetCurrentEnigmaDocument);
  const int32_t document = f ? f(kVersionWord) : 0;
  if (gCurrentDocumentHolds > 0) {
    gCurrentDocumentHeld = document;
    gCurrentDocumentKept = true;
  }
  return document;
}

// Passes the caller's version word instead of kVersionWord.
int32_t FX_GetFinalePath(int32_t kind, void* path, uint32_t version) {
  QV_BIND(FX_GetFinalePath);
  return f ? f(kind, path, version) : 0;
}

int32_t FX_GetPercMapRefData(int16_t map, char16_t* path, char* name) {
  QV_BIND(FX_GetPercMapRefData);
  return f ? f(map, path, name, kPercMapNameSize, kVersionWord) : 0;
}

int32_t FX_StartFinaleEdit(const char* name) {
  // The block counts as open even when the host lacks the function or refuses it, so that
  // its end or cancel still reaches the host.
  ++gEditBlockNesting;
  QV_BIND(FX_StartFinaleEdit);
  return f ? f(name, kVersionWord) : 0;
}

int32_t FX_StartFinaleEdit_UTF16(const char16_t* name) {
  QV_BIND(FX_StartFinaleEdit_UTF16);
  return f ? f(name, kVersionWord) : 0;
}

int32_t FX_EndFinaleEdit() {
  // With no open block counted, returns 1 without calling the host, so an unmatched end reads as
  // success.
  if (gEditBlockNesting <= 0) return 1;
  --gEditBlockNesting;
  QV_BIND(FX_EndFinaleEdit);
  return f ? f(kVersionWord) : 0;
}

void FX_CancelFinaleEdit() {
  // An unmatched cancel does nothing.
  if (gEditBlockNesting <= 0) return;
  --gEditBlockNesting;
  QV_BIND(FX_CancelFinaleEdit);
  if (f) f(kVersionWord);
}

// Returns false when the export is missing or the journal withholds the command; true once the
// host ran it. After a command runs, the kept current-document answer is dropped, so the next
// lookup asks the host again.
bool FX_ExecuteMenuItem(int32_t command) {
  QV_BIND(FX_ExecuteMenuItem);
  if (!f) return false;
  FCWriteJournal* journal = FCWriteJournal::Active();
  if (journal && !journal->BeforeMenuCommand(command)) return false;
  f(command, kVersionWord);
  if (journal) journal->Settle(true);
  gCurrentDocumentKept = false;
  return true;
}

int32_t FX_AnalyzeChord(void* region, void* chord, void* work) {
  QV_BIND(FX_AnalyzeChord);
  return f ? f(region, chord, work, kVersionWord) : 0;
}

int32_t FX_GetMaxLayers() {
  QV_BIND(FX_GetMaxLayers);
  // Four layers are assumed when the export is missing.
  return f ? f(kVersionWord) : 4;
}

HWND FX_GetCurrentWindow() {
  QV_BIND(FX_GetCurrentWindow);
  return f ? f(kVersionWord) : nullptr;
}

int32_t FX_GetCurrentPartID() {
  QV_BIND(FX_GetCurrentPartID);
  return f ? f(kVersionWord) : -1;
}

// The journal hears of the switch even when the export is missing. The same holds for
// FX_SetCurrentPartInView.
void FX_SetCurrentPartID(int16_t part) {
  QV_BIND(FX_SetCurrentPartID);
  if (f) f(part, kVersionWord);
  if (FCWriteJournal* journal = FCWriteJournal::Active()) journal->AfterPartSwitch();
}

int32_t FX_GetNextPartID(int16_t part) {
  QV_BIND(FX_GetNextPartID);
  return f ? f(part, kVersionWord) : -1;
}

int32_t FX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                                intptr_t zero, int16_t flag) {
  QV_BIND(FX_GetEntryMetrics2009a);
  return f ? f(staff, measure, entry, metrics, zero, flag, kVersionWord) : 0;
}

int32_t FX_GetEntryMetrics2014(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                               intptr_t zero, int16_t flag) {
  QV_BIND(FX_GetEntryMetrics2014);
  return f ? f(staff, measure, entry, metrics, zero, flag, kVersionWord) : 0;
}

void FX_FreeEntryMetrics(void* metrics) {
  QV_BIND(FX_FreeEntryMetrics);
  if (f) f(metrics, kVersionWord);
}

void FX_MidiNoteToString(int16_t key, char* name, int32_t size) {
  QV_BIND(FX_MidiNoteToString);
  if (f) f(key, name, size, 1, kVersionWord);
}

uint32_t FX_CopyCutMusic(void* block) {
  QV_BIND(FX_CopyCutMusic);
  // Passes 1 as the second argument.
  return f ? f(block, 1, kVersionWord) : 0;
}

int32_t FX_InsertMergeMusic(uint32_t token, void* block) {
  QV_BIND(FX_InsertMergeMusic);
  // What an insert replaces reaches far beyond its cells: without an edit block it is not made.
  if (FCWriteJournal* journal = FCWriteJournal::Active()) {
    journal->Withhold();
    return 0;
  }
  return f ? f(token, block, 1, kVersionWord) : 0;
}

int32_t FX_DisposeFinClipFileToken(uint32_t token) {
  QV_BIND(FX_DisposeFinClipFileToken);
  return f ? f(token, kVersionWord) : 0;
}

int32_t FX_GetMeasureMetrics(int16_t staff, int16_t measure, void* metrics, int16_t recalculate) {
  QV_BIND(FX_GetMeasureMetrics);
  return f ? f(staff, measure, metrics, recalculate, kVersionWord) : 0;
}

void FX_FreeMeasureMetrics(void* metrics) {
  QV_BIND(FX_FreeMeasureMetrics);
  if (f) f(metrics, kVersionWord);
}

int32_t FX_RebeamRegion(void* region) {
  QV_BIND(FX_RebeamRegion);
  if (!f) return 0;
  // Only a non-null region is journaled. The write settles as made whatever the host answers, and
  // 0 is passed as the second argument.
  FCWriteJournal* journal = region ? FCWriteJournal::Active() : nullptr;
  if (journal) journal->BeforeRebeam(region);
  const int32_t result = f(region, 0, kVersionWord);
  if (journal) journal->Settle(true);
  return result;
}

int32_t FX_GetTGFDuration(void* frame) {
  QV_BIND(FX_GetTGFDuration);
  // The host's unsigned duration is cast to int32_t.
  return f ? static_cast<int32_t>(f(frame, kVersionWord)) : 0;
}

// Returns false when the export is missing or a journal is active, and true only once the host was
// called. Passes 1 after the count.
bool FX_DeleteMeasures(int16_t first, int16_t count) {
  QV_BIND(FX_DeleteMeasures);
  if (!f) return false;
  // The host has no function that makes measures again: without an edit block none is deleted.
  if (FCWriteJournal* journal = FCWriteJournal::Active()) {
    journal->Withhold();
    return false;
  }
  f(first, count, 1, kVersionWord);
  return true;
}

void FX_ScrollTo(int16_t measure, int16_t staff) {
  QV_BIND(FX_ScrollTo);
  if (f) f(measure, staff, kVersionWord);
}

int32_t FX_GetCurrentWindowInfo(void* record) {
  QV_BIND(FX_GetCurrentWindowInfo);
  return f ? f(record, kVersionWord) : 0;
}

int32_t FX_AutoNumberedName_UTF16(int16_t block, int16_t staff, char16_t* name) {
  QV_BIND(FX_AutoNumberedName_UTF16);
  return f ? f(block, staff, name, kAutoNameUnits, 0, kVersionWord) : 0;
}

int32_t FX_SetDlgFocus(HWND dialog, int32_t id) {
  QV_BIND(FX_SetDlgFocus);
  return f ? f(dialog, id, kVersionWord) : 0;
}

void FX_SetCurrentPartInView(int16_t part) {
  QV_BIND(FX_SetCurrentPartInView);
  if (f) f(part, kVersionWord);
  if (FCWriteJournal* journal = FCWriteJournal::Active()) journal->AfterPartSwitch();
}

const char* FX_GetPartName(int16_t part) {
  QV_BIND(FX_GetPartName);
  // Returns a one-space string when the export is missing, while the UTF-16 form returns null.
  return f ? f(part, kVersionWord) : " ";
}

const char16_t* FX_GetPartName_UTF16(int16_t part) {
  QV_BIND(FX_GetPartName_UTF16);
  return f ? f(part, kVersionWord) : nullptr;
}
