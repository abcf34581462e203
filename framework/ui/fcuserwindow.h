// __FCUserWindow: a framework window. It owns its controls (the collection's items) and keeps
// its title and geometry in a cache while no dialog exists; the dialog procedure turns the
// dialog's messages into its virtual operations.
#ifndef QV_FCUSERWINDOW_H
#define QV_FCUSERWINDOW_H

#include <windows.h>

#include <cstdint>
#include <set>

#include "fccollection.h"
#include "fcstring.h"

class FCControl;
class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlLine;
class FCCtrlListBox;
class FCCtrlPopup;
class FCCtrlStatic;
class FCCtrlTree;

class __FCUserWindow : public __FCCollection {
 public:
  __FCUserWindow() = default;

  virtual void ApplyCachedState();
  virtual void CloseWindow() = 0;
  virtual void OnInit();
  virtual void OnCloseRequest();
  virtual void OnOK();
  virtual void OnCancel();
  // control is null for a command from an id without a control.
  virtual bool OnCommand(FCControl* control) { return false; }
  virtual void OnTabChanged(FCControl* control, int32_t page) {}
  virtual void OnUpDown(FCControl* control, int32_t step) {}
  // row is -1 when the selection went away.
  virtual void OnListSelectionChanged(FCControl* list, int32_t row) {}
  virtual void OnListCheckChanged(FCControl* list, int32_t row, bool checked) {}
  virtual void OnTimer(int32_t id) {}
  virtual void OnActivate(bool active) {}
  virtual void OnResize(int32_t newWidth, int32_t newHeight, int32_t oldWidth, int32_t oldHeight) {}
  virtual bool CanClose() { return true; }

  FCControl* FindControl(int32_t id) const;
  FCControl* GetControlAt(int32_t index) const;
  void CreateRuntimeControls();
  void CacheLiveState();

  FCCtrlStatic* AddStatic(int32_t id);
  FCCtrlEdit* AddEdit(int32_t id);
  FCCtrlCheckbox* AddCheckbox(int32_t id);
  FCCtrlButton* AddButton(int32_t id);
  FCCtrlPopup* AddPopup(int32_t id);
  FCCtrlListBox* AddListBox(int32_t id);
  FCCtrlLine* AddLine(int32_t id);
  FCCtrlDataList* AddDataList(int32_t id);
  FCCtrlTree* AddTree(int32_t id);
  // Appends a control made by the caller; the window owns it from now on.
  FCControl* AddControl(FCControl* control);

  void GetTitle(FCString* title);
  void SetTitle(const FCString* title);
  float GetWidth();
  float GetHeight();
  float GetClientWidth();
  float GetClientHeight();
  void SetWidth(float width);
  void SetHeight(float height);
  void SetClientWidth(float width);
  void SetClientHeight(float height);

  // Enables the dialog exactly when the host's top-level window is enabled.
  void SyncEnabledWithHost();
  void SetShaded(bool shade);
  bool IsShaded() const { return mShaded; }
  void RememberPlacement();
  bool RestorePlacement();
  bool ApplyDeferredLayout();

  HWND GetDialogHandle() const { return mDialog; }
  int16_t GetResultCode() const { return mResultCode; }
  void SetResultCode(int16_t code) { mResultCode = code; }
  bool GetMeasuresInPoints() const { return mPoints; }
  void SetMeasuresInPoints(bool points) { mPoints = points; }
  bool GetDeferLayout() const { return mDeferLayout; }
  void SetDeferLayout(bool defer) { mDeferLayout = defer; }
  bool GetKeepEnabled() const { return mKeepEnabled; }
  void SetKeepEnabled(bool keep) { mKeepEnabled = keep; }
  bool IsClosed() const { return mClosed; }

  // Track sizes for WM_GETMINMAXINFO, in pixels.
  float GetMinimumTrackWidth() const { return mMinTrackWidth; }
  float GetMinimumTrackHeight() const { return mMinTrackHeight; }
  float GetMaximumTrackWidth() const { return mMaxTrackWidth; }
  float GetMaximumTrackHeight() const { return mMaxTrackHeight; }
  void SetMinimumTrackSize(float width, float height);
  void SetMaximumTrackSize(float width, float height);

  // The saved placement, in screen pixels.
  bool IsSavedPositionValid() const { return mSavedPositionValid; }
  bool IsSavedSizeValid() const { return mSavedSizeValid; }
  float GetSavedLeft() const { return mSavedLeft; }
  float GetSavedTop() const { return mSavedTop; }
  float GetSavedWidth() const { return mSavedWidth; }
  float GetSavedHeight() const { return mSavedHeight; }
  void SetSavedPosition(float left, float top);
  void SetSavedSize(float width, float height);

  // Message handling of the dialog procedure.
  void HandleInitDialog(HWND dialog);
  void HandleShowWindow();
  void HandleSize(float width, float height);
  void HandleGetMinMaxInfo(MINMAXINFO* info) const;
  // 1 when the command was handled.
  int32_t HandleCommand(int32_t id);
  void HandleTimer(UINT_PTR id);

 protected:
  // Ends a dialog that still exists, visible or not, and forgets it.
  void EndLiveDialog();
  void MarkClosed() { mClosed = true; }

 private:
  template <typename Control>
  Control* Create(int32_t id);
  void Close(int16_t resultCode);
  // Outer and client rectangles of the live dialog; false without one.
  bool OuterSize(SIZE* outer) const;
  bool ClientSize(SIZE* client) const;
  void ResizeOuter(int width, int height);
  void StoreCurrentClientSize();
  int CollapsedHeight() const;

  FCString mTitle;
  bool mTitleSet = false;
  float mWidth = 0;
  bool mWidthSet = false;
  float mHeight = 0;
  bool mHeightSet = false;
  float mClientHeight = 0;
  bool mClientHeightSet = false;
  float mClientWidth = 0;
  bool mClientWidthSet = false;
  int16_t mResultCode = 0;
  bool mPoints = false;
  HWND mDialog = nullptr;
  float mMaxTrackWidth = 0;
  float mMinTrackWidth = 0;
  float mMaxTrackHeight = 0;
  float mMinTrackHeight = 0;
  float mCurrentClientWidth = 0;
  float mCurrentClientHeight = 0;
  bool mSavedPositionValid = false;
  float mSavedLeft = 0;
  float mSavedTop = 0;
  bool mSavedSizeValid = false;
  float mSavedWidth = 0;
  float mSavedHeight = 0;
  bool mShaded = false;
  float mExpandedHeight = 0;
  bool mDeferLayout = false;
  bool mInitPending = false;
  bool mPlacementRestored = false;
  bool mKeepEnabled = false;
  bool mClosed = false;
  // Timers that have reached the window; they are stopped when its dialog ends.
  std::set<UINT_PTR> mTimers;
};

#endif
