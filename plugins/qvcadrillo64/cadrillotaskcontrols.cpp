/*
 * Binds a task-control table to the meter window's controls by numeric id, and then uses the same
 * rows to register the controls' layout, fill them from the settings record and copy them back.
 * Each pass takes only rows whose task equals the given task, in table order. Popups go through
 * the row's table of values, and checkboxes through the row's flag field.
 */
#include "cadrillotaskcontrols.h"

#include "fcctrlcheckbox.h"
#include "fcctrledit.h"
#include "fcctrlstatic.h"
#include "fctaskcontrolinfo.h"
#include "fctaskwindow.h"

// Any id outside 103 to 115 gives null.
FCControl* FindTaskControl(const FCMeterTaskControls& c, int16_t id) {
  switch (id) {
    case 103: return c.static103;
    case 105: return c.static105;
    case 111: return c.static111;
    case 113: return c.static113;
    case 104: return c.popup104;
    case 110: return c.popup110;
    case 112: return c.popup112;
    case 114: return c.popup114;
    case 106: return c.check106;
    case 107: return c.check107;
    case 108: return c.check108;
    case 109: return c.check109;
    case 115: return c.edit115;
    default: return nullptr;
  }
}

void RegisterTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task,
                          const FCMeterTaskControls& controls, FCTaskControlInfos* infos) {
  for (int32_t i = 0; i < count; ++i) {
    const FCTaskControlRow& row = rows[i];
    // The control is added with the row's x, width and y.
    if (row.task == task) infos->AddInfo(FindTaskControl(controls, row.control), row.x, row.width, row.y);
  }
}

void SetupTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task, const FCMeterTaskControls& controls) {
  CadrilloOptions& o = gCadrilloOptions;
  for (int32_t i = 0; i < count; ++i) {
    const FCTaskControlRow& row = rows[i];
    if (row.task != task) continue;
    FCControl* control = FindTaskControl(controls, row.control);
    // The caption is set first; then the popup selects the row whose value matches the current
    // field.
    if (row.caption) SetControlCaption(control, row.caption);
    if (row.number) {
      FillPopupFromTable(static_cast<FCCtrlPopup*>(control), row.popup.count, row.popup.rows, o.*row.number);
    }
    if (row.flag) SetBoxChecked(static_cast<FCCtrlCheckbox*>(control), o.*row.flag);
  }
}

// Captions are not read back. A row with a number field must name a popup and a row with a flag
// must name a checkbox, because the casts are not checked.
void StoreTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task, const FCMeterTaskControls& controls) {
  CadrilloOptions& o = gCadrilloOptions;
  for (int32_t i = 0; i < count; ++i) {
    const FCTaskControlRow& row = rows[i];
    if (row.task != task) continue;
    FCControl* control = FindTaskControl(controls, row.control);
    if (row.number) {
      o.*row.number = GetPopupTableValue(static_cast<FCCtrlPopup*>(control), row.popup.count, row.popup.rows);
    }
    if (row.flag) o.*row.flag = IsBoxChecked(static_cast<FCCtrlCheckbox*>(control));
  }
}
