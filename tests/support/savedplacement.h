// A window without a dialog for settings tests, and the check of the placement a settings file
// gave it.
#ifndef QV_TESTS_SAVEDPLACEMENT_H
#define QV_TESTS_SAVEDPLACEMENT_H

#include <gtest/gtest.h>

#include <string>

#include "fcuserwindow.h"

class PlainWindow : public __FCUserWindow {
 public:
  void CloseWindow() override {}
};

// The saved position and size a window should hold; each is compared only when saved.
struct SavedPlacement {
  bool position;
  float left, top;
  bool size;
  float width, height;
};

inline void ExpectSavedPlacement(const __FCUserWindow& window, const SavedPlacement& placement,
                                 const std::string& what) {
  EXPECT_EQ(window.IsSavedPositionValid(), placement.position) << what;
  EXPECT_EQ(window.IsSavedSizeValid(), placement.size) << what;
  if (placement.position) {
    EXPECT_EQ(window.GetSavedLeft(), placement.left) << what;
    EXPECT_EQ(window.GetSavedTop(), placement.top) << what;
  }
  if (placement.size) {
    EXPECT_EQ(window.GetSavedWidth(), placement.width) << what;
    EXPECT_EQ(window.GetSavedHeight(), placement.height) << what;
  }
}

#endif
