// Trees while no dialog exists: the node model, its searches and its cached marks.
#include <gtest/gtest.h>

#include "fcctrltree.h"
#include "fcresourcewindow.h"
#include "hostfixture.h"

namespace {

// Each test gets a fresh tree: the window is built with resource 300, and its tree control has id
// 107. The folders and items arrays keep the node pointers by index, so tests can compare search
// results with them.
class TreeTest : public HostTest {
 protected:
  // Two folders with three items each; user values 1..2 for folders, 11..13 and 21..23 for items.
  void SetUp() override {
    // The base fixture's SetUp runs before any node is added, as gtest expects of an overriding
    // fixture.
    HostTest::SetUp();
    for (int f = 1; f <= 2; ++f) {
      FCString name("Folder");
      // A null parent puts the folder directly under the tree's root, so the root ends with
      // exactly two children.
      folders[f - 1] = tree->AddNode(nullptr, true, &name);
      folders[f - 1]->SetUserValue(f);
      for (int i = 1; i <= 3; ++i) {
        FCString item("Item");
        // items[f - 1][i - 1] is the i-th item of folder f, so items[1][2] is the third item of
        // the second folder.
        items[f - 1][i - 1] = tree->AddNode(folders[f - 1], false, &item);
        items[f - 1][i - 1]->SetUserValue(f * 10 + i);
      }
    }
  }
  // Members are initialised in declaration order, so the window exists before AddTree is called on
  // it in the next line.
  FCResourceWindow window{300};
  FCCtrlTree* tree = window.AddTree(107);
  // Zero-initialised, so any slot SetUp has not filled reads as null.
  FCTreeNode* folders[2] = {};
  FCTreeNode* items[2][3] = {};
};

// No dialog exists, so every node's item handle is still null, while its parent, owning tree and
// folder flag are known from the model alone.
TEST_F(TreeTest, NodesKnowTheirTreeAndParent) {
  FCTreeNode* root = tree->GetRoot();
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_EQ(folders[1]->GetParent(), root);
  EXPECT_EQ(items[1][2]->GetParent(), folders[1]);
  EXPECT_EQ(items[1][2]->GetTree(), tree);
  EXPECT_TRUE(folders[0]->IsFolder());
  EXPECT_FALSE(items[0][0]->IsFolder());
  EXPECT_EQ(items[0][0]->GetItemHandle(), nullptr);
  EXPECT_STREQ(root->ClassName(), "__FCCollection");
}

// AddNode returns null for a folder whose parent is not the root, and for a parent built outside
// this tree. In both cases the tree is left unchanged, as the count of 3 shows.
TEST_F(TreeTest, FoldersOnlyAtTheTopAndParentsOnlyFromThisTree) {
  FCString text("x");
  EXPECT_EQ(tree->AddNode(folders[0], true, &text), nullptr);
  FCTreeNode stranger(&text);
  EXPECT_EQ(tree->AddNode(&stranger, false, &text), nullptr);
  EXPECT_EQ(folders[0]->GetCount(), 3);
  // An item may hang under another item, which gives a third level below the root.
  FCTreeNode* deep = tree->AddNode(items[0][0], false, &text);
  ASSERT_NE(deep, nullptr);
  // Contains looks through every descendant: with a null ancestor it searches the whole tree, and
  // with a folder it searches that folder's subtree at any depth.
  EXPECT_TRUE(tree->Contains(deep, nullptr));
  EXPECT_TRUE(tree->Contains(deep, folders[0]));
  EXPECT_FALSE(tree->Contains(deep, folders[1]));
  // A null parent and a null text still give a node: an item placed under the root with an empty
  // text.
  FCTreeNode* loose = tree->AddNode(nullptr, false, nullptr);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetParent(), tree->GetRoot());
  EXPECT_TRUE(loose->GetText()->IsEmpty());
}

// Each search starts at the given node, or at the root when that node is null. A value under the
// other folder (22 under folders[1]) is therefore not found from folders[0].
TEST_F(TreeTest, SearchesGoDepthFirst) {
  EXPECT_EQ(tree->FindNodeByUserValue(22, nullptr), items[1][1]);
  EXPECT_EQ(tree->FindNodeByUserValue(2, nullptr), folders[1]);
  EXPECT_EQ(tree->FindNodeByUserValue(22, folders[0]), nullptr);
  EXPECT_EQ(tree->FindNodeByUserValue(99, nullptr), nullptr);
  // Without a dialog every handle is null, so the first node in depth-first order matches, and
  // that is the first folder.
  EXPECT_EQ(tree->FindNodeByHandle(nullptr, nullptr), folders[0]);
}

// Only one node holds the selected mark at a time: selecting a new node clears the mark on the
// previous one. A node from outside the tree and a null node are both refused with false.
TEST_F(TreeTest, SelectionMarks) {
  EXPECT_EQ(tree->GetSelectedNode(), nullptr);
  EXPECT_TRUE(tree->SelectNode(items[1][0]));
  EXPECT_EQ(tree->GetSelectedNode(), items[1][0]);
  EXPECT_TRUE(tree->SelectNode(folders[0]));
  EXPECT_EQ(tree->GetSelectedNode(), folders[0]);
  EXPECT_FALSE(items[1][0]->IsSelected());
  FCString text("x");
  FCTreeNode stranger(&text);
  EXPECT_FALSE(tree->SelectNode(&stranger));
  EXPECT_FALSE(tree->SelectNode(nullptr));
  // A node below the second level is marked too, and the others are not.
  FCTreeNode* deep = tree->AddNode(items[0][1], false, &text);
  EXPECT_TRUE(tree->SelectNode(deep));
  EXPECT_TRUE(deep->IsSelected());
  EXPECT_FALSE(folders[0]->IsSelected());
}

// Expand sets the cached mark only on top-level folders, so expanding an item leaves it
// unexpanded. CollapseAll clears every folder's mark and returns the root.
TEST_F(TreeTest, ExpansionIsCachedForTopLevelFoldersOnly) {
  tree->Expand(folders[1]);
  tree->Expand(items[0][0]);
  EXPECT_TRUE(folders[1]->IsExpanded());
  EXPECT_FALSE(items[0][0]->IsExpanded());
  tree->Expand(folders[0]);
  tree->Collapse(folders[1]);
  EXPECT_FALSE(folders[1]->IsExpanded());
  EXPECT_EQ(tree->CollapseAll(), tree->GetRoot());
  EXPECT_FALSE(folders[0]->IsExpanded());
}

// DeleteChildren removes everything under the node it is given but keeps the node itself. The
// removed items can no longer be found by their user values.
TEST_F(TreeTest, DeleteChildrenKeepsTheParent) {
  tree->DeleteChildren(folders[0]);
  EXPECT_EQ(folders[0]->GetCount(), 0);
  EXPECT_EQ(tree->FindNodeByUserValue(11, nullptr), nullptr);
  tree->DeleteChildren(tree->GetRoot());
  EXPECT_EQ(tree->GetRoot()->GetCount(), 0);
}

}  // namespace
