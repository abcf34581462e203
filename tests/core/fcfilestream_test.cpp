#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fcbytes.h"
#include "fccollection.h"
#include "fcfilestream.h"
#include "fcsettings.h"
#include "hostbinding.h"
#include "hostfixture.h"
#include "settingsfolder.h"

namespace {

namespace folder = settingsfolder;

const std::u16string kStreamPrefs = u"qvpluginprefs.txt";

// A host folder record holding units, unterminated when they fill the record.
std::vector<uint8_t> PathRecord(const std::u16string& units) {
  std::vector<uint8_t> record(FCFileStream::kHostFolderRecordSize, 0);
  for (size_t i = 0; i < units.size() && 2 * i + 1 < record.size(); ++i) SetRecordWord(record.data(), 2 * i, units[i]);
  return record;
}

std::unique_ptr<FCTextFileStream> Stream(const std::vector<uint8_t>& record) {
  const FCString name("qvpluginprefs.txt");
  return std::make_unique<FCTextFileStream>(record.data(), &name);
}

using TextFileStream = HostTest;

// Bytes are read as they are: CR LF ends one line, a Ctrl-Z is a character like any other.
TEST_F(TextFileStream, ReadsLinesUntilTheEnd) {
  folder::Write(kStreamPrefs, "ab\r\n\ncd\x1A" "ef\rgh\r\r\nij");
  auto stream = Stream(PathRecord(testhost::SettingsFolder()));
  ASSERT_TRUE(stream->OpenRead());
  EXPECT_FALSE(stream->OpenRead()) << "a stream is opened once";
  std::vector<std::string> lines;
  while (FCString* line = stream->ReadLine()) {
    lines.push_back(line->GetCStr());
    delete line;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "", "cd\x1A" "ef", "gh", "", "ij"}));
  EXPECT_EQ(stream->ReadLine(), nullptr);
}

TEST_F(TextFileStream, WithoutAnOpenFileNothingIsRead) {
  auto stream = Stream(PathRecord(testhost::SettingsFolder()));
  EXPECT_EQ(stream->ReadLine(), nullptr);
  EXPECT_EQ(stream->ReadAllLines(), nullptr);
  EXPECT_FALSE(stream->OpenRead()) << "the file does not exist";
  EXPECT_EQ(stream->ReadAllLines(), nullptr);
}

TEST_F(TextFileStream, AWrittenFileReplacesTheOldOneWhenTheStreamGoes) {
  folder::Write(kStreamPrefs, "old\r\n");
  auto stream = Stream(PathRecord(testhost::SettingsFolder()));
  ASSERT_TRUE(stream->OpenWrite());
  std::fputs("new\n", stream->GetFile());
  EXPECT_EQ(folder::Read(kStreamPrefs), "old\r\n") << "nothing changes before the stream is closed";
  stream.reset();
  EXPECT_EQ(folder::Read(kStreamPrefs), "new\r\n");
  EXPECT_EQ(folder::Names(), std::vector<std::u16string>{kStreamPrefs});
}

TEST_F(TextFileStream, AnUnterminatedHostFolderIsNoFolder) {
  folder::Write(kStreamPrefs, "A=1\n");
  // The folder followed by separators up to the record's end: cut off, it would still name
  // the folder.
  std::u16string units = testhost::SettingsFolder();
  units.resize(FCFileStream::kHostFolderRecordSize / 2, u'\\');
  auto stream = Stream(PathRecord(units));
  EXPECT_FALSE(stream->OpenRead());
  FCString path;
  EXPECT_FALSE(stream->BuildPath(&path));

  // The host's own such folder: its record holds no zero, and its first 259 units name the
  // settings folder.
  testhost::SetSettingsFolderKind(testhost::SettingsFolderKind::kUnterminated);
  std::vector<uint8_t> record(FCFileStream::kHostFolderRecordSize, 0);
  ASSERT_NE(FX_GetFinalePath(15, record.data(), 0x19000000), 0);
  std::u16string given;
  for (size_t i = 0; i < record.size() / 2; ++i) given += static_cast<char16_t>(GetRecordWord(record.data(), 2 * i));
  EXPECT_EQ(given.find(u'\0'), std::u16string::npos);
  EXPECT_FALSE(Stream(record)->OpenRead());
  given.back() = 0;
  EXPECT_TRUE(Stream(PathRecord(given))->OpenRead()) << "cut at its last unit";
}

TEST_F(TextFileStream, PairsAreWrittenAsLines) {
  FCSettingsPairs pairs;
  pairs.SetString("PITCHSET1_NAME", nullptr);
  const FCString pitch("C#4");
  pairs.SetString("PITCHSET1_FROM1", &pitch);
  auto stream = Stream(PathRecord(testhost::SettingsFolder()));
  EXPECT_FALSE(stream->WritePairs(&pairs)) << "no file is open";
  ASSERT_TRUE(stream->OpenWrite());
  EXPECT_TRUE(stream->WritePairs(&pairs));
  stream.reset();
  EXPECT_EQ(folder::Read(kStreamPrefs), "PITCHSET1_NAME=\r\nPITCHSET1_FROM1=C#4\r\n");
}

// Without a folder of its own or of the host, the path would be the root of the drive.
TEST_F(TextFileStream, NoFolderNoPath) {
  testhost::SetSettingsFolderKind(testhost::SettingsFolderKind::kEmpty);
  uint8_t record[FCFileStream::kHostFolderRecordSize] = {};
  FX_GetFinalePath(15, record, 0x19000000);
  const FCString name("qvvellom.txt");
  for (FCTextFileStream* stream : {new FCTextFileStream("", &name), new FCTextFileStream(record, &name)}) {
    FCString path("unchanged");
    EXPECT_FALSE(stream->BuildPath(&path));
    EXPECT_FALSE(stream->OpenWrite());
    EXPECT_FALSE(stream->Open("w+"));
    EXPECT_EQ(stream->GetFile(), nullptr);
    delete stream;
  }
}

}  // namespace
