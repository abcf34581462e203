// Common controls: list views, tree views, up-down and tab controls.
#ifndef QV_PLATFORM_COMMCTRL_H
#define QV_PLATFORM_COMMCTRL_H

#include "qvwin/base.h"
#include "qvwin/user.h"

// Notification codes, counted down from each control's first code.
#define NM_DBLCLK (0U - 3U)
#define NM_SETFOCUS (0U - 7U)
#define NM_KILLFOCUS (0U - 8U)
// With a 32-bit UINT, 0U - 101U wraps to 0xFFFFFF9B, the value NMHDR::code carries; the A and W
// forms of one notification have different codes, so a handler must match the form the control
// sends.
#define LVN_ITEMCHANGED (0U - 101U)
#define LVN_GETDISPINFOA (0U - 150U)
#define LVN_GETDISPINFOW (0U - 177U)
#define TVN_SELCHANGINGA (0U - 401U)
#define TVN_SELCHANGEDA (0U - 402U)
#define TVN_SELCHANGINGW (0U - 450U)
#define TVN_SELCHANGEDW (0U - 451U)
#define TCN_SELCHANGE (0U - 551U)
#define UDN_DELTAPOS (0U - 722U)

// This message chooses whether a common control sends the W or the A forms of its notifications.
#define CCM_SETUNICODEFORMAT 0x2005

// Up-down and tab controls.
#define UDS_SETBUDDYINT 0x0002
#define TCM_GETCURSEL 0x130B

// Sent with UDN_DELTAPOS: iPos is the position before the change and iDelta the proposed step; the
// NMHDR comes first so the same pointer also reads as the header.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

// List views.
#define LVM_GETITEMCOUNT 0x1004
#define LVM_GETITEMA 0x1005
#define LVM_INSERTITEMA 0x1007
#define LVM_DELETEITEM 0x1008
#define LVM_ENSUREVISIBLE 0x1013
#define LVM_REDRAWITEMS 0x1015
#define LVM_INSERTCOLUMNA 0x101B
#define LVM_GETHEADER 0x101F
#define LVM_SETITEMSTATE 0x102B
#define LVM_SETEXTENDEDLISTVIEWSTYLE 0x1036
#define LVM_GETEXTENDEDLISTVIEWSTYLE 0x1037
#define LVM_GETSELECTIONMARK 0x1042
#define LVM_SETSELECTIONMARK 0x1043
#define LVM_INSERTCOLUMNW 0x1061

#define HDM_GETITEMRECT 0x1207

#define LVIF_TEXT 0x0001u
#define LVIF_PARAM 0x0004u
// Set in an LVN_GETDISPINFO answer, it makes the list view keep the text given instead of asking
// for it again.
#define LVIF_DI_SETITEM 0x1000u
#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
// The state image index sits in bits 12 to 15; with LVS_EX_CHECKBOXES, index 1 is unchecked and 2
// checked, so a checked item has state 0x2000.
#define LVIS_STATEIMAGEMASK 0xF000u
#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define LVCFMT_LEFT 0x0000
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_FULLROWSELECT 0x00000020u
// The pointer value -1: an item inserted with it stores no text, and the list view asks for the
// text through LVN_GETDISPINFOA whenever it needs it.
#define LPSTR_TEXTCALLBACKA (reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1)))

struct LVITEMA {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};

struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};

struct LVCOLUMNA {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};

struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
};

// For LVN_ITEMCHANGED, uChanged says which parts changed, and comparing uOldState with uNewState
// tells a selection gained (LVIS_SELECTED only in uNewState) from one lost.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};

struct NMLVDISPINFOA {
  NMHDR hdr;
  LVITEMA item;
};

struct NMLVDISPINFOW {
  NMHDR hdr;
  LVITEMW item;
};

// Tree views.
struct HTREEITEM__ { int unused; };
typedef HTREEITEM__* HTREEITEM;

// Reserved handle values, not items: as hParent TVI_ROOT inserts at the top level, and as
// hInsertAfter TVI_LAST appends after the last sibling.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))

#define TVM_DELETEITEM 0x1101
#define TVM_EXPAND 0x1102
#define TVM_GETNEXTITEM 0x110A
#define TVM_SELECTITEM 0x110B
#define TVM_INSERTITEMW 0x1132
#define TVM_SETITEMW 0x113F

#define TVIF_TEXT 0x0001u
#define TVIF_PARAM 0x0004u
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVGN_CARET 0x0009
#define TVC_UNKNOWN 0x0000

struct TVITEMW {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};

// For a selection change, itemOld and itemNew hold the items losing and gaining the selection, and
// their lParam is the value given at insertion.
struct NMTREEVIEWW {
  NMHDR hdr;
  UINT action;
  TVITEMW itemOld;
  TVITEMW itemNew;
  POINT ptDrag;
};

struct TVINSERTSTRUCTW {
  HTREEITEM hParent;
  HTREEITEM hInsertAfter;
  TVITEMW item;
};

#endif
