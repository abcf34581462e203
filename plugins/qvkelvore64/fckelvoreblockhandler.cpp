#include "fckelvoreblockhandler.h"

#include <iterator>

#include "fcbytes.h"
#include "fcmeasure.h"
#include "fcmusicregion.h"
#include "hostbinding.h"

namespace {

constexpr int16_t kQuarterNote = 1024;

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
  if (!mAsDefault) {
    mBackupAllotments.LoadAll();
    if (!Check(mBackupPrefs.LoadPrefs(1))) return false;
    if (mFixedBarlines) {
      for (int32_t m = region.GetStartMeasure(); m <= region.GetEndMeasure(); ++m) {
        auto* measure = new FCMeasure;
        if (measure->LoadItem(static_cast<uint16_t>(m))) {
          mBackupMeasures.Add(measure);
        } else {
          delete measure;
        }
      }
    }
  }
  if (!InstallTask()) return false;
  if (mAsDefault) return true;
  FX_ExecuteMenuItem(kRespaceMenuCommand);
  return RestoreBackup();
}

bool FCKelvoreBlockHandler::RestoreBackup() {
  // Every answer is read: a refused save here would leave the preset's spacing in the document.
  if (!Check(ReplaceAllotments(mBackupAllotments)) || !Check(mBackupPrefs.Save())) return false;
  for (int32_t i = 0; i < mBackupMeasures.GetCount(); ++i) {
    auto* copy = static_cast<FCMeasure*>(mBackupMeasures.GetItemAt(i));
    FCMeasure measure;
    if (!Check(measure.LoadItem(copy->GetItemNo()))) return false;
    measure.SetWidth(copy->GetWidth());
    if (!Check(measure.Save())) return false;
  }
  return true;
}
