/*
 * Wraps one dialog item that the owner window addresses by mID. Until a native item exists,
 * setters store values in cached fields with a matching Set flag, and getters return those fields.
 * ApplyCachedState later replays the flagged values onto the native item. Once live, calls go
 * through the owner's dialog handle, and positions and sizes are converted between points and
 * pixels through mPoints. Moves and resizes made while the owner defers layout are only recorded
 * as pending pixel values. CreateRuntimeWindow builds the native item from the kCreations entry
 * for the control's type code.
 */
#include "fccontrol.h"

#include "fcctrldatalist.h"
#include "fcctrlstatic.h"
#include "fcui.h"
#include "fcuserwindow.h"
#include "hostbinding.h"
#include "uitext.h"

using qvui::kKeepOrder;
using qvui::Whole;

namespace {

// How a control of each type code is created at run time.
struct Creation {
  // Matched against GetControlType by CreateRuntimeWindow.
  int32_t type;
  // The ANSI name is used for hosts below kUnicodeHostVersion, and the UTF-16 name for the others.
  const char* className;
  const char16_t* classNameW;
  int32_t dluHeight;  // 0: the control's default height
  uint32_t style;
  uint32_t exStyle;
};

// Searched linearly for the first entry with the control's type. A type without an entry, 12 among
// them, makes CreateRuntimeWindow return false.
constexpr Creation kCreations[] = {
    {1, "msctls_updown32", u"msctls_updown32", 12, 0x500000A4, 0},
    {2, "SysListView32", u"SysListView32", 0, 0x5081000D, 0},
    {3, "SysTreeView32", u"SysTreeView32", 0, 0x50811037, 0},
    {4, "Button", u"Button", 14, 0x50010000, 0x4},
    {5, "Button", u"Button", 8, 0x50010C03, 0},
    {6, "Edit", u"Edit", 12, 0x50010080, 0x204},
    {7, "Static", u"Static", 8, 0x50000000, 0},
    {8, "ComboBox", u"ComboBox", 10, 0x50010203, 0},
    {9, "Static", u"Static", 2, 0x50800000, 0x20000},
    {10, "msctls_trackbar32", u"msctls_trackbar32", 20, 0x50010005, 0},
    {11, "ListBox", u"ListBox", 0, 0x50210141, 0x204},
    {13, "SysTabControl32", u"SysTabControl32", 13, 0x50000000, 0},
};

constexpr int32_t kTypeDataList = 2;
constexpr int32_t kTypeButton = 4;
// A line that is not horizontal is created with kVerticalLineDluHeight and then resized to
// kVerticalLineDluWidth by that height; both values are in dialog units.
constexpr int32_t kTypeLine = 9;
constexpr int32_t kVerticalLineDluHeight = 10;
constexpr int32_t kVerticalLineDluWidth = 2;

}  // namespace

// Null without an owner, and every native call below depends on it.
HWND FCControl::GetDialogHandle() const { return mOwner ? mOwner->GetDialogHandle() : nullptr; }

HWND FCControl::GetItem() const {
  HWND dialog = GetDialogHandle();
  // GetDlgItem finds the child with mID; the result is null when the dialog has no such child.
  return dialog ? GetDlgItem(dialog, mID) : nullptr;
}

bool FCControl::Defers() const { return mOwner && mOwner->GetDeferLayout(); }


bool FCControl::ItemRect(RECT* rect) const {
  *rect = RECT{};
  HWND item = GetItem();
  if (!item || !GetWindowRect(item, rect)) return false;
  POINT corner{rect->left, rect->top};
  // GetWindowRect gives screen coordinates. Only the corner is mapped into client coordinates and
  // the size is kept: a screen rect (500,300)-(580,320) with the client origin at (400,200)
  // becomes (100,100)-(180,120).
  ScreenToClient(GetDialogHandle(), &corner);
  rect->right = corner.x + (rect->right - rect->left);
  rect->bottom = corner.y + (rect->bottom - rect->top);
  rect->left = corner.x;
  rect->top = corner.y;
  return true;
}

// Only values set while not live are replayed: text, enabled, visible, then size, then position.
void FCControl::ApplyCachedState() {
  if (mTextSet) SetText(&mText);
  if (mEnabledSet) SetEnabled(mEnabled);
  if (mVisibleSet) SetVisible(mVisible);
  if (mWidthSet) SetWidth(mWidth);
  if (mHeightSet) SetHeight(mHeight);
  if (mLeftSet) SetLeft(mLeft);
  if (mTopSet) SetTop(mTop);
}

// Copies the live values into the fields the getters fall back on. The Set flags stay as they are,
// so ApplyCachedState still replays only what was set before.
void FCControl::CacheLiveState() {
  if (!IsLive()) return;
  GetText(&mText);
  mEnabled = IsEnabled();
  mVisible = IsVisible();
  mWidth = GetWidth();
  mHeight = GetHeight();
  mLeft = GetLeft();
  mTop = GetTop();
}

void FCControl::Redraw() {
  // Without an item InvalidateRect would repaint every window.
  if (HWND item = GetItem()) InvalidateRect(item, nullptr, FALSE);
}

// Enabled state goes through the host when live. IsEnabled reads the native item whenever one
// exists.
void FCControl::SetEnabled(bool enabled) {
  if (IsLive()) {
    FX_EnableDlgItem(GetDialogHandle(), mID, enabled ? 1 : 0);
    return;
  }
  mEnabled = enabled;
  mEnabledSet = true;
}

bool FCControl::IsEnabled() {
  HWND item = GetItem();
  return item ? IsWindowEnabled(item) != FALSE : mEnabled;
}

// Checks for the native item itself rather than IsLive.
void FCControl::SetVisible(bool visible) {
  if (HWND item = GetItem()) {
    ShowWindow(item, visible ? SW_SHOW : SW_HIDE);
    return;
  }
  mVisible = visible;
  mVisibleSet = true;
}

bool FCControl::IsVisible() {
  HWND item = GetItem();
  return item ? IsWindowVisible(item) != FALSE : mVisible;
}

void FCControl::SetFocus() {
  if (HWND item = GetItem()) ::SetFocus(item);
}

void FCControl::SetText(const FCString* text) {
  if (!IsLive()) {
    mText.SetString(text);
    mTextSet = true;
    return;
  }
  // Older hosts take 8-bit text, so the string is narrowed first.
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    FCString narrow;
    narrow.SetString(text);
    FX_SetDlgString(GetDialogHandle(), mID, narrow.GetCStr());
  } else {
    FX_SetDlgString_UTF16(GetDialogHandle(), mID, qvui::Units(text));
  }
}

void FCControl::ClearText() {
  const FCString empty;
  SetText(&empty);
}

void FCControl::GetText(FCString* text) {
  if (!IsLive()) {
    text->SetString(&mText);
    return;
  }
  if (gHostVersion < qvui::kUnicodeHostVersion) {
    char buffer[kDlgStringSize] = {};
    FX_GetDlgString(GetDialogHandle(), mID, buffer);
    // Forces termination even when the host filled the whole buffer.
    buffer[kDlgStringSize - 1] = 0;
    text->SetCStr(buffer);
  } else {
    char16_t buffer[kDlgStringSize] = {};
    FX_GetDlgString_UTF16(GetDialogHandle(), mID, buffer);
    buffer[kDlgStringSize - 1] = 0;
    text->SetUTF16(buffer, 0x19000000);
    // Limits the text to the same number of units that the buffer holds.
    text->Truncate(kDlgStringSize - 1);
  }
}

float FCControl::GetLeft() {
  RECT rect;
  if (!ItemRect(&rect)) return mLeft;
  // While a deferred move is pending, the pending pixel position is reported instead of the native
  // one.
  return qvui::FromPixelsX(mPoints, mMovePending ? mPendingLeft : static_cast<float>(rect.left));
}

float FCControl::GetTop() {
  RECT rect;
  if (!ItemRect(&rect)) return mTop;
  return qvui::FromPixelsY(mPoints, mMovePending ? mPendingTop : static_cast<float>(rect.top));
}

// Reads only the native rect, so a pending ResizeBy does not show here.
float FCControl::GetWidth() {
  RECT rect;
  if (!ItemRect(&rect)) return mWidth;
  return qvui::FromPixelsX(mPoints, static_cast<float>(rect.right - rect.left));
}

float FCControl::GetHeight() {
  RECT rect;
  if (!ItemRect(&rect)) return mHeight;
  return qvui::FromPixelsY(mPoints, static_cast<float>(rect.bottom - rect.top));
}

void FCControl::SetLeft(float x) {
  if (!IsLive()) {
    mLeft = x;
    mLeftSet = true;
    return;
  }
  // A live control turns the absolute value into a relative move from GetLeft.
  MoveBy(x - GetLeft(), 0);
}

void FCControl::SetTop(float y) {
  if (!IsLive()) {
    mTop = y;
    mTopSet = true;
    return;
  }
  MoveBy(0, y - GetTop());
}

void FCControl::SetWidth(float width) {
  RECT rect;
  if (!ItemRect(&rect)) {
    mWidth = width;
    mWidthSet = true;
    return;
  }
  // Changes the width only, keeping the native height and position.
  SetWindowPos(GetItem(), nullptr, 0, 0, Whole(qvui::ToPixelsX(mPoints, width)), rect.bottom - rect.top,
               kKeepOrder | SWP_NOMOVE);
}

void FCControl::SetHeight(float height) {
  RECT rect;
  if (!ItemRect(&rect)) {
    mHeight = height;
    mHeightSet = true;
    return;
  }
  SetWindowPos(GetItem(), nullptr, 0, 0, rect.right - rect.left, Whole(qvui::ToPixelsY(mPoints, height)),
               kKeepOrder | SWP_NOMOVE);
}

// dx and dy are in points; they are turned into pixels and added to the item's client position.
void FCControl::MoveBy(float dx, float dy) {
  if (!mOwner) return;
  RECT rect;
  ItemRect(&rect);
  const float x = static_cast<float>(rect.left) + qvui::ToPixelsX(mPoints, dx);
  const float y = static_cast<float>(rect.top) + qvui::ToPixelsY(mPoints, dy);
  // Under deferral the target is only recorded in mPendingLeft and mPendingTop.
  if (Defers()) {
    mMovePending = true;
    mPendingLeft = x;
    mPendingTop = y;
    return;
  }
  if (HWND item = GetItem()) SetWindowPos(item, nullptr, Whole(x), Whole(y), 0, 0, kKeepOrder | SWP_NOSIZE);
}

// Like MoveBy, but x and y are absolute positions in points.
void FCControl::MoveTo(float x, float y) {
  if (!mOwner) return;
  const float px = qvui::ToPixelsX(mPoints, x);
  const float py = qvui::ToPixelsY(mPoints, y);
  if (Defers()) {
    mMovePending = true;
    mPendingLeft = px;
    mPendingTop = py;
    return;
  }
  if (HWND item = GetItem()) SetWindowPos(item, nullptr, Whole(px), Whole(py), 0, 0, kKeepOrder | SWP_NOSIZE);
}

// Like MoveBy, but changes the size; it records mPendingWidth and mPendingHeight under deferral.
void FCControl::ResizeBy(float dw, float dh) {
  if (!mOwner) return;
  RECT rect;
  ItemRect(&rect);
  const float width = static_cast<float>(rect.right - rect.left) + qvui::ToPixelsX(mPoints, dw);
  const float height = static_cast<float>(rect.bottom - rect.top) + qvui::ToPixelsY(mPoints, dh);
  if (Defers()) {
    mSizePending = true;
    mPendingWidth = width;
    mPendingHeight = height;
    return;
  }
  if (HWND item = GetItem()) SetWindowPos(item, nullptr, 0, 0, Whole(width), Whole(height), kKeepOrder | SWP_NOMOVE);
}

bool FCControl::CreateNativeControl(int32_t dluHeight, const char* className, const char16_t* classNameW,
                                    uint32_t style, uint32_t exStyle) {
  HWND dialog = GetDialogHandle();
  if (!dialog) return false;
  int height;
  // Dialog units are mapped through the dialog's font. With a vertical base unit of 16 pixels, 12
  // units become 24 pixels.
  if (dluHeight != 0) {
    RECT rect{0, 0, 10, dluHeight};
    MapDialogRect(dialog, &rect);
    height = rect.bottom;
  } else {
    height = Whole(PointsToPixelsY(GetDefaultHeight()));
  }
  const int width = Whole(PointsToPixelsX(GetDefaultWidth()));
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  // The child id goes through the menu argument; it is cast via uint16_t, so an mID of -1 becomes
  // 65535.
  auto menu = reinterpret_cast<HMENU>(static_cast<intptr_t>(static_cast<uint16_t>(mID)));
  HWND created = gHostVersion < qvui::kUnicodeHostVersion
                     ? CreateWindowExA(exStyle, className, "", style, 0, 0, width, height, dialog, menu, instance, nullptr)
                     : CreateWindowExW(exStyle, qvui::Wide(classNameW), qvui::Wide(u""), style, 0, 0, width, height, dialog, menu,
                                       instance, nullptr);
  if (!created) return false;
  // Windows created this way start with the system font; the stock GUI font matches the other
  // dialog items.
  SendMessageA(created, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  return true;
}

bool FCControl::CreateRuntimeWindow() {
  const int32_t type = GetControlType();
  for (const Creation& creation : kCreations) {
    if (creation.type != type) continue;
    uint32_t style = creation.style;
    // The control with IDOK becomes the dialog's default push button.
    if (type == kTypeButton && mID == IDOK) style |= BS_DEFPUSHBUTTON;
    auto* line = type == kTypeLine ? dynamic_cast<FCCtrlLine*>(this) : nullptr;
    const bool vertical = line && !line->IsHorizontal();
    const int32_t dluHeight = vertical ? kVerticalLineDluHeight : creation.dluHeight;
    if (!CreateNativeControl(dluHeight, creation.className, creation.classNameW, style, creation.exStyle)) return false;
    // The vertical line is created with the standard height and then resized to its narrow width.
    if (vertical) {
      RECT rect{0, 0, kVerticalLineDluWidth, kVerticalLineDluHeight};
      MapDialogRect(GetDialogHandle(), &rect);
      SetWindowPos(GetItem(), nullptr, 0, 0, rect.right, rect.bottom, kKeepOrder | SWP_NOMOVE);
    }
    if (type == kTypeDataList) {
      // Data lists are created here with full-row selection turned on.
      if (auto* list = dynamic_cast<FCCtrlDataList*>(this)) list->EnableFullRowSelect();
    }
    return true;
  }
  return false;
}
