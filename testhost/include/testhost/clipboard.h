// The test host's music clipboard behind FX_CopyCutMusic, FX_InsertMergeMusic and
// FX_DisposeFinClipFileToken: clip files of a region's music, kept by token until disposed.
// docs/testhost.md gives what a clip holds and how it is inserted.
#ifndef QV_TESTHOST_CLIPBOARD_H
#define QV_TESTHOST_CLIPBOARD_H

namespace testhost {

// Clip files made and not disposed of yet.
int OpenClipFiles();
// While set, copies and inserts are refused (both answer 0) and change nothing.
void SetRefuseClipboard(bool refuse);
// Copies after the next count answer 0 and keep nothing (inserts still work); -1, as after
// Reset(), lets every copy through.
void SetClipCopiesLeft(int count);

}  // namespace testhost

#endif
