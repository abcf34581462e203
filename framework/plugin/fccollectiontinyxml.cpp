#include "fccollectiontinyxml.h"

#include "fcfilestream.h"
#include "fcstring.h"
#include "hostbinding.h"

#if QV_WITH_XML
#include <tinyxml2.h>
#endif

namespace {

constexpr int32_t kSettingsPathKind = 15;
constexpr const char* kStoreFileName = "qvpluginstorage.xml";
constexpr const char* kRootElement = "QVPluginSettings";
constexpr const char* kAuthorElement = "Author";
constexpr const char* kAuthorText = "Arvo Quillane";
constexpr const char* kIndexAttribute = "CollectionIdx";

// The store's file: read as bytes (the XML reader takes any line ends), written in text mode
// through a replacement, so that its line ends are CR LF and a failed write leaves it whole.
class StoreStream : public FCFileStream {
 public:
  using FCFileStream::FCFileStream;
  bool OpenRead() override { return Open("rb"); }
  bool OpenWrite() override { return OpenReplacement("w"); }
};

// A stream for the store in the host's settings folder; null when the host names none.
// The caller owns it.
StoreStream* CreateStoreStream() {
  if (gHostVersion < 0x19000000) return nullptr;
  uint8_t record[FCFileStream::kHostFolderRecordSize] = {};
  if (FX_GetFinalePath(kSettingsPathKind, record, 0x19000000) == 0) return nullptr;
  const FCString name(kStoreFileName);
  auto* stream = new StoreStream(record, &name);
  FCString path;
  if (!stream->BuildPath(&path)) {
    delete stream;
    return nullptr;
  }
  return stream;
}

}  // namespace

__FCCollectionTinyXML::__FCCollectionTinyXML(const char* pluginElement, const char* collectionElement,
                                             const char* itemElement)
    : mPluginElement(pluginElement), mCollectionElement(collectionElement), mItemElement(itemElement) {}

bool GetXMLStorePath(FCString* path) {
  StoreStream* stream = CreateStoreStream();
  if (!stream) return false;
  stream->BuildPath(path);
  delete stream;
  return true;
}

#if QV_WITH_XML
void __FCCollectionTinyXML::SaveItemsToElement(tinyxml2::XMLElement* element) {
  element->DeleteChildren();
  for (int32_t i = 0; i < GetCount(); ++i) {
    tinyxml2::XMLElement* child = element->GetDocument()->NewElement(mItemElement);
    element->InsertEndChild(child);
    child->SetAttribute(kIndexAttribute, i + 1);
    GetItemAt(i)->SaveToXML(child);
  }
}

void __FCCollectionTinyXML::LoadItemsFromElement(tinyxml2::XMLElement* element) {
  ClearAll();
  for (tinyxml2::XMLElement* child = element->FirstChildElement(mItemElement); child;
       child = child->NextSiblingElement(mItemElement)) {
    __FCBase* item = NewElement();
    if (item->LoadFromXML(child)) {
      Add(item);
    } else {
      delete item;
    }
  }
}

bool __FCCollectionTinyXML::LoadFromStore() {
  ClearAll();
  StoreStream* stream = CreateStoreStream();
  if (!stream) return false;
  tinyxml2::XMLDocument document;
  const bool opened = stream->OpenRead();
  const tinyxml2::XMLError error = opened ? document.LoadFile(stream->GetFile()) : tinyxml2::XML_ERROR_FILE_NOT_FOUND;
  // A missing or empty store holds nothing that saving could lose.
  const bool nothingHeld = opened ? error == tinyxml2::XML_ERROR_EMPTY_DOCUMENT : !stream->FileMayExist();
  delete stream;
  if (error != tinyxml2::XML_SUCCESS) return nothingHeld;
  tinyxml2::XMLElement* root = document.FirstChildElement(kRootElement);
  tinyxml2::XMLElement* plugin = root ? root->FirstChildElement(mPluginElement) : nullptr;
  tinyxml2::XMLElement* collection = plugin ? plugin->FirstChildElement(mCollectionElement) : nullptr;
  if (collection) LoadItemsFromElement(collection);
  return true;
}

bool __FCCollectionTinyXML::SaveToStore() {
  StoreStream* stream = CreateStoreStream();
  if (!stream) return false;
  tinyxml2::XMLDocument document;
  bool readable = true;
  if (stream->OpenRead()) {
    // An empty file holds nothing to keep; any other error would lose what other plug-ins keep.
    const tinyxml2::XMLError error = document.LoadFile(stream->GetFile());
    readable = error == tinyxml2::XML_SUCCESS || error == tinyxml2::XML_ERROR_EMPTY_DOCUMENT;
    stream->CloseFile();
    if (error == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) document.Clear();
  } else {
    readable = !stream->FileMayExist();
  }
  if (!readable) {
    delete stream;
    return false;
  }
  bool created = false;
  tinyxml2::XMLElement* plugin = GetPluginElement(&document, mPluginElement, &created);
  SaveItemsToElement(GetOrAddChildElement(plugin, mCollectionElement));
  if (created) document.InsertEndChild(plugin->Parent());
  // Closing reports any failed write and only then puts the new file in the store's place.
  bool written = false;
  if (stream->OpenWrite()) {
    document.SaveFile(stream->GetFile());
    written = stream->CloseFile();
  }
  delete stream;
  return written;
}

tinyxml2::XMLElement* GetPluginElement(tinyxml2::XMLDocument* document, const char* pluginElement, bool* created) {
  *created = false;
  tinyxml2::XMLElement* root = document->FirstChildElement(kRootElement);
  if (!root) {
    root = document->NewElement(kRootElement);
    GetOrAddChildElement(root, kAuthorElement)->InsertEndChild(document->NewText(kAuthorText));
    *created = true;
  }
  return GetOrAddChildElement(root, pluginElement);
}

tinyxml2::XMLElement* GetOrAddChildElement(tinyxml2::XMLElement* parent, const char* name) {
  tinyxml2::XMLElement* child = parent->FirstChildElement(name);
  if (!child) {
    child = parent->GetDocument()->NewElement(name);
    parent->InsertEndChild(child);
  }
  return child;
}
#endif
