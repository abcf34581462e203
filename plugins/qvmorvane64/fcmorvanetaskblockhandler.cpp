/*
 * Copies a window's generic control pointers into a handler and forwards caption and check-box
 * helpers to shared functions; until AttachControls runs, every control field stays null.
 */
#include "fcmorvanetaskblockhandler.h"

#include "fccontrol.h"
#include "fcctrlcheckbox.h"
#include "fcmorvanewindow.h"
#include "fcstring.h"
#include "fctaskwindow.h"

// Copies all sixteen generic controls, including the data list and task button, from the window's
// control set.
void FCMorvaneTaskBlockHandler::AttachControls(FCMorvaneWindow* window) {
  mWindow = window;
  const FCMorvaneControls& c = window->GetControls();
  mLabel1 = c.label1;
  mLabel2 = c.label2;
  mLabel3 = c.label3;
  mLabel4 = c.label4;
  mLabel5 = c.label5;
  mPopup1 = c.popup1;
  mPopup2 = c.popup2;
  mPopup3 = c.popup3;
  mEdit1 = c.edit1;
  mEdit2 = c.edit2;
  mEdit3 = c.edit3;
  mTaskButton = c.taskButton;
  mCheck1 = c.check1;
  mCheck2 = c.check2;
  mCheck3 = c.check3;
  mDataList = c.dataList;
}

void FCMorvaneTaskBlockHandler::SetCaption(FCControl* control, const char* text) { SetControlCaption(control, text); }

bool FCMorvaneTaskBlockHandler::IsChecked(FCCtrlCheckbox* box) { return IsBoxChecked(box); }

void FCMorvaneTaskBlockHandler::SetChecked(FCCtrlCheckbox* box, bool on) { SetBoxChecked(box, on); }
