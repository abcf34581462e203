// User interface: windows, dialogs, controls, messages, message boxes and beeps.
#ifndef QV_PLATFORM_USER_H
#define QV_PLATFORM_USER_H

#include "qvwin/base.h"

struct HMENU__ { int unused; };
typedef HMENU__* HMENU;
struct HDWP__ { int unused; };
typedef HDWP__* HDWP;

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// right and bottom are exclusive edges, so the width is right - left: left 10 and right 110 make
// 100 pixels.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// WM_GETMINMAXINFO hands this in for the handler to change; ptMinTrackSize and ptMaxTrackSize
// bound the size a user can drag the window to, in pixels.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// The header of every WM_NOTIFY message.
struct NMHDR {
  // hwndFrom and idFrom name the control that sent the notification, and code is a notification
  // code such as LVN_ITEMCHANGED, compared as a UINT.
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};

// For WM_COMMAND with wParam 0x00000001 the id is LOWORD = 1 (IDOK) and the notification HIWORD =
// 0 (BN_CLICKED); WM_SIZE packs the width in LOWORD and the height in HIWORD of lParam.
#define LOWORD(l) (static_cast<WORD>(static_cast<ULONG_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<ULONG_PTR>(l) >> 16) & 0xFFFF))
// The low part is cut to 16 bits first: MAKEWPARAM(5, 1) gives 0x00010005, while
// MAKEWPARAM(0x12345, 0) drops the 1 and gives 0x2345.
#define MAKEWPARAM(lo, hi) (static_cast<WPARAM>((static_cast<DWORD>(hi) << 16) | static_cast<WORD>(lo)))
#define MAKELPARAM(lo, hi) (static_cast<LPARAM>((static_cast<DWORD>(hi) << 16) | static_cast<WORD>(lo)))

// Message boxes and beeps.
#define MB_OK 0x00000000u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
// Aliases share a value, so a recorded box style can't tell MB_ICONERROR from MB_ICONHAND, nor
// MB_ICONINFORMATION from MB_ICONASTERISK.
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK

// Dialog box command ids.
#define IDOK 1
#define IDCANCEL 2
// These are what MessageBoxW answers for an MB_YESNO box; 0 means the call failed.
#define IDYES 6
#define IDNO 7

// Window messages.
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_GETMINMAXINFO 0x0024
#define WM_SETFONT 0x0030
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_NOTIFY 0x004E
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113

// The low word of WM_ACTIVATE's wParam is WA_INACTIVE when the window loses activation and nonzero
// when it gains it.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define BN_CLICKED 0

// WM_SIZE's wParam tells why the size changed, so a handler can tell minimizing apart from an
// ordinary resize.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// SetWindowPos flags.
#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u
#define SWP_NOOWNERZORDER 0x0200u

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5

// System metrics and window data.
#define SM_CYCAPTION 4
#define SM_CYBORDER 6
#define SM_CYFULLSCREEN 17
#define GWLP_HINSTANCE (-6)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// The window must carry this extended style (GWL_EXSTYLE) before an LWA_ALPHA opacity takes
// effect.
#define WS_EX_LAYERED 0x00080000
#define LWA_ALPHA 0x00000002
// A dialog procedure stores a WM_NOTIFY result in this slot with SetWindowLongPtrA, because its
// own return value only says whether it handled the message.
#define DWLP_MSGRESULT 0

// Buttons, combo boxes and list boxes.
#define BS_DEFPUSHBUTTON 0x00000001u
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_RESETCONTENT 0x014B
#define CB_SETCURSEL 0x014E
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B

extern "C" {
BOOL MessageBeep(UINT type);
// No module has resources here: always 0.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

BOOL IsWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
HWND GetParent(HWND window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL MapDialogRect(HWND dialog, RECT* rect);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags);
// These three calls move several windows in one update; each DeferWindowPos returns the batch to
// pass on next, which may differ from the one given.
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP batch, HWND window, HWND after, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP batch);
int GetSystemMetrics(int index);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
BOOL SetWindowTextA(HWND window, LPCSTR text);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextA(HWND window, LPSTR text, int size);
int GetWindowTextW(HWND window, LPWSTR text, int size);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KillTimer(HWND window, UINT_PTR id);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// With a window and a null procedure, WM_TIMER goes to that window with the id in wParam, until
// KillTimer is called with the same window and id.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure);
}

#endif
