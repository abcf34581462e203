// The task window for tests with live dialogs: settings at their defaults and the window's
// controls made, its dialog not yet open.
#ifndef QV_TESTS_MORVANE_LIVEWINDOW_H
#define QV_TESTS_MORVANE_LIVEWINDOW_H

#include <memory>

#include "fcmorvanewindow.h"
#include "fcui.h"
#include "morvanesettings.h"
#include "windowfixture.h"

class LiveMorvaneWindow : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    InitSettings();
    window = std::make_unique<FCMorvaneWindow>(&ui);
    window->CreateWindowControls();
  }
  void TearDown() override {
    window.reset();
    InitSettings();
    WindowHostTest::TearDown();
  }

  FCUI ui{testhost::HostWindow()};
  std::unique_ptr<FCMorvaneWindow> window;
};

#endif
