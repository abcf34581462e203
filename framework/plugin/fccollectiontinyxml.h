// __FCCollectionTinyXML: a collection whose items store themselves into and load themselves
// from child elements of an XML element, and the XML settings store "qvpluginstorage.xml" that
// such collections live in. Several plug-ins share the store: each owns one element under the
// common root and never touches the others'.
#ifndef QV_FCCOLLECTIONTINYXML_H
#define QV_FCCOLLECTIONTINYXML_H

#include <cstdint>

#include "fccollection.h"

class FCString;

#if QV_WITH_XML
namespace tinyxml2 {
class XMLDocument;
}
#endif

class __FCCollectionTinyXML : public __FCCollection {
 public:
  // pluginElement: the plug-in's element under the store's root; collectionElement: this
  // collection's element inside it; itemElement: the element of each item. The names are
  // kept, not copied.
  __FCCollectionTinyXML(const char* pluginElement, const char* collectionElement, const char* itemElement);

  // A new item with its defaults, for loading; the caller owns it.
  virtual __FCBase* NewElement() = 0;

#if QV_WITH_XML
  // Deletes the element's children, then appends one item element per item, in order, with
  // its 1-based position as "CollectionIdx" followed by the item's own attributes.
  void SaveItemsToElement(tinyxml2::XMLElement* element);
  // Clears the collection, then loads one new item per item element, in document order
  // ("CollectionIdx" is not read); an item whose load fails is dropped.
  void LoadItemsFromElement(tinyxml2::XMLElement* element);

  // Clears the collection and loads it from the store; it stays empty when there is no store,
  // it does not parse, or it lacks one of the elements. True when the store was read, or when
  // there is none to read: then saving the collection loses nothing the store held.
  bool LoadFromStore();
  // Replaces this collection's element in the store with the items; everything else in the
  // store is written back as it was read. A store that exists but cannot be read or does not
  // parse is never replaced. The store is written to a temporary file beside it that then
  // takes its place, so a failed write leaves the old store whole. True when written.
  bool SaveToStore();
#endif

 private:
  const char* mPluginElement;
  const char* mCollectionElement;
  const char* mItemElement;
};

// The full path of "qvpluginstorage.xml" in the host's settings folder; false below host
// 0x19000000 or when the host reports no folder.
bool GetXMLStorePath(FCString* path);

#if QV_WITH_XML
// The plug-in's element under the document's root "QVPluginSettings" (appended when missing).
// Without a root, a new one with its "Author" element is made but not yet put in the document,
// and created is set: the caller appends it.
tinyxml2::XMLElement* GetPluginElement(tinyxml2::XMLDocument* document, const char* pluginElement, bool* created);
// The parent's first child element of that name, or a new one appended at its end.
tinyxml2::XMLElement* GetOrAddChildElement(tinyxml2::XMLElement* parent, const char* name);
#endif

#endif
