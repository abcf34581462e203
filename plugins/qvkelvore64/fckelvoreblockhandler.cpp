#include "fckelvoreblockhandler.h"

#include <cstring>
#include <iterator>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "hostbinding.h"

namespace {

// The host's menu command that respaces the selected music.
constexpr int32_t kKelvoreRespaceCommand = 12106;
constexpr int16_t kQuarterNote = 1024;
constexpr char kKelvoreRefused[] = "The note spacing could not be applied: the document did not accept a change.";

// A preset that spaces by scaling: the ratio between successive durations and the quarter
// note's width in EVPUs.
struct KelvoreScaling {
  int32_t id;
  double ratio;
  int16_t width;
};

constexpr KelvoreScaling kKelvoreScalings[] = {
    {6, 1.61803399, 84}, {7, 1.41421356, 84}, {8, 1.35, 72}, {9, 1.0, 72}};

// A preset that spaces by an allotment table.
struct KelvoreTable {
  int32_t id;
  const kelvore::AllotmentRow* rows;
  size_t count;
};

constexpr KelvoreTable kKelvoreTables[] = {
    {1, kelvore::kTightTable, std::size(kelvore::kTightTable)},
    {2, kelvore::kMediumTable, std::size(kelvore::kMediumTable)},
    {3, kelvore::kLooseTable, std::size(kelvore::kLooseTable)},
    {4, kelvore::kOpticalTable, std::size(kelvore::kOpticalTable)},
    {5, kelvore::kOpticalTable, std::size(kelvore::kOpticalTable)},
};

}  // namespace

bool ReplaceAllotments(const FCAllotments& wanted) {
  FCAllotments held;
  held.LoadAll();
  for (int32_t i = 0; i < wanted.GetCount(); ++i) {
    FCAllotment* allotment = wanted.GetItemAt(i);
    if (allotment->IsSameAllotment(held.FindDuration(allotment->GetDuration()))) continue;
    if (!allotment->Save()) return false;
  }
  for (int32_t i = 0; i < held.GetCount(); ++i) {
    FCAllotment* allotment = held.GetItemAt(i);
    if (!wanted.FindDuration(allotment->GetDuration()) && !allotment->DeleteData()) return false;
  }
  return true;
}

bool InstallAllotmentTable(const kelvore::AllotmentRow* rows, size_t count) {
  FCAllotments table;
  for (size_t i = 0; i < count; ++i) {
    auto* allotment = new FCAllotment;
    allotment->SetDuration(static_cast<uint16_t>(rows[i].duration));
    allotment->SetWidth(static_cast<int16_t>(rows[i].width));
    table.Add(allotment);
  }
  if (!ReplaceAllotments(table)) return false;
  FCMusicSpacingPrefs prefs;
  if (!prefs.LoadPrefs(1)) return false;
  prefs.SetSpacingMethod(FCMusicSpacingPrefs::kUseAllotments);
  return prefs.Save();
}

bool InstallScalingSpacing(double ratio, int16_t width) {
  FCMusicSpacingPrefs prefs;
  if (!prefs.LoadPrefs(1)) return false;
  prefs.SetSpacingMethod(FCMusicSpacingPrefs::kUseScaling);
  prefs.SetReferenceDuration(kQuarterNote);
  // The word after the reference duration goes with it.
  SetRecordWord(static_cast<uint8_t*>(prefs.GetDataPtr()), 16, 0);
  prefs.SetReferenceWidth(width);
  prefs.SetScalingRatio(ratio);
  return prefs.Save();
}

bool FCKelvoreBlockHandler::Check(bool ok) {
  if (!ok) mRefused = true;
  return ok;
}

bool FCKelvoreBlockHandler::InstallTask() {
  if (!mTask->IsBuiltIn()) return true;
  const int32_t id = mTask->GetID();
  for (const KelvoreTable& table : kKelvoreTables) {
    if (table.id == id) return Check(InstallAllotmentTable(table.rows, table.count));
  }
  for (const KelvoreScaling& scaling : kKelvoreScalings) {
    if (scaling.id == id) return Check(InstallScalingSpacing(scaling.ratio, scaling.width));
  }
  return false;
}

bool FCKelvoreBlockHandler::Execute() {
  FCMusicRegion region;
  region.SetCurrentSelection();
  mWithoutEditBlock = GetUndoBlock() == nullptr;
  // Without an edit block nothing undoes a failed run, so the default keeps a backup too.
  if (!mAsDefault || mWithoutEditBlock) {
    mBackupAllotments.LoadAll();
    if (!Check(mBackupPrefs.LoadPrefs(1))) return false;
    mBackedUp = true;
  }
  if (!mAsDefault && mFixedBarlines) {
    for (int32_t m = region.GetStartMeasure(); m <= region.GetEndMeasure(); ++m) {
      auto* measure = new FCMeasure;
      if (measure->LoadItem(static_cast<uint16_t>(m))) {
        mBackupMeasures.Add(measure);
      } else {
        delete measure;
      }
    }
  }
  if (!InstallTask()) {
    if (mRefused && mWithoutEditBlock) RestoreBackup();
    return false;
  }
  if (mAsDefault) return true;
  FX_ExecuteMenuItem(kKelvoreRespaceCommand);
  mRespaced = true;
  if (RestoreBackup()) return true;
  // Without an edit block the respace stays whatever happens: a second try that the host takes
  // leaves the document as a run without refusals does.
  return mWithoutEditBlock && RestoreBackup();
}

bool FCKelvoreBlockHandler::RestoreBackup() {
  // Every piece is tried, so that a refused write leaves as little as it can of the preset.
  bool restored = Check(ReplaceAllotments(mBackupAllotments));
  restored = Check(mBackupPrefs.Save()) && restored;
  for (int32_t i = 0; i < mBackupMeasures.GetCount(); ++i) {
    auto* copy = static_cast<FCMeasure*>(mBackupMeasures.GetItemAt(i));
    FCMeasure measure;
    if (!Check(measure.LoadItem(copy->GetItemNo()))) {
      restored = false;
      continue;
    }
    measure.SetWidth(copy->GetWidth());
    restored = Check(measure.Save()) && restored;
  }
  return restored;
}

bool FCKelvoreBlockHandler::AllotmentsAsBackedUp() {
  FCAllotments allotments;
  if (allotments.LoadAll() != mBackupAllotments.GetCount()) return false;
  for (int32_t i = 0; i < allotments.GetCount(); ++i) {
    if (!allotments.GetItemAt(i)->IsSameAllotment(mBackupAllotments.GetItemAt(i))) return false;
  }
  return true;
}

void FCKelvoreBlockHandler::GetRefusalMessage(FCString* message) {
  message->SetCStr(kKelvoreRefused);
  // The cancelled edit block took back whatever the run did; a run that failed before its
  // backup changed nothing.
  if (!mWithoutEditBlock || !mBackedUp) {
    message->AppendCStr("\nThe document is as it was.");
    return;
  }
  message->AppendCStr(" The host had opened no edit block to undo the run.\n");
  // What differs from the document before the run, looked up afresh.
  FCString left;
  auto note = [&left](const FCString& what) {
    left.AppendCStr(left.GetLength() == 0 ? "What stays changed: " : "; ");
    left.AppendString(&what);
  };
  if (mRespaced) note(FCString("the selected music, respaced by the preset"));
  if (!AllotmentsAsBackedUp()) note(FCString("the allotments"));
  FCMusicSpacingPrefs prefs;
  if (!prefs.LoadPrefs(1) ||
      std::memcmp(prefs.GetDataPtr(), mBackupPrefs.GetDataPtr(), mBackupPrefs.GetDataSize()) != 0) {
    note(FCString("the music spacing preferences"));
  }
  FCString widths("the widths of measures ");
  const uint64_t widthsStart = widths.GetLength();
  for (int32_t i = 0; i < mBackupMeasures.GetCount(); ++i) {
    auto* copy = static_cast<FCMeasure*>(mBackupMeasures.GetItemAt(i));
    FCMeasure measure;
    if (measure.LoadItem(copy->GetItemNo()) && measure.GetWidth() == copy->GetWidth()) continue;
    if (widths.GetLength() > widthsStart) widths.AppendCStr(", ");
    widths.AppendInteger(copy->GetItemNo());
  }
  if (widths.GetLength() > widthsStart) note(widths);
  if (left.GetLength() == 0) {
    message->AppendCStr("The document is as it was.");
    return;
  }
  left.AppendCStr(".");
  message->AppendString(&left);
}
