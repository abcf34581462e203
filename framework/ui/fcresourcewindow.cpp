/*
 * Shows a framework window from a plug-in dialog resource through the host's FX_Dialog and routes
 * the dialog's messages to it. DialogProcedure gets the window back as its user pointer and hands
 * each message to a __FCUserWindow handler, or to OnNotify for WM_NOTIFY. OnNotify turns
 * common-control notices into calls on the window, on its tree and data-list controls, or on a
 * control's owner window. The window object outlives each dialog: CloseWindow caches the live
 * state before the dialog ends, and OnInit applies it again when a new dialog's WM_INITDIALOG
 * arrives.
 */
#include "fcresourcewindow.h"

#include <cstring>

#include "fccontrol.h"
#include "fcctrldatalist.h"
#include "fcctrltree.h"
#include "hostbinding.h"
#include "uitext.h"

namespace {

constexpr int16_t kModeless = 0;
constexpr int16_t kModal = 1;
constexpr UINT kCheckedStateImage = 0x2000;
constexpr int32_t kDataListType = 2;

// The list view's display texts; valid until the next request.
constexpr size_t kDisplayUnits = 512;
char16_t gDisplayText[kDisplayUnits];
char16_t gUnknownText[] = u"???";
char gUnknownTextA[] = "???";

// The cell that an item's display request asks for, or null.
FCString* RequestedCell(LPARAM rowParam, int subItem) {
  auto* row = reinterpret_cast<FCDataListRow*>(rowParam);
  if (!row || subItem < 0 || subItem >= row->GetCount()) return nullptr;
  return row->GetItemAt(subItem);
}

void AnswerDisplayText(NMLVDISPINFOW* info) {
  FCString* cell = RequestedCell(info->item.lParam, info->item.iSubItem);
  if (!cell) {
    info->item.pszText = qvui::Wide(gUnknownText);
    return;
  }
  // A longer text is cut to fit the buffer, on a whole character.
  FCString shown;
  shown.SetString(cell);
  // Truncate returns the units kept, at most 511, so the terminator written at gDisplayText[units]
  // always stays inside the 512-unit buffer.
  const auto units = static_cast<size_t>(shown.Truncate(kDisplayUnits - 1));
  if (units) std::memcpy(gDisplayText, shown.GetBuffer(), units * sizeof(char16_t));
  gDisplayText[units] = 0;
  info->item.pszText = qvui::Wide(gDisplayText);
}

void AnswerDisplayText(NMLVDISPINFOA* info) {
  FCString* cell = RequestedCell(info->item.lParam, info->item.iSubItem);
  info->item.pszText = cell ? const_cast<char*>(cell->GetCStr()) : gUnknownTextA;
}

}  // namespace

FCResourceWindow::~FCResourceWindow() {
  // Any live dialog is ended and its timers killed before the window goes away.
  EndLiveDialog();
  mProcedure = nullptr;
}

void FCResourceWindow::OnInit() {
  // Runtime controls are created first so that the base initialisation and ApplyCachedState find
  // their windows. The base step takes the dialog's resource size as its track limits before any
  // cached size is applied.
  CreateRuntimeControls();
  __FCUserWindow::OnInit();
  ApplyCachedState();
}

void FCResourceWindow::CloseWindow() {
  // The live state is read while the dialog still exists, because CacheLiveState does nothing once
  // EndLiveDialog has cleared the handle.
  CacheLiveState();
  MarkClosed();
  EndLiveDialog();
  mProcedure = nullptr;
}

void FCResourceWindow::ShowModeless(HWND hostWindow) {
  HWND dialog = GetDialogHandle();
  if (dialog && IsWindow(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetActiveWindow(dialog);
    return;
  }
  // A dialog destroyed other than through CloseWindow leaves its handle behind.
  EndLiveDialog();
  mProcedure = DialogProcedure;
  // The window itself is the user pointer that DialogProcedure casts back.
  FX_Dialog(static_cast<int16_t>(mResourceID), DialogProcedure, hostWindow, kModeless, this);
}

int32_t FCResourceWindow::ShowModal(HWND hostWindow) {
  // While kept enabled, SyncEnabledWithHost leaves this dialog alone during its modal run. The
  // result starts at 0, the close result, until a command sets another.
  SetKeepEnabled(true);
  SetResultCode(0);
  HWND active = GetActiveWindow();
  mProcedure = DialogProcedure;
  FX_Dialog(static_cast<int16_t>(mResourceID), DialogProcedure, hostWindow, kModal, this);
  // After FX_Dialog returns, the owner follows the host's enabled state again and the window that
  // was active before is reactivated.
  if (mOwnerWindow) mOwnerWindow->SyncEnabledWithHost();
  SetActiveWindow(active);
  SetKeepEnabled(false);
  return GetResultCode();
}

bool FCResourceWindow::OnNotify(int32_t controlId, NMHDR* header) {
  FCControl* control = FindControl(controlId);
  if (!control || !header) return false;
  // The list comes only from a control that reports the data-list type; the tree comes from any
  // control that is one.
  auto* list = control->GetControlType() == kDataListType ? dynamic_cast<FCCtrlDataList*>(control) : nullptr;
  auto* tree = dynamic_cast<FCCtrlTree*>(control);
  switch (header->code) {
    case UDN_DELTAPOS: {
      const auto* change = reinterpret_cast<NMUPDOWN*>(header);
      // Without UDS_SETBUDDYINT the delta is negated, so an arrow press with iDelta 1 reaches
      // OnUpDown as -1.
      const bool buddyInteger = (GetWindowLongA(header->hwndFrom, GWL_STYLE) & UDS_SETBUDDYINT) != 0;
      OnUpDown(control, buddyInteger ? change->iDelta : -change->iDelta);
      break;
    }
    case TCN_SELCHANGE:
      if (__FCUserWindow* owner = control->GetOwnerWindow()) {
        // The tab's new index is read from the tab control itself.
        owner->OnTabChanged(control, static_cast<int32_t>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        owner->OnCommand(control);
      }
      break;
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
      // The tree keeps track of whether it has the focus between these two notices, and
      // IsSelectionOnFocus depends on that.
      if (tree) tree->SetFocusNoticed(header->code == NM_SETFOCUS);
      break;
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW:
      // The tree keeps no selection until the user picks one.
      if (tree && tree->IsSelectionOnFocus(header)) {
        // TRUE in DWLP_MSGRESULT refuses the selection change. Returning true makes
        // DialogProcedure return 1, so that stored result is the one used.
        SetWindowLongPtrA(GetDialogHandle(), DWLP_MSGRESULT, TRUE);
        return true;
      }
      break;
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      if (__FCUserWindow* owner = control->GetOwnerWindow()) owner->OnCommand(control);
      break;
    case LVN_GETDISPINFOW:
      AnswerDisplayText(reinterpret_cast<NMLVDISPINFOW*>(header));
      break;
    case LVN_GETDISPINFOA:
      AnswerDisplayText(reinterpret_cast<NMLVDISPINFOA*>(header));
      break;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // XOR keeps only the bits that changed. With old 0x1000 and new 0x2000 the XOR is 0x3000,
      // which holds the checked bit; the new state has that bit, so the row counts as checked.
      if ((change->uOldState ^ change->uNewState) & kCheckedStateImage) {
        const bool checked = (change->uNewState & kCheckedStateImage) != 0;
        if (list) list->OnRowCheckChanged(change->iItem, checked);
        OnListCheckChanged(control, change->iItem, checked);
      }
      if ((change->uOldState ^ change->uNewState) & LVIS_SELECTED) {
        if (change->uNewState & LVIS_SELECTED) {
          if (list) list->OnRowSelected(change->iItem);
          OnListSelectionChanged(control, change->iItem);
        } else {
          // A row that loses its selection reaches the window as index -1.
          if (list) list->OnRowDeselected();
          OnListSelectionChanged(control, -1);
        }
      }
      break;
    }
    case NM_DBLCLK:
      if (list) list->OnDoubleClick();
      break;
    default:
      break;
  }
  // Each notice handled here, and every other one, leaves the message result at 0.
  return false;
}

int32_t DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* window) {
  auto* target = static_cast<FCResourceWindow*>(window);
  // Without a window pointer, every message gets 0.
  if (!target) return 0;
  switch (message) {
    case WM_SIZE:
      // Only a plain resize is passed on, and minimising or maximising is ignored. The low and
      // high words of lParam are the new client width and height.
      if (wParam == SIZE_RESTORED) target->HandleSize(LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_ACTIVATE:
      // Any nonzero low word, whether plain or click activation, counts as active. The enabled
      // state is then matched to the host's again.
      target->OnActivate(LOWORD(wParam) != 0);
      target->SyncEnabledWithHost();
      return 0;
    case WM_CLOSE:
      target->OnCloseRequest();
      return 0;
    case WM_SHOWWINDOW:
      target->HandleShowWindow();
      return 0;
    case WM_GETMINMAXINFO:
      target->HandleGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGING:
    case kHostStateMessage:
      // Each position change and each host state notice matches the enabled state to the host's
      // window again.
      target->SyncEnabledWithHost();
      return 0;
    case WM_NOTIFY:
      return target->OnNotify(static_cast<int32_t>(wParam), reinterpret_cast<NMHDR*>(lParam)) ? 1 : 0;
    case WM_INITDIALOG:
      target->HandleInitDialog(dialog);
      return 0;
    case WM_COMMAND:
      // The low word of wParam is the control id, and HandleCommand's 1 or 0 becomes the message
      // result.
      return target->HandleCommand(LOWORD(wParam));
    case WM_TIMER:
      target->HandleTimer(wParam);
      return 0;
    default:
      return 0;
  }
}
