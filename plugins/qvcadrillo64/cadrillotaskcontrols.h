// The option controls of a task as one table: which generic control a task shows, where, with
// which caption or popup rows, and which field of the settings record it shows and stores.
// Handlers whose controls map one to one onto options place, fill and store them from it.
#ifndef QV_CADRILLOTASKCONTROLS_H
#define QV_CADRILLOTASKCONTROLS_H

#include <cstdint>

#include "cadrillosettings.h"
#include "fcctrlpopup.h"
#include "fcmetertaskblockhandler.h"

class FCTaskControlInfos;

// The rows of one popup.
struct FCPopupTable {
  const FCPopupTableRow* rows;
  int32_t count;
};

template <size_t N>
constexpr FCPopupTable PopupTable(const FCPopupTableRow (&rows)[N]) {
  return {rows, static_cast<int32_t>(N)};
}

// One control of one task. A static has a caption only; a popup its rows and a number field;
// a check box a caption and a flag field.
struct FCTaskControlRow {
  int32_t task;
  int16_t control;
  const char* caption;
  FCPopupTable popup;
  int32_t x;
  int32_t width;
  int32_t y;
  int32_t CadrilloOptions::*number;
  bool CadrilloOptions::*flag;
};

constexpr FCPopupTable kNoPopup = {nullptr, 0};

constexpr FCTaskControlRow TaskLabel(int32_t task, int16_t id, const char* text, int32_t x, int32_t width, int32_t y) {
  return {task, id, text, kNoPopup, x, width, y, nullptr, nullptr};
}
constexpr FCTaskControlRow TaskPopup(int32_t task, int16_t id, FCPopupTable rows, int32_t x, int32_t width, int32_t y,
                                     int32_t CadrilloOptions::*option) {
  return {task, id, nullptr, rows, x, width, y, option, nullptr};
}
constexpr FCTaskControlRow TaskCheck(int32_t task, int16_t id, const char* text, int32_t x, int32_t width, int32_t y,
                                     bool CadrilloOptions::*option) {
  return {task, id, text, kNoPopup, x, width, y, nullptr, option};
}

// The task's rows in table order into its placement list.
void RegisterTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task,
                          const FCMeterTaskControls& controls, FCTaskControlInfos* infos);
// Captions, popup rows with the option's row selected (the first when none matches) and checks.
void SetupTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task, const FCMeterTaskControls& controls);
// Each popup's row value (the first row's without a valid selection) and each check state.
void StoreTaskControls(const FCTaskControlRow* rows, int32_t count, int32_t task, const FCMeterTaskControls& controls);

// The generic control of that id; null for an id the panel lacks.
FCControl* FindTaskControl(const FCMeterTaskControls& controls, int16_t id);

#endif
