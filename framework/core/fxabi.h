// The host's plug-in functions as the host exports them: name, result and arguments, the
// version word last. The framework binds them by name; the test host exports them.
#ifndef QV_FXABI_H
#define QV_FXABI_H

#include <windows.h>

#include <cstdint>

// The plug-in's dialog procedure as the host's dialog service calls it: the dialog's messages
// together with the user pointer that was given to FX_Dialog.
using FXDialogProcedure = int32_t (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* user);

// X(name, result, argument types...)
#define QV_HOST_FUNCTIONS(X)                                                                     \
  X(FX_LoadTGF, void*, int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t)                   \
  X(FX_InsertEXENTRY, int16_t, void*, int16_t, int16_t, uint32_t)                               \
  X(FX_DeleteEXENTRY, int16_t, void*, int16_t, int16_t, uint32_t)                               \
  X(FX_SaveTGF, int16_t, void*, uint32_t)                                                       \
  X(FX_FreeTGF, void, void*, uint32_t)                                                          \
  X(FX_LoadEData, int16_t, uint32_t, void*, void*, uint32_t*, uint32_t)                         \
  X(FX_SaveEData, int16_t, uint32_t, void*, void*, uint32_t, uint32_t)                          \
  X(FX_CreateEData, int16_t, uint32_t, void*, void*, uint32_t, uint32_t)                        \
  X(FX_DeleteEData, int16_t, uint32_t, void*, uint32_t)                                         \
  X(FX_NextEData, int16_t, uint32_t, void*, void*, uint32_t*, uint32_t)                         \
  X(FX_Dialog, int32_t, int16_t, FXDialogProcedure, HWND, int16_t, void*, uint32_t)                       \
  X(FX_EndDialog, void, HWND, uint32_t)                                                         \
  X(FX_EnableDlgItem, void, HWND, int32_t, int16_t, uint32_t)                                   \
  X(FX_SlotToInst, int16_t, int16_t, int16_t, uint32_t)                                         \
  X(FX_InstToSlot, int16_t, int16_t, int16_t, uint32_t)                                         \
  X(FX_FontNumToName, int16_t, int16_t, char*, uint32_t)                                        \
  X(FX_FontNumToName_UTF16, int16_t, int16_t, char16_t*, int32_t, uint32_t)                     \
  X(FX_FontNameToNum, int16_t, char*, uint32_t)                                                 \
  X(FX_FontNameToNum_UTF16, int16_t, char16_t*, uint32_t)                                       \
  X(FX_AutoRehearsalInsert, int16_t, int16_t, int16_t, int16_t, char*, int16_t, uint32_t)       \
  X(FX_AutoRehearsalInsert_UTF16, int16_t, int16_t, int16_t, int16_t, char16_t*, int16_t, uint32_t) \
  X(FX_GetCurERegions, int16_t, void*, void*, void*, uint32_t)                                  \
  X(FX_RedrawMusic, void, void*, uint32_t)                                                      \
  X(FX_NoteToMidi, int16_t, void*, int16_t, uint32_t)                                           \
  X(FX_GetDlgItemUser, void, HWND, int32_t, int16_t, double*, uint32_t)                         \
  X(FX_SetDlgItemUser, void, HWND, int32_t, int16_t, double, uint32_t)                          \
  X(FX_UpdateLayout, void, int16_t, int16_t, uint32_t)                                          \
  X(FX_GetMeasureDuration, int32_t, int16_t, int16_t, uint32_t)                                 \
  X(FX_GetShowLayer, int16_t, int16_t, uint32_t)                                                \
  X(FX_GetDlgItemVal, int32_t, HWND, int32_t, int16_t, uint32_t)                                \
  X(FX_SetDlgItemVal, void, HWND, int32_t, int16_t, int32_t, uint32_t)                          \
  X(FX_GetDlgString, void, HWND, int32_t, char*, int32_t, uint32_t)                             \
  X(FX_GetDlgString_UTF16, void, HWND, int32_t, char16_t*, int32_t, uint32_t)                   \
  X(FX_SetDlgString, void, HWND, int32_t, const char*, uint32_t)                                \
  X(FX_SetDlgString_UTF16, void, HWND, int32_t, const char16_t*, uint32_t)                      \
  X(FX_SetCurERegion, void, void*, uint32_t)                                                    \
  X(FX_GetCurrentEnigmaDocument, int16_t, uint32_t)                                             \
  X(FX_GetFinalePath, int16_t, int32_t, void*, uint32_t)                                        \
  X(FX_GetPercMapRefData, int16_t, int16_t, char16_t*, char*, int32_t, uint32_t)                \
  X(FX_StartFinaleEdit, int32_t, const char*, uint32_t)                                         \
  X(FX_StartFinaleEdit_UTF16, int32_t, const char16_t*, uint32_t)                               \
  X(FX_EndFinaleEdit, int32_t, uint32_t)                                                        \
  X(FX_CancelFinaleEdit, void, uint32_t)                                                        \
  X(FX_ExecuteMenuItem, void, int32_t, uint32_t)                                                \
  X(FX_AnalyzeChord, int16_t, void*, void*, void*, uint32_t)                                    \
  X(FX_GetMaxLayers, int16_t, uint32_t)                                                         \
  X(FX_GetCurrentWindow, HWND, uint32_t)                                                        \
  X(FX_GetCurrentPartID, int32_t, uint32_t)                                                     \
  X(FX_SetCurrentPartID, void, int16_t, uint32_t)                                               \
  X(FX_GetNextPartID, int32_t, int16_t, uint32_t)                                               \
  X(FX_GetEntryMetrics2009a, int32_t, int16_t, int16_t, int32_t, void*, intptr_t, int16_t, uint32_t) \
  X(FX_GetEntryMetrics2014, int32_t, int16_t, int16_t, int32_t, void*, intptr_t, int16_t, uint32_t)  \
  X(FX_FreeEntryMetrics, void, void*, uint32_t)                                                 \
  X(FX_MidiNoteToString, void, int16_t, char*, int32_t, int32_t, uint32_t)                     \
  X(FX_CopyCutMusic, uint32_t, void*, int32_t, uint32_t)                                        \
  X(FX_InsertMergeMusic, uint8_t, uint32_t, void*, int32_t, uint32_t)                           \
  X(FX_DisposeFinClipFileToken, uint8_t, uint32_t, uint32_t)                                  \
  X(FX_GetMeasureMetrics, int16_t, int16_t, int16_t, void*, int16_t, uint32_t)                   \
  X(FX_FreeMeasureMetrics, void, void*, uint32_t)                                               \
  X(FX_RebeamRegion, int16_t, void*, int32_t, uint32_t)                                         \
  X(FX_GetTGFDuration, uint32_t, void*, uint32_t)                                               \
  X(FX_DeleteMeasures, void, int16_t, int16_t, int16_t, uint32_t)                               \
  X(FX_ScrollTo, void, int16_t, int16_t, uint32_t)                                              \
  X(FX_GetCurrentWindowInfo, int16_t, void*, uint32_t)                                          \
  X(FX_AutoNumberedName_UTF16, int16_t, int16_t, int16_t, char16_t*, int32_t, int32_t, uint32_t) \
  X(FX_SetDlgFocus, int32_t, HWND, int32_t, uint32_t)                                          \
  X(FX_SetCurrentPartInView, void, int16_t, uint32_t)                                           \
  X(FX_GetPartName, const char*, int16_t, uint32_t)                                             \
  X(FX_GetPartName_UTF16, const char16_t*, int16_t, uint32_t)

namespace fxabi {

// Turns each list entry into a pointer type named after the host function, with the entry's
// argument types as its parameters. For example, X(FX_SaveTGF, int16_t, void*, uint32_t) gives
// FX_SaveTGF_t as int16_t (*)(void*, uint32_t). These are the host's own signatures, with the
// version word last. They can differ from the framework's wrappers of the same name in result
// width and in arguments. A call through one must match the export's real signature, so an entry's
// types should change only when the host's export does.
#define QV_FX_TYPE(name, result, ...) using name##_t = result (*)(__VA_ARGS__);
// Expands once for each entry inside fxabi, so each type is fxabi::name_t. The macro is undefined
// right after, so the same name is free for the next expansion below.
QV_HOST_FUNCTIONS(QV_FX_TYPE)
#undef QV_FX_TYPE

enum HostFunctionId : int {
// Ignores everything after the name and yields one enumerator per entry in list order. So
// FX_LoadTGF_id is 0, FX_InsertEXENTRY_id is 1, and kHostFunctionCount ends up as the number of
// entries.
#define QV_FX_ID(name, ...) name##_id,
  // The names table and the binding's slot table are indexed by these ids and sized by
  // kHostFunctionCount. All three are built from the same list, so adding, removing or moving an
  // entry keeps them aligned. A table written by hand in another order would pair an id with the
  // wrong export.
  QV_HOST_FUNCTIONS(QV_FX_ID)
#undef QV_FX_ID
  kHostFunctionCount
};

// The exported name of each host function, by id.
extern const char* const kHostFunctionNames[kHostFunctionCount];

// The version word that the framework passes to every host function but the six that
// take it from their caller.
constexpr uint32_t kVersionWord = 0x19000000;

}  // namespace fxabi

#endif
