// FCInstrumentChanges: the command's work over a region once a category is chosen. At each staff
// style that changes a staff's instrument it writes a text expression naming the new instrument
// where the style starts, and one naming the staff's own instrument at the measure after the
// style ends. Their definitions carry the instrument change marker in their descriptions, so
// that later runs update them in place and remove those no style explains any more.
#ifndef QV_FCINSTRUMENTCHANGES_H
#define QV_FCINSTRUMENTCHANGES_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "fcbase.h"
#include "fccategorydef.h"
#include "fcexpression.h"
#include "fcgroup.h"
#include "fcmultistaffinstrument.h"
#include "fcstring.h"
#include "fctextexpressiondef.h"

class FCMusicRegion;
class FCStaffStyleAssign;
class FCStaffStyleAssigns;

class FCInstrumentChanges : public __FCBase {
 public:
  // Neither is owned; categoryID is the id of the expressions' category.
  FCInstrumentChanges(FCMusicRegion* region, int16_t categoryID) : mRegion(region), mCategoryID(categoryID) {}

  const char* ClassName() const override { return "FCInstrumentChanges"; }

  // Every staff of the region: its stale marked expressions go, then its instrument-changing
  // styles get theirs. True when an expression was deleted or written; the run stops at the
  // first write the host refuses (IsRefused), leaving the rest to the caller's edit block.
  bool ProcessInstrumentChanges();
  // Deletes, in each measure of the region, the first marked expression of the staff where no
  // instrument-changing style of the staff starts (with its definition and text block when no
  // other expression uses them). True when one was deleted.
  bool RemoveStaleInstrumentChanges(FCStaffStyleAssigns* assignments, uint16_t staff);
  // Writes the expression "<prefix><name><suffix>" in the cell, over the cell's first marked
  // expression when it has one. True when it was stored.
  bool CreateInstrumentChangeExpression(int16_t measure, uint16_t staff, FCString* name);

  bool IsRefused() const { return mRefused; }

 private:
  // What a run knows of a style: whether it loads and changes the instrument, and its full
  // name once asked for.
  struct StyleInfo {
    bool changing = false;
    std::unique_ptr<FCString> name;
  };
  // The assignment's style loads and changes the instrument; each style is judged once a run.
  bool IsInstrumentChangeAssignment(const FCStaffStyleAssign* assignment);
  // A new copy of the full name of the assignment's style, loaded once a run. The caller owns it.
  FCString* CreateStyleNameString(const FCStaffStyleAssign* assignment);
  // The font commands an expression's text starts with, and the category that gives them (null
  // for none), found once a run.
  const FCString* FontCommands(FCCategoryDef** category);
  // A style of the staff that changes the instrument starts at the measure.
  bool InstrumentChangeStartsAt(FCStaffStyleAssigns* assignments, int16_t measure);
  // The measure's expressions, loaded once a run and again after the run changed the measure's
  // incidents (MarkChanged).
  FCExpressions* ExpressionsOf(int32_t measure);
  void MarkChanged(int32_t measure) { mExpressions.erase(measure); }
  // The marked definition the expression shows; null for a shape or an unmarked one. Loaded
  // once a run and shared by every expression that shows it, so that an update of one is the
  // definition the next one starts from. Owned by the run.
  FCTextExpressionDef* MarkedDefinitionOf(FCExpression* expression);
  // Deletes the definition, with its enclosure and its text block, when no expression of the
  // document shows it.
  bool DeleteDefinitionIfUnused(FCTextExpressionDef* definition);
  FCGroup* FindGroup(uint16_t first, uint16_t last, int16_t startMeasure) const;
  FCGroup* FindGroupNumber(uint16_t number) const;
  // Notes a refused write and answers false.
  bool Refused() {
    mRefused = true;
    return false;
  }

  FCMusicRegion* mRegion;
  int16_t mCategoryID;
  bool mRefused = false;
  FCCategoryDefs mCategories;
  FCCategoryDef* mCategory = nullptr;
  std::unique_ptr<FCString> mFontCommands;
  int32_t mDocumentFirstMeasure = 0;
  int32_t mDocumentLastMeasure = -1;
  FCMultiStaffInstruments mInstruments;
  FCGroups mGroups;
  std::map<int32_t, std::unique_ptr<FCExpressions>> mExpressions;
  std::map<uint16_t, StyleInfo> mStyles;
  // Measures a stale expression left, whose has-expressions flag goes at the end of the run
  // unless an expression was placed there again.
  std::set<uint16_t> mFlagsToJudge;
  // The definitions MarkedDefinitionOf loaded, by number (null: not a marked definition).
  std::map<uint16_t, std::unique_ptr<FCTextExpressionDef>> mMarkedDefinitions;
};

#endif
