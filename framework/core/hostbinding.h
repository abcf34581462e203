// Binding of the host's FX_ functions: each is looked up by name in the host module the first
// time it is needed, cached for the life of the library, and called with the version word last.
// A function the host lacks yields a neutral result instead of a call.
#ifndef QV_HOSTBINDING_H
#define QV_HOSTBINDING_H

#include <windows.h>

#include <cstdint>

#include "fxabi.h"

// The host version word; 0x19000000 until FinaleExtensionVersion stores the host's own.
extern uint32_t gHostVersion;

// Edit blocks opened and not yet ended or cancelled.
extern int32_t gEditBlockNesting;

// Record tag: four ASCII characters, the first in the most significant byte.
constexpr uint32_t MakeEDataTag(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(d));
}

// The one tag whose load clears and inspects the first 108 bytes of the caller's buffer.
constexpr uint32_t kPrefsProbeTag = 0x4F096649;
constexpr uint32_t kPrefsProbeSize = 108;

// 16-bit host results come back widened with their sign.
void* FX_LoadTGF(int16_t context, int16_t slot, int16_t measure, int16_t layer, int16_t flag);
// The same with the context word 0.
void* FX_LoadTGF(int16_t slot, int16_t measure, int16_t layer, int16_t flag);
// These three normalise the frame (NormalizeTGF) before the host sees it.
int32_t FX_InsertEXENTRY(void* frame, int16_t index, int16_t count);
int32_t FX_DeleteEXENTRY(void* frame, int16_t index, int16_t count);
int32_t FX_SaveTGF(void* frame);
void FX_FreeTGF(void* frame);
int32_t FX_LoadEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version);
int32_t FX_SaveEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);
int32_t FX_CreateEData(uint32_t tag, void* key, void* data, uint32_t size, uint32_t version);
int32_t FX_DeleteEData(uint32_t tag, void* key, uint32_t version);
int32_t FX_NextEData(uint32_t tag, void* key, void* data, uint32_t* size, uint32_t version);
int32_t FX_Dialog(int16_t resourceId, FXDialogProcedure procedure, HWND parent, int16_t mode, void* user);
void FX_EndDialog(HWND dialog);
void FX_EnableDlgItem(HWND dialog, int32_t id, int16_t enable);
int32_t FX_SlotToInst(int16_t slot, int16_t context);
int32_t FX_InstToSlot(int16_t staff, int16_t context = 0);
int32_t FX_FontNumToName(int16_t font, char* name);
int32_t FX_FontNumToName_UTF16(int16_t font, char16_t* name);
// The host's font id for the name; -1 when the host lacks the function.
int32_t FX_FontNameToNum(char* name);
int32_t FX_FontNameToNum_UTF16(char16_t* name);
// The text the automatic rehearsal mark of the text expression definition shows at the
// measure, into text (kRehearsalTextUnits units: the host is given one less, so that the last
// stays zero); nonzero when the host wrote it.
constexpr int32_t kRehearsalTextUnits = 256;
int32_t FX_AutoRehearsalInsert(int16_t definition, int16_t measure, char* text);
int32_t FX_AutoRehearsalInsert_UTF16(int16_t definition, int16_t measure, char16_t* text);
int32_t FX_GetCurERegions(void* value8, void* selection, void* region);
void FX_RedrawMusic(void* region);
int32_t FX_NoteToMidi(void* note, int16_t keyCode);
void FX_GetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double* value);
void FX_SetDlgItemUser(HWND dialog, int32_t id, int16_t zero, double value);
void FX_UpdateLayout(int16_t a, int16_t b);
int32_t FX_GetMeasureDuration(int16_t staff, int16_t measure);
int32_t FX_GetShowLayer(int16_t layer);
int32_t FX_GetDlgItemVal(HWND dialog, int32_t id, int16_t kind);
void FX_SetDlgItemVal(HWND dialog, int32_t id, int16_t kind, int32_t value);
void FX_GetDlgString(HWND dialog, int32_t id, char* text);
void FX_GetDlgString_UTF16(HWND dialog, int32_t id, char16_t* text);
void FX_SetDlgString(HWND dialog, int32_t id, const char* text);
void FX_SetDlgString_UTF16(HWND dialog, int32_t id, const char16_t* text);
void FX_SetCurERegion(void* region);
// The host's current document; asked once while an FCCurrentDocumentHold is alive.
int32_t FX_GetCurrentEnigmaDocument();
int32_t FX_GetFinalePath(int32_t kind, void* path, uint32_t version);
// The UTF-16 path of the document that holds the percussion map (path: kPercMapPathUnits
// units, zeroed by the caller) and the map's 8-bit name (kPercMapNameSize bytes); nonzero on
// success.
constexpr int32_t kPercMapPathUnits = 260;
constexpr int32_t kPercMapNameSize = 255;
int32_t FX_GetPercMapRefData(int16_t map, char16_t* path, char* name);
int32_t FX_StartFinaleEdit(const char* name);
int32_t FX_StartFinaleEdit_UTF16(const char16_t* name);
int32_t FX_EndFinaleEdit();
void FX_CancelFinaleEdit();
// False when the host lacks the function, or the command was withheld because no edit block
// of the host could undo it (FCWriteJournal).
bool FX_ExecuteMenuItem(int32_t command);
// The host's menu command that respaces the selected measures of the part in view.
constexpr int32_t kRespaceMenuCommand = 12106;
int32_t FX_AnalyzeChord(void* region, void* chord, void* work);
int32_t FX_GetMaxLayers();
HWND FX_GetCurrentWindow();
int32_t FX_GetCurrentPartID();
void FX_SetCurrentPartID(int16_t part);
int32_t FX_GetNextPartID(int16_t part);
int32_t FX_GetEntryMetrics2009a(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                                intptr_t zero, int16_t flag);
int32_t FX_GetEntryMetrics2014(int16_t staff, int16_t measure, int32_t entry, void* metrics,
                               intptr_t zero, int16_t flag);
void FX_FreeEntryMetrics(void* metrics);
// Writes the note name of the MIDI key ("C#4") into name, size bytes.
void FX_MidiNoteToString(int16_t key, char* name, int32_t size);
// The music clipboard: the music of the region in the 28-byte block into a clip file, whose
// token is returned (0 on failure); the clip file's music inserted at the block's region
// (nonzero on success; 0 too when withheld because no edit block of the host could undo it,
// FCWriteJournal); the clip file disposed (nonzero when it was).
uint32_t FX_CopyCutMusic(void* block);
int32_t FX_InsertMergeMusic(uint32_t token, void* block);
int32_t FX_DisposeFinClipFileToken(uint32_t token);
// The 84-byte metrics of one measure of one staff (nonzero on success); the host keeps
// resources for them until FX_FreeMeasureMetrics.
int32_t FX_GetMeasureMetrics(int16_t staff, int16_t measure, void* metrics, int16_t recalculate);
void FX_FreeMeasureMetrics(void* metrics);
// The host rebeams the notes of the region in the 20-byte region record; its result, which
// callers do not use.
int32_t FX_RebeamRegion(void* region);
// The duration in EDUs of the frame's entries; 0xFFFFFFFF (-1) for none.
int32_t FX_GetTGFDuration(void* frame);
// Deletes count measures from first on; false when the host lacks the function, or the delete
// was withheld because no edit block of the host could undo it (FCWriteJournal).
bool FX_DeleteMeasures(int16_t first, int16_t count);
// The host scrolls the current document's view so that the measure of the staff is shown.
void FX_ScrollTo(int16_t measure, int16_t staff);
// Fills the host's record of its current window (fcwindowinfo.h); nonzero on success.
int32_t FX_GetCurrentWindowInfo(void* record);
// The name of the text block for its owner staff, numbered as the host numbers names that
// repeat, into name (kAutoNameUnits units); nonzero when the host wrote it.
int32_t FX_AutoNumberedName_UTF16(int16_t block, int16_t staff, char16_t* name);
// Moves the keyboard focus to a control of a dialog of the host's dialog service; 0 when the
// host lacks the function.
int32_t FX_SetDlgFocus(HWND dialog, int32_t id);
// Switches the document's view to the linked part; nothing when the host lacks the function.
void FX_SetCurrentPartInView(int16_t part);
// The part's name as the host keeps it (the host owns the text): 8-bit, a text of one space
// when the host lacks the function; UTF-16 and zero-terminated, null when it lacks that one.
const char* FX_GetPartName(int16_t part);
const char16_t* FX_GetPartName_UTF16(int16_t part);

// While one is alive, FX_GetCurrentEnigmaDocument asks the host once and answers the same
// after: the current document changes only when the host gets control back (the user brings
// another window to the front), never while plug-in code runs, so a walk or a task run holds
// one and every record it loads notes the id without a call. A host menu command the plug-in
// runs might switch documents: the next question after one asks the host again.
class FCCurrentDocumentHold {
 public:
  FCCurrentDocumentHold();
  ~FCCurrentDocumentHold();
  FCCurrentDocumentHold(const FCCurrentDocumentHold&) = delete;
  FCCurrentDocumentHold& operator=(const FCCurrentDocumentHold&) = delete;
};

// Buffer sizes the wrappers fix.
constexpr int32_t kFontNameUnits = 512;
constexpr int32_t kDlgStringSize = 5000;
constexpr int32_t kAutoNameUnits = 1000;

// Tests only: forget the module handle and every looked-up address, and look functions up
// through resolver from now on (null: the host module, as in a real host).
using FXHostResolver = void* (*)(const char* name);
void FXBindingResetForTests(FXHostResolver resolver);

#endif
