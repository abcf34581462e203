// FCWriteJournal: the changes a run makes to the document while no edit block of the host can
// undo them. While one is alive, every write the host takes notes what it replaced (a record's
// bytes or its absence, a cell's entries, a part's layout), so that a run that fails can put the
// document back itself. Writes that no host function can take back (measure deletes, clip
// inserts, menu commands other than respacing) are not made while one notes.
#ifndef QV_FCWRITEJOURNAL_H
#define QV_FCWRITEJOURNAL_H

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

class FCWriteJournal {
 public:
  // Notes the writes made from now on, until it goes; with noting false it notes nothing and
  // costs no host call.
  explicit FCWriteJournal(bool noting = true);
  // What it noted and did not put back or forget passes to the journal it was made inside;
  // without one, it is forgotten.
  ~FCWriteJournal();
  FCWriteJournal(const FCWriteJournal&) = delete;
  FCWriteJournal& operator=(const FCWriteJournal&) = delete;

  // Puts back every write noted, the last first, writing only what differs from how it was;
  // true when the host took every write of it, and the document is as when the journal
  // started. Nothing stays noted.
  bool PutBack();
  // Forgets what was noted: an edit block of the host has taken those writes back.
  void Forget();
  // Whether a write was held back from the host because nothing could have put it back.
  bool HasWithheld() const { return mWithheld; }

  // The binding's side. The journal that notes the write being made: the innermost one alive,
  // null while none notes or while one puts back.
  static FCWriteJournal* Active();
  // Each Before call starts a write; Settle ends it and drops what the call noted when the
  // host did not take the write.
  void BeforeRecordSave(uint32_t tag, const void* key, uint32_t version);
  void BeforeRecordDelete(uint32_t tag, const void* key, uint32_t version);
  void BeforeRecordCreate();
  void AfterRecordCreate(uint32_t tag, const void* key, uint32_t version);
  void BeforeFrameSave(const void* frame);
  void AfterFrameSave(const void* frame);
  void BeforeRebeam(const void* region);
  void BeforeLayoutUpdate();
  // False for a command that is then withheld; respacing notes the measures it may change.
  bool BeforeMenuCommand(int32_t command);
  void Settle(bool made);
  // A write that nothing could put back: not made, and the journal says so.
  void Withhold() { mWithheld = true; }
  // The entries of a frame the host handed out, so that a save that takes one into another cell
  // notes the cell it leaves too.
  void AfterFrameLoad(const void* frame);
  void AfterPartSwitch();
  // A record the run loaded (FX_LoadEData or FX_NextEData into a buffer of capacity bytes, size
  // the host's answer) and the size the host gave for one (a load without a buffer): a record
  // known to be whole is kept as it is, so that its first save notes it without loading it again.
  void AfterRecordLoad(uint32_t tag, const void* key, const void* data, uint32_t capacity, uint32_t size, uint32_t version);
  void AfterSizeAsked(uint32_t tag, const void* key, uint32_t size, uint32_t version);

  // A record the host made along with a create it took, which putting the create back deletes
  // too (a shape definition's companion record); nothing while no journal notes.
  static void NoteHostCreated(uint32_t tag, const void* key, uint32_t version);

  // What one write replaced, and a record as it was (the source's).
  struct Note;
  struct RecordImage;

 private:
  void Add(std::unique_ptr<Note> note);
  // Notes a cell as it is now, once per journal.
  void NoteCell(int16_t part, int16_t context, int16_t slot, int16_t measure, int16_t layer);
  // Notes a record as it is now and, for a record the linked parts see through the score's, as
  // each other part sees it, noted first so that it is put back after the part in view.
  void NoteRecordAsIs(uint32_t tag, const uint8_t* key, uint32_t version);
  void NoteOtherParts(uint32_t tag, const uint8_t* key, uint32_t version);
  bool PutBackNote(Note* note);
  // Every record image kept and every record noted goes: a write may have changed any record.
  void DropKept();

  // A record in the part in view: part, tag, key, version.
  using RecordRef = std::tuple<int16_t, uint32_t, std::array<uint8_t, 8>, uint32_t>;

  FCWriteJournal* mOuter = nullptr;
  bool mNoting;
  bool mWithheld = false;
  std::vector<std::unique_ptr<Note>> mNotes;
  // The notes of the write being made start here.
  size_t mPending = 0;
  // The records this journal noted as they were, with no write since that may have changed
  // them otherwise; the write being made added mPendingRecord (when it noted one).
  std::set<RecordRef> mNotedRecords;
  bool mPendingNoted = false;
  RecordRef mPendingRecord;
};

#endif
