/*
 * Tree controls keep an owned tree of nodes under a hidden root that never has a tree view item.
 * Each node stores its text, its folder flag and its parent. It also holds its tree view handle, a
 * selected flag and an expanded flag. While the control is not live, adding, selecting and
 * expanding only change the nodes. PopulateTreeView inserts the top level and the folders'
 * children into each new tree view. It then replays expansion and selection. Every tree view
 * message goes through SendWide. Nodes are found by walking the tree depth-first from the root.
 */
#include "fcctrltree.h"

#include "uitext.h"

FCTreeNode::FCTreeNode(const FCString* text) { mText.SetString(text); }

FCTreeNode::~FCTreeNode() {
  // Children first, so that no delete message names an item that is already gone.
  ClearAll();
  // The handle is cleared before the delete message so that nothing can reach this item through
  // the node afterwards.
  HTREEITEM item = mItem;
  mItem = nullptr;
  // A null item would make the tree view delete every item.
  if (item && mTree && mTree->IsLive()) mTree->SendWide(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void FCTreeNode::RefreshText() {
  // A node not shown in a live tree view only keeps the text until the next insertion.
  if (!mItem || !mTree || !mTree->IsLive()) return;
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = mItem;
  item.pszText = const_cast<LPWSTR>(qvui::Wide(qvui::Units(&mText)));
  mTree->SendWide(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The root stands for the tree view's top level: AddNode gives it the nodes added with no parent.
FCCtrlTree::FCCtrlTree(int32_t id) : FCControl(id), mRoot(new FCTreeNode(nullptr)) {}

FCCtrlTree::~FCCtrlTree() {
  // Children go before the root so their destructors still find their tree and can delete their
  // items.
  DeleteChildren(mRoot);
  delete mRoot;
}

LRESULT FCCtrlTree::SendWide(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetItem();
  if (!item) return 0;
  // CCM_SETUNICODEFORMAT answers the previous setting, so the control is switched to UTF-16 for
  // this one message and then restored.
  const LRESULT previous = SendMessageW(item, CCM_SETUNICODEFORMAT, TRUE, 0);
  const LRESULT result = SendMessageW(item, message, wParam, lParam);
  SendMessageW(item, CCM_SETUNICODEFORMAT, static_cast<WPARAM>(previous), 0);
  return result;
}

bool FCCtrlTree::InsertItem(FCTreeNode* node, HTREEITEM parent) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<LPWSTR>(qvui::Wide(qvui::Units(&node->mText)));
  insert.item.cchTextMax = static_cast<int>(node->mText.GetLength());
  insert.item.lParam = reinterpret_cast<LPARAM>(node);
  // A failed insertion leaves the node with a null handle.
  node->mItem = reinterpret_cast<HTREEITEM>(SendWide(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  return node->mItem != nullptr;
}

bool FCCtrlTree::IsTopLevelFolder(FCTreeNode* node) const { return node && node->mFolder && node->mParent == mRoot; }

FCTreeNode* FCCtrlTree::AddNode(FCTreeNode* parent, bool folder, const FCString* text) {
  // Folders may only be added at the top level, so a folder with a parent is refused.
  if (folder && parent) return nullptr;
  // The parent must be a node of this tree; the root itself is never matched, so it is passed as
  // null instead.
  if (parent && !Contains(parent, mRoot)) return nullptr;
  if (!parent) parent = mRoot;
  auto* node = new FCTreeNode(text);
  node->mTree = this;
  node->mFolder = folder;
  node->mParent = parent;
  // An item whose parent has no item in the tree view stays out of it rather than land at the top.
  const bool parentShown = parent == mRoot || parent->mItem;
  // Without a live tree view the node is only cached, and PopulateTreeView inserts it at the next
  // opening.
  if (IsLive() && parentShown && !InsertItem(node, parent == mRoot ? TVI_ROOT : parent->mItem)) {
    delete node;
    return nullptr;
  }
  parent->Add(node);
  return node;
}

template <typename Match>
FCTreeNode* FCCtrlTree::FindNode(FCTreeNode* start, Match match) {
  if (!start) start = mRoot;
  for (int32_t i = 0; i < start->GetCount(); ++i) {
    FCTreeNode* child = start->GetChildAt(i);
    if (match(child)) return child;
    if (FCTreeNode* found = FindNode(child, match)) return found;
  }
  return nullptr;
}

bool FCCtrlTree::Contains(FCTreeNode* node, FCTreeNode* start) {
  return node && FindNode(start, [node](FCTreeNode* candidate) { return candidate == node; });
}

// Callers pass a non-null handle, as GetSelectedNode does, because nodes not shown have null
// handles.
FCTreeNode* FCCtrlTree::FindNodeByHandle(HTREEITEM item, FCTreeNode* start) {
  return FindNode(start, [item](FCTreeNode* candidate) { return candidate->mItem == item; });
}

FCTreeNode* FCCtrlTree::FindNodeByUserValue(int64_t value, FCTreeNode* start) {
  return FindNode(start, [value](FCTreeNode* candidate) { return candidate->mUserValue == value; });
}

FCTreeNode* FCCtrlTree::GetSelectedNode() {
  if (IsLive()) {
    auto caret = reinterpret_cast<HTREEITEM>(SendWide(TVM_GETNEXTITEM, TVGN_CARET, 0));
    return caret ? FindNodeByHandle(caret, nullptr) : nullptr;
  }
  // Only the two levels that PopulateTreeView shows are searched, in the same order.
  for (int32_t i = 0; i < mRoot->GetCount(); ++i) {
    FCTreeNode* top = mRoot->GetChildAt(i);
    if (top->mSelected) return top;
    for (int32_t j = 0; j < top->GetCount(); ++j) {
      if (top->GetChildAt(j)->mSelected) return top->GetChildAt(j);
    }
  }
  return nullptr;
}

bool FCCtrlTree::SelectNode(FCTreeNode* node) {
  if (!Contains(node, nullptr)) return false;
  // A live selection goes to the tree view, which answers nonzero when it succeeds.
  if (IsLive()) return SendWide(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node->mItem)) != 0;
  MarkSelected(node);
  return true;
}

void FCCtrlTree::MarkSelected(FCTreeNode* node) {
  // Clears every other flag on the two shown levels, so at most one of them stays marked; a null
  // node clears them all.
  for (int32_t i = 0; i < mRoot->GetCount(); ++i) {
    FCTreeNode* top = mRoot->GetChildAt(i);
    top->mSelected = top == node;
    for (int32_t j = 0; j < top->GetCount(); ++j) top->GetChildAt(j)->mSelected = top->GetChildAt(j) == node;
  }
  if (node) node->mSelected = true;
}

void FCCtrlTree::Expand(FCTreeNode* node) {
  if (!node) return;
  if (IsLive()) {
    SendWide(TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node->mItem));
  } else if (IsTopLevelFolder(node)) {
    node->mExpanded = true;
  }
}

void FCCtrlTree::Collapse(FCTreeNode* node) {
  if (!node) return;
  if (IsLive()) {
    SendWide(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node->mItem));
  } else if (IsTopLevelFolder(node)) {
    node->mExpanded = false;
  }
}

FCTreeNode* FCCtrlTree::CollapseAll() {
  for (int32_t i = 0; i < mRoot->GetCount(); ++i) {
    if (mRoot->GetChildAt(i)->mFolder) Collapse(mRoot->GetChildAt(i));
  }
  // The root comes back so that callers can walk the top level.
  return mRoot;
}

void FCCtrlTree::DeleteChildren(FCTreeNode* parent) {
  if (!parent) return;
  // Removes from the last child down, each subtree first, so every index stays valid while the
  // list shrinks.
  while (parent->GetCount() > 0) {
    const int32_t last = parent->GetCount() - 1;
    DeleteChildren(parent->GetChildAt(last));
    parent->DeleteItemAt(last);
  }
}

void FCCtrlTree::ForgetItemHandles(FCTreeNode* node) {
  for (int32_t i = 0; i < node->GetCount(); ++i) {
    node->GetChildAt(i)->mItem = nullptr;
    ForgetItemHandles(node->GetChildAt(i));
  }
}

void FCCtrlTree::PopulateTreeView() {
  if (mRoot->GetCount() == 0 || !IsLive()) return;
  // Handles from an earlier opening name nothing in this tree view.
  ForgetItemHandles(mRoot);
  FCTreeNode* marked = nullptr;
  // Only the top level and folders' children are inserted; children of a non-folder stay out of
  // the tree view.
  for (int32_t i = 0; i < mRoot->GetCount(); ++i) {
    FCTreeNode* top = mRoot->GetChildAt(i);
    InsertItem(top, TVI_ROOT);
    if (top->mSelected) marked = top;
    if (!top->mFolder) continue;
    for (int32_t j = 0; j < top->GetCount(); ++j) {
      FCTreeNode* child = top->GetChildAt(j);
      InsertItem(child, top->mItem);
      if (child->mSelected) marked = child;
    }
    // Expanded after its children are inserted, so the tree view has items to show under it.
    if (top->mExpanded) Expand(top);
  }
  // Selected last, once every item has a handle to select.
  if (marked) SelectNode(marked);
}

void FCCtrlTree::ApplyCachedState() {
  FCControl::ApplyCachedState();
  // A new live tree has not taken the focus yet.
  mFocusNoticed = false;
  PopulateTreeView();
}

bool FCCtrlTree::IsSelectionOnFocus(const NMHDR* header) const {
  // Inside its focus message the tree view has the focus but has not yet said so.
  const auto* change = reinterpret_cast<const NMTREEVIEWW*>(header);
  // Only a selection notice with an unknown action and no old item counts. Before the focus has
  // been noticed, it also needs the focus already on the sending tree view.
  return change->action == TVC_UNKNOWN && !change->itemOld.hItem && !mFocusNoticed &&
         GetFocus() == header->hwndFrom;
}

void FCCtrlTree::CacheLiveState() {
  FCControl::CacheLiveState();
  // The live selection goes into the nodes' flags, so PopulateTreeView selects it again at the
  // next opening.
  if (IsLive()) MarkSelected(GetSelectedNode());
}
