// The file functions the framework relies on, as Windows has them: run in both builds, they
// hold the native platform layer to what wine does.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostfixture.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

// name in the settings folder, joined with "\" as the framework joins paths.
std::u16string Joined(const std::u16string& name) { return testhost::SettingsFolder() + u"\\" + name; }

// Reads name through the C runtime in text mode, one byte at a time, so line ends and Ctrl-Z are
// treated as text mode treats them; a failed open returns "(not opened)", so the failure shows in
// the expectation instead of passing for an empty file.
std::string ReadText(const std::u16string& name) {
  FILE* file = _wfopen(folder::Wide(Joined(name)), folder::Wide(u"r"));
  if (!file) return "(not opened)";
  std::string text;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

using Files = HostTest;

// Writing in text mode turns each "\n" into "\r\n", which folder::Read returns as the bytes on
// disk.
TEST_F(Files, TextModeWritesCrLfAndReadsUpToCtrlZ) {
  FILE* file = _wfopen(folder::Wide(Joined(u"t.txt")), folder::Wide(u"w+"));
  ASSERT_NE(file, nullptr);
  std::fputs("a\nb\n", file);
  std::fclose(file);
  EXPECT_EQ(folder::Read(u"t.txt"), "a\r\nb\r\n");

  // Reading folds "\r\n" to "\n", keeps a lone "\r" and stops at the Ctrl-Z byte, so the "w\n"
  // after it is never returned.
  folder::Write(u"t.txt", "x\r\ny\rz\x1Aw\n");
  EXPECT_EQ(ReadText(u"t.txt"), "x\ny\rz");
}

TEST_F(Files, AHeldFileCanBeReadButNotReplaced) {
  folder::Write(u"held.txt", "old");
  folder::Write(u"new.txt", "new");
  const std::u16string held = Joined(u"held.txt");
  // This hold shares only reading: the file still reads, but opening it for writing, replacing it
  // by a move and deleting it all fail.
  ASSERT_TRUE(testhost::HoldSettingsFile(u"held.txt", testhost::FileHold::kShareRead));
  EXPECT_EQ(ReadText(u"held.txt"), "old");
  EXPECT_EQ(_wfopen(folder::Wide(held), folder::Wide(u"w")), nullptr);
  EXPECT_FALSE(MoveFileExW(folder::Wide(Joined(u"new.txt")), folder::Wide(held), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(DeleteFileW(folder::Wide(held)));

  // An exclusive hold refuses even a read.
  ASSERT_TRUE(testhost::HoldSettingsFile(u"held.txt", testhost::FileHold::kExclusive));
  EXPECT_EQ(ReadText(u"held.txt"), "(not opened)");

  // Once the hold is released, the move replaces held.txt, and new.txt is gone because it was
  // moved, not copied.
  testhost::HoldSettingsFile(u"held.txt", testhost::FileHold::kNone);
  EXPECT_TRUE(MoveFileExW(folder::Wide(Joined(u"new.txt")), folder::Wide(held), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(folder::Read(u"held.txt"), "new");
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{u"held.txt"});
}

TEST_F(Files, AMissingFileOrFolderIsReportedAsSuch) {
  // A missing file and a file under a missing folder leave different last errors.
  EXPECT_EQ(GetFileAttributesW(folder::Wide(Joined(u"missing.txt"))), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(folder::Wide(Joined(u"missing\\x.txt"))), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  folder::Write(u"f.txt", "");
  const DWORD attributes = GetFileAttributesW(folder::Wide(Joined(u"f.txt")));
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  // A new empty file exists with neither the read-only nor the directory attribute.
  EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY), 0u);
}

TEST_F(Files, TemporaryNamesAreNewFilesInTheFolder) {
  WCHAR first[MAX_PATH];
  WCHAR second[MAX_PATH];
  const std::u16string prefix = u"qvpx";
  // With a unique value of 0, each call creates a new empty file named from at most the first
  // three characters of the prefix, so only "qvp" is checked.
  ASSERT_NE(GetTempFileNameW(folder::Wide(testhost::SettingsFolder()), folder::Wide(prefix), 0, first), 0u);
  ASSERT_NE(GetTempFileNameW(folder::Wide(testhost::SettingsFolder()), folder::Wide(prefix), 0, second), 0u);
  const std::vector<std::u16string> names = folder::Names();
  ASSERT_EQ(names.size(), 2u);
  for (const std::u16string& name : names) {
    EXPECT_EQ(name.substr(0, 3), u"qvp");
    std::u16string suffix = name.substr(name.size() - 4);
    // Letters are upper-cased so the extension matches in either case.
    for (char16_t& c : suffix) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
    EXPECT_EQ(suffix, u".TMP");
    EXPECT_EQ(folder::Read(name), "");
  }
  // DeleteFileW takes the full paths the two calls filled in; after both deletes the folder is
  // empty again.
  EXPECT_TRUE(DeleteFileW(first));
  EXPECT_TRUE(DeleteFileW(second));
  EXPECT_TRUE(folder::Names().empty());
}

}  // namespace
