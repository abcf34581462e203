#include "zintorprofiles.h"

#include <tinyxml2.h>

#include "fcsettings.h"

FCSettingsProfile::FCSettingsProfile() : mName("Profile Name") {}

void FCSettingsProfile::SetName(const FCString* name) {
  if (name) {
    mName.SetString(name);
  } else {
    mName.SetCStr("");
  }
}

void FCSettingsProfile::CopyValues(const FCSettingsProfile* other) {
  mName.SetString(&other->mName);
  mChecks = other->mChecks;
  mParentheses = other->mParentheses;
  mCourtesyMeasureRange = other->mCourtesyMeasureRange;
  mNotationMode = other->mNotationMode;
  mSystemTieMode = other->mSystemTieMode;
}

namespace {

template <size_t N>
void SaveOptionBits(tinyxml2::XMLElement* element, const FCZintorOption (&rows)[N], uint32_t bits) {
  for (const FCZintorOption& row : rows) element->SetAttribute(row.attribute, (bits & row.mask) ? "1" : "0");
}

template <size_t N>
uint32_t LoadOptionBits(const tinyxml2::XMLElement* element, const FCZintorOption (&rows)[N]) {
  uint32_t bits = 0;
  for (const FCZintorOption& row : rows) {
    bool set = row.defaultOn;
    ReadXMLBoolAttribute(element, row.attribute, &set);
    if (set) bits |= row.mask;
  }
  return bits;
}

// A missing attribute gives the fallback; one that is no number reads as 0.
int32_t ReadInt(const tinyxml2::XMLElement* element, const char* name, int32_t fallback) {
  int32_t value = fallback;
  ReadXMLIntAttribute(element, name, &value);
  return value;
}

}  // namespace

void FCSettingsProfile::SaveToXML(tinyxml2::XMLElement* element) {
  element->SetAttribute("Name", mName.GetUTF8());
  element->SetAttribute("NotationMode", mNotationMode);
  element->SetAttribute("CourtesyMeasureRange", mCourtesyMeasureRange);
  element->SetAttribute("SystemTieMode", mSystemTieMode);
  SaveOptionBits(element, kCheckOptions, mChecks);
  SaveOptionBits(element, kParenthesisOptions, mParentheses);
}

bool FCSettingsProfile::LoadFromXML(tinyxml2::XMLElement* element) {
  const char* name = element->Attribute("Name");
  if (!name) return false;
  mName.SetUTF8(name);
  mNotationMode = ReadInt(element, "NotationMode", 0);
  mCourtesyMeasureRange = ReadInt(element, "CourtesyMeasureRange", kDefaultCourtesyMeasureRange);
  mSystemTieMode = ReadInt(element, "SystemTieMode", 0);
  mChecks = LoadOptionBits(element, kCheckOptions);
  mParentheses = LoadOptionBits(element, kParenthesisOptions);
  return true;
}

FCSettingsProfiles::FCSettingsProfiles() : __FCCollectionTinyXML("QVZintor", "SettingsProfiles", "SettingsProfile") {}

FCSettingsProfile* FCSettingsProfiles::GetItemAt(int32_t index) const {
  return static_cast<FCSettingsProfile*>(__FCCollection::GetItemAt(index));
}

__FCBase* FCSettingsProfiles::NewElement() { return new FCSettingsProfile; }

void FCSettingsProfiles::CopyFrom(const FCSettingsProfiles* other) {
  ClearAll();
  for (int32_t i = 0; i < other->GetCount(); ++i) {
    auto* profile = new FCSettingsProfile;
    profile->CopyValues(other->GetItemAt(i));
    Add(profile);
  }
}
