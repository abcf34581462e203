// Tree views whose items are framework nodes: folders at the top level and items under them.
#ifndef QV_FCCTRLTREE_H
#define QV_FCCTRLTREE_H

#include <windows.h>
#include <commctrl.h>

#include "fccollection.h"
#include "fccontrol.h"

class FCCtrlTree;

// One node; its children are the collection's items, owned, in display order.
class FCTreeNode : public __FCCollection {
 public:
  explicit FCTreeNode(const FCString* text);
  ~FCTreeNode() override;

  FCTreeNode* GetChildAt(int32_t index) const { return static_cast<FCTreeNode*>(GetItemAt(index)); }
  int64_t GetUserValue() const { return mUserValue; }
  void SetUserValue(int64_t value) { mUserValue = value; }
  HTREEITEM GetItemHandle() const { return mItem; }
  bool IsSelected() const { return mSelected; }
  bool IsFolder() const { return mFolder; }
  bool IsExpanded() const { return mExpanded; }
  FCString* GetText() { return &mText; }
  FCCtrlTree* GetTree() const { return mTree; }
  FCTreeNode* GetParent() const { return mParent; }
  // Shows the node's text again in the live tree view.
  void RefreshText();

 private:
  friend class FCCtrlTree;
  int64_t mUserValue = 0;
  HTREEITEM mItem = nullptr;
  bool mSelected = false;
  bool mFolder = false;
  bool mExpanded = false;
  FCString mText;
  FCCtrlTree* mTree = nullptr;
  FCTreeNode* mParent = nullptr;
};

class FCCtrlTree : public FCControl {
 public:
  explicit FCCtrlTree(int32_t id);
  ~FCCtrlTree() override;

  const char* ClassName() const override { return "FCCtrlTree"; }
  int32_t GetControlType() override { return 3; }
  float GetDefaultWidth() override { return 150; }
  float GetDefaultHeight() override { return 170; }
  void ApplyCachedState() override;
  void CacheLiveState() override;

  FCTreeNode* GetRoot() const { return mRoot; }
  // Folders only at the top level (parent null); items under the top level or deeper.
  FCTreeNode* AddNode(FCTreeNode* parent, bool folder, const FCString* text);
  FCTreeNode* GetSelectedNode();
  bool SelectNode(FCTreeNode* node);
  // Marks the node selected and clears the mark on every other node of the top two levels.
  void MarkSelected(FCTreeNode* node);
  void Expand(FCTreeNode* node);
  void Collapse(FCTreeNode* node);
  FCTreeNode* CollapseAll();
  // Whether node lies below start (null: the root), at any depth.
  bool Contains(FCTreeNode* node, FCTreeNode* start);
  FCTreeNode* FindNodeByHandle(HTREEITEM item, FCTreeNode* start);
  FCTreeNode* FindNodeByUserValue(int64_t value, FCTreeNode* start);
  void DeleteChildren(FCTreeNode* parent);
  void PopulateTreeView();
  // The tree view told its owner that it took (true) or lost the focus.
  void SetFocusNoticed(bool noticed) { mFocusNoticed = noticed; }
  // A selection change the tree view makes by itself as it takes the focus without a
  // selection: the user has picked nothing, so the owner refuses it.
  bool IsSelectionOnFocus(const NMHDR* header) const;

 private:
  friend class FCTreeNode;
  // Sends a message with the tree view switched to Unicode format.
  LRESULT SendWide(UINT message, WPARAM wParam, LPARAM lParam);
  bool InsertItem(FCTreeNode* node, HTREEITEM parent);
  bool IsTopLevelFolder(FCTreeNode* node) const;
  void ForgetItemHandles(FCTreeNode* node);
  template <typename Match>
  FCTreeNode* FindNode(FCTreeNode* start, Match match);

  FCTreeNode* mRoot;
  bool mFocusNoticed = false;  // between the live tree's focus and kill-focus notices
};

#endif
