// The nine built-in note spacing presets: their table rows (id, title, description), the
// allotment tables they install, and the task objects the window lists.
#ifndef QV_KELVORETASKS_H
#define QV_KELVORETASKS_H

#include <cstddef>
#include <cstdint>

#include "fccollection.h"
#include "fcstring.h"

namespace kelvore {

struct TaskRow {
  int32_t id;
  int32_t kind;  // 1 for every built-in preset
  const char* title;
  const char* description;
};

// In list order.
extern const TaskRow kTaskRows[9];

// A duration in EDUs and the width of its notes in EVPUs.
struct AllotmentRow {
  int32_t duration;
  int32_t width;
};

extern const AllotmentRow kTightTable[21];
extern const AllotmentRow kMediumTable[21];
extern const AllotmentRow kLooseTable[21];
extern const AllotmentRow kOpticalTable[8];

}  // namespace kelvore

// One field of a preset's stored form; the built-in presets leave them all 0.
class FCKelvoreSetting : public __FCBase {
 public:
  explicit FCKelvoreSetting(int32_t index) : mIndex(index) {}
  const char* ClassName() const override { return "FCKelvoreSetting"; }
  int32_t GetIndex() const { return mIndex; }
  int16_t GetValue1() const { return mValue1; }
  int16_t GetValue2() const { return mValue2; }

 private:
  int32_t mIndex;
  int16_t mValue1 = 0;
  int16_t mValue2 = 0;
};

// Fields 0 to 17.
class FCKelvoreSettings : public __FCCollection {
 public:
  static constexpr int32_t kFieldCount = 18;
  FCKelvoreSettings();
  const char* ClassName() const override { return "FCKelvoreSettings"; }
  FCKelvoreSetting* GetItemAt(int32_t index) const {
    return static_cast<FCKelvoreSetting*>(__FCCollection::GetItemAt(index));
  }
};

// A preset's spacing rule in stored form; the built-in presets are installed by id instead.
class FCKelvoreMethod : public __FCBase {
 public:
  const char* ClassName() const override { return "FCKelvoreMethod"; }
  int16_t GetReferenceDuration() const { return mReferenceDuration; }
  int16_t GetReferenceWidth() const { return mReferenceWidth; }
  double GetRatio() const { return mRatio; }

 private:
  uint64_t mWord1 = 0;
  uint64_t mWord2 = 0;
  int32_t mValue = 0;
  int16_t mReferenceDuration = 1024;
  int16_t mReferenceWidth = 84;
  double mRatio = 1.6179;
};

class FCKelvoreTaskInfo : public __FCBase {
 public:
  FCKelvoreTaskInfo(int32_t id, const char* title, const char* description);
  const char* ClassName() const override { return "FCKelvoreTaskInfo"; }

  int32_t GetID() const { return mID; }
  const FCString* GetTitle() const { return &mTitle; }
  const FCString* GetDescription() const { return &mDescription; }
  // The title, after a pencil mark ("*" before host 0x11000000) for a preset that is not
  // built in.
  const FCString* GetListText();
  bool IsListed() const { return mListed; }
  void SetListed(bool listed) { mListed = listed; }
  bool IsBuiltIn() const { return mBuiltIn; }
  void SetBuiltIn(bool builtIn) { mBuiltIn = builtIn; }
  FCKelvoreSettings* GetSettings() { return &mSettings; }
  FCKelvoreMethod* GetMethod() { return &mMethod; }

 private:
  FCString mTitle;
  FCString mListText;
  FCString mDescription;
  bool mListed = false;
  bool mBuiltIn = true;
  int32_t mID;
  FCKelvoreSettings mSettings;
  FCKelvoreMethod mMethod;
};

// The window's presets; owns them.
class FCKelvoreTaskInfos : public __FCCollection {
 public:
  const char* ClassName() const override { return "FCKelvoreTaskInfos"; }
  FCKelvoreTaskInfo* GetItemAt(int32_t index) const {
    return static_cast<FCKelvoreTaskInfo*>(__FCCollection::GetItemAt(index));
  }
  // Empties the collection and makes one listed preset of each task row, in order.
  void LoadBuiltIn();
};

#endif
