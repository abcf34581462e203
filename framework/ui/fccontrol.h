// FCControl: one control of a framework window, addressed by its dialog item id. While the
// dialog does not exist every property lives in a cache with a set flag; the window pushes the
// cache into the live control when the dialog is initialised and reads it back at closing.
#ifndef QV_FCCONTROL_H
#define QV_FCCONTROL_H

#include <windows.h>

#include <cstdint>

#include "fcbase.h"
#include "fcstring.h"

class __FCUserWindow;

class FCControl : public __FCBase {
 public:
  explicit FCControl(int32_t id) : mID(static_cast<int16_t>(id)) {}

  const char* ClassName() const override { return "FCControl"; }

  virtual int32_t GetControlType() { return 0; }
  // Size of a control created at run time, in points.
  virtual float GetDefaultWidth() { return 70; }
  virtual float GetDefaultHeight() { return 150; }
  virtual void ApplyCachedState();
  virtual void CacheLiveState();
  virtual void Redraw();
  virtual void SetEnabled(bool enabled);
  virtual bool IsEnabled();
  virtual void SetVisible(bool visible);
  virtual void SetFocus();
  // Null sets the empty text.
  virtual void SetText(const FCString* text);
  virtual void GetText(FCString* text);
  // Sets the empty text.
  void ClearText();
  virtual void ResizeBy(float dw, float dh);

  int16_t GetControlID() const { return mID; }
  __FCUserWindow* GetOwnerWindow() const { return mOwner; }
  void SetOwnerWindow(__FCUserWindow* owner) { mOwner = owner; }
  // 0: the window's OnCommand, 1: OnOK, 2: OnCloseRequest, 3: OnCancel.
  int32_t GetCommandKind() const { return mCommandKind; }
  void SetCommandKind(int32_t kind) { mCommandKind = kind; }
  bool GetMeasuresInPoints() const { return mPoints; }
  void SetMeasuresInPoints(bool points) { mPoints = points; }
  bool GetCreateAtRunTime() const { return mCreateAtRunTime; }
  void SetCreateAtRunTime(bool runtime) { mCreateAtRunTime = runtime; }

  // The owner window's dialog, or null.
  HWND GetDialogHandle() const;
  // The live dialog item, or null when the control is not live.
  HWND GetItem() const;
  bool IsLive() const { return GetItem() != nullptr; }

  bool IsVisible();
  float GetLeft();
  float GetTop();
  float GetWidth();
  float GetHeight();
  void SetLeft(float x);
  void SetTop(float y);
  void SetWidth(float width);
  void SetHeight(float height);
  void MoveBy(float dx, float dy);
  void MoveTo(float x, float y);

  // Deferred layout: the target recorded while the owner window defers, in pixels.
  bool IsMovePending() const { return mMovePending; }
  bool IsSizePending() const { return mSizePending; }
  float GetPendingLeft() const { return mPendingLeft; }
  float GetPendingTop() const { return mPendingTop; }
  float GetPendingWidth() const { return mPendingWidth; }
  float GetPendingHeight() const { return mPendingHeight; }
  void ClearPending() { mMovePending = mSizePending = false; }

  // Creates the Win32 control in the owner's dialog; dluHeight 0 takes the default height.
  bool CreateNativeControl(int32_t dluHeight, const char* className, const char16_t* classNameW, uint32_t style,
                           uint32_t exStyle);
  // Creates the Win32 control that suits the type code.
  bool CreateRuntimeWindow();

 protected:
  bool Defers() const;

 private:
  // The item's rectangle: top-left in dialog client coordinates, size; false when not live.
  bool ItemRect(RECT* rect) const;

  FCString mText;
  bool mTextSet = false;
  bool mEnabled = false;
  bool mEnabledSet = false;
  bool mVisible = false;
  bool mVisibleSet = false;
  float mLeft = 0;
  bool mLeftSet = false;
  float mTop = 0;
  bool mTopSet = false;
  float mWidth = 0;
  bool mWidthSet = false;
  float mHeight = 0;
  bool mHeightSet = false;
  bool mPoints = false;
  bool mCreateAtRunTime = false;
  bool mMovePending = false;
  bool mSizePending = false;
  float mPendingLeft = 0;
  float mPendingTop = 0;
  float mPendingWidth = 0;
  float mPendingHeight = 0;
  int16_t mID;
  __FCUserWindow* mOwner = nullptr;
  int32_t mCommandKind = 0;
};

#endif
