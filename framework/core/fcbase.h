// __FCBase: the root of every framework object.
#ifndef QV_FCBASE_H
#define QV_FCBASE_H

#include <cstdint>

#ifndef QV_WITH_XML
#error "QV_WITH_XML must be defined to 0 or 1 by the framework configuration"
#endif

#if QV_WITH_XML
namespace tinyxml2 {
class XMLElement;
}
#endif

class __FCBase {
 public:
  __FCBase() = default;
  __FCBase(const __FCBase&) = delete;
  __FCBase& operator=(const __FCBase&) = delete;

  virtual int ClassID() const { return 0; }
  virtual const char* ClassName() const { return "__FCBase"; }
  virtual ~__FCBase() = default;
  // True when other is an object whose class name is this object's class name.
  virtual bool IsSameClass(const __FCBase* other) const;
#if QV_WITH_XML
  virtual void SaveToXML(tinyxml2::XMLElement* element) {}
  virtual bool LoadFromXML(tinyxml2::XMLElement* element) { return false; }
#endif

  // Two values the object's owner may set to anything.
  intptr_t GetUserValue1() const { return mUserValue1; }
  void SetUserValue1(intptr_t value) { mUserValue1 = value; }
  intptr_t GetUserValue2() const { return mUserValue2; }
  void SetUserValue2(intptr_t value) { mUserValue2 = value; }

 private:
  intptr_t mUserValue1 = 0;
  intptr_t mUserValue2 = 0;
};

#endif
