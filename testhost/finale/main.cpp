// FINALE.EXE: the test host as a program. It exports every host function and loads real
// plug-in libraries the way the host does.
//   FINALE.EXE validate [--document <file>] <file.fxt>...
//                                       checks each library's entry-point contract, with the
//                                       document open when one is given
//   FINALE.EXE show <file>              opens a document and writes it back as the host holds it
//   FINALE.EXE check [--host-version <word>] [--since <file>] <file>...
//                                       lists the problems of each document (those the first
//                                       did not have, with --since)
//   FINALE.EXE run <file.fxt> ...       runs a plug-in over a document (finale/run.cpp)
//   FINALE.EXE sweep <file.fxt> <document> <tasks>
//                                       runs each task plainly, with each refusal and with a
//                                       locked cell (finale/sweep.cpp)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fxentrypoints.h"
#include "run.h"
#include "testhost/check.h"
#include "testhost/document.h"
#include "testhost/testhost.h"

namespace {

struct Checker {
  int passed = 0;
  int failed = 0;
  void Check(bool ok, const std::string& file, const std::string& what) {
    std::printf("%s %s: %s\n", ok ? "PASS" : "FAIL", file.c_str(), what.c_str());
    ++(ok ? passed : failed);
  }
};

// The names in the library's export directory.
std::set<std::string> ExportedNames(HMODULE module) {
  std::set<std::string> names;
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress) return names;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  const auto* rvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(reinterpret_cast<const char*>(base + rvas[i]));
  return names;
}

// Entry points are looked up by name, as the host does.
template <typename F>
F EntryPoint(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool Terminated(const char* field, int size) { return std::memchr(field, 0, size) != nullptr; }

void Validate(const char* path, Checker& c) {
  const std::string file = path;
  HMODULE module = LoadLibraryW(Wide(path).c_str());
  c.Check(module != nullptr, file, "loads");
  if (!module) return;

  const std::set<std::string> names = ExportedNames(module);
  // A library whose host reads only the UTF-16 menu record may leave the 8-bit one out.
  const bool has8Bit = names.count("FinaleExtensionEnumerate") != 0;
  bool all = true;
  for (const char* name : fxentry::kNames) {
    all = all && (names.count(name) || std::strcmp(name, "FinaleExtensionEnumerate") == 0);
  }
  c.Check(all, file,
          has8Bit ? "exports the seven entry points by name"
                  : "exports the entry points by name (the 8-bit FinaleExtensionEnumerate left out)");
  const size_t expected = fxentry::kCount - (has8Bit ? 0 : 1);
  c.Check(names.size() == expected, file, "exports nothing else (" + std::to_string(names.size()) + " names)");
  if (!all) {
    FreeLibrary(module);
    return;
  }
  auto version = EntryPoint<fxentry::Version_t>(module, "FinaleExtensionVersion");
  auto init = EntryPoint<fxentry::Init_t>(module, "FinaleExtensionInit");
  auto enumerate = EntryPoint<fxentry::Enumerate_t>(module, "FinaleExtensionEnumerate");
  auto enumerate16 =
      EntryPoint<fxentry::Enumerate_t>(module, "FinaleExtensionEnumerate_UTF16");
  auto status = EntryPoint<fxentry::GetMenuStatus_t>(module, "FinaleExtensionGetMenuStatus");
  auto invoke = EntryPoint<fxentry::Invoke_t>(module, "FinaleExtensionInvoke");
  auto terminate = EntryPoint<fxentry::Terminate_t>(module, "FinaleExtensionTerminate");

  const uint32_t asked = version(testhost::HostVersion());
  c.Check(asked == 0x0F000000 || asked == 0x11000000, file, "FinaleExtensionVersion asks for a known interface");

  uint32_t flags = 0xA0;
  const int32_t initResult = init(nullptr, &flags);
  c.Check(initResult == 1 && flags == 0xA1, file, "FinaleExtensionInit sets bit 0 and keeps the others");

  unsigned char record16[fxentry::kMenuRecordSize16];
  std::memset(record16, 0x5A, sizeof record16);
  const int32_t filled16 = enumerate16(nullptr, 0, record16);
  const auto* menu16 = reinterpret_cast<const char16_t*>(record16);
  c.Check(filled16 == 1 && menu16[0] != 0, file, "FinaleExtensionEnumerate_UTF16 fills entry 0");
  unsigned char untouched[fxentry::kMenuRecordSize16];
  std::memset(untouched, 0x5A, sizeof untouched);
  std::memcpy(record16, untouched, sizeof record16);
  c.Check(enumerate16(nullptr, 1, record16) == 0 && std::memcmp(record16, untouched, sizeof record16) == 0, file,
          "FinaleExtensionEnumerate_UTF16 has no entry 1");

  if (enumerate) {
    char record8[fxentry::kMenuRecordSize];
    std::memset(record8, 0x5A, sizeof record8);
    const int32_t filled8 = enumerate(nullptr, 0, record8);
    c.Check(filled8 == 1 && record8[0] != 0, file, "FinaleExtensionEnumerate fills entry 0");
    bool terminated = true;
    for (int field = 0; field < 3; ++field) {
      terminated = terminated && Terminated(record8 + field * fxentry::kMenuTextField, fxentry::kMenuTextField);
    }
    c.Check(terminated, file,
            "FinaleExtensionEnumerate ends its menu text, description and short name within their fields");
    c.Check(enumerate(nullptr, 1, record8) == 0, file, "FinaleExtensionEnumerate has no entry 1");
  }
  c.Check(status() == 1, file, "FinaleExtensionGetMenuStatus enables the menu item");

  testhost::ClearCalls();
  invoke(nullptr, nullptr, nullptr);
  c.Check(!testhost::Calls().empty(), file,
          "FinaleExtensionInvoke reaches the host through GetModuleHandleA and GetProcAddress (" +
              std::to_string(testhost::Calls().size()) + " calls)");
  terminate();
  c.Check(testhost::OpenEditBlocks() == 0, file, "FinaleExtensionTerminate leaves no edit block open");
  c.Check(FreeLibrary(module) != 0, file, "unloads");
}

int Usage() {
  std::fprintf(stderr, "usage: FINALE.EXE validate [--document <file>] <file.fxt>...\n"
                       "       FINALE.EXE show <file>\n"
                       "       FINALE.EXE check [--host-version <word>] [--since <file>] <file>...\n"
                       "       FINALE.EXE sweep <file.fxt> <document> <tasks>\n"
                       "       FINALE.EXE run <file.fxt> [--document <file>] [--select m<a>-<b>/s<a>-<b>[/p<a>-<b>]]\n"
                       "           [--settings <file>] [--options <file>] [--store <file>] [action]... [--write <file>]\n"
                       "           [--write-settings <file>] [--count-calls] [--no-invoke] [--host-version <word>]\n"
                       "           [--refuse <call>[=<tag or count>]]... [--open-document <file>]...\n"
                       "           [--view page|scroll] [--view-percent <n>] [--view-page <n>] [--view-measure <n>]\n"
                       "           [--settings-file <name>=<file>]... [--write-settings-file <name>=<file>]...\n"
                       "           [--settings-folder empty|none|unterminated] [--print-beeps] [--print-menu]\n"
                       "         actions: --task <name or folder/name> --choose <id>=<row> --check <id>=<0|1>\n"
                       "           --type <id>=<text> --click <id> --apply --close --answer <yes|no|ok|cancel>\n"
                       "           --resize <width>x<height> --invoke --print-window --picture <name>\n"
                       "           --switch-document <n> --double-click-row <id>=<row>\n");
  return 2;
}

// Opens the document of a text file as the current document; false with the reason.
bool ReadDocument(const char* path, std::string* error) {
  std::ifstream in(Wide(path).c_str(), std::ios::binary);
  if (!in) return *error = "cannot read " + std::string(path), false;
  std::ostringstream text;
  text << in.rdbuf();
  return testhost::LoadDocument(text.str(), error);
}

bool OpenDocument(const char* path) {
  std::string error;
  if (ReadDocument(path, &error)) return true;
  std::fprintf(stderr, "%s: %s\n", path, error.c_str());
  return false;
}

// The problems of a document; one that cannot be read is a problem itself.
std::vector<std::string> Problems(const char* path) {
  std::string error;
  if (!ReadDocument(path, &error)) return {"the document cannot be read: " + error};
  return testhost::DocumentProblems();
}

// FINALE.EXE check [--host-version <word>] [--since <before>] <document>...: each problem on a
// line of its own, after the document's name when there are several; with --since only those
// the document before did not have. Exit code 1 when there is any. The host version reads
// documents whose records are in an older host's layouts.
int CheckDocuments(int argc, char** argv) {
  int first = 2;
  if (first + 1 < argc && std::string(argv[first]) == "--host-version") {
    char* end = nullptr;
    const unsigned long word = std::strtoul(argv[first + 1], &end, 0);
    if (*end || end == argv[first + 1]) return Usage();
    testhost::SetHostVersion(static_cast<uint32_t>(word));
    first += 2;
  }
  std::vector<std::string> known;
  if (first < argc && std::string(argv[first]) == "--since") {
    if (argc < first + 3) return Usage();
    known = Problems(argv[first + 1]);
    first += 2;
  }
  int found = 0;
  for (int i = first; i < argc; ++i) {
    for (const std::string& problem : Problems(argv[i])) {
      if (std::find(known.begin(), known.end(), problem) != known.end()) continue;
      ++found;
      if (argc - first > 1) std::printf("%s: ", argv[i]);
      std::printf("%s\n", problem.c_str());
    }
  }
  return found ? 1 : 0;
}

// The command line as Windows keeps it, in UTF-16, turned into UTF-8: the arguments keep every
// character whatever the code page (a text to type may be in any script).
std::vector<std::string> Utf8Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; wide && i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &text[0], n, nullptr, nullptr);
    arguments.push_back(text);
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace

int main(int, char**) {
  // Documents and reports are written with LF line ends, as on every other build.
  _setmode(_fileno(stdout), _O_BINARY);
  testhost::Reset();
  std::vector<std::string> arguments = Utf8Arguments();
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(&argument[0]);
  pointers.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());
  char** argv = pointers.data();
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "show") {
    if (!OpenDocument(argv[2])) return 1;
    std::printf("%s", testhost::WriteDocument().c_str());
    return 0;
  }
  if (command == "run") return RunPlugin(argc, argv);
  if (command == "check") return CheckDocuments(argc, argv);
  if (command == "sweep") return SweepPlugin(argc, argv);
  if (command == "validate") {
    int first = 2;
    const bool document = std::string(argv[2]) == "--document";
    if (document) {
      if (argc < 5) return Usage();
      if (!OpenDocument(argv[3])) return 1;
      first = 4;
    }
    Checker c;
    for (int i = first; i < argc; ++i) Validate(argv[i], c);
    if (document) std::printf("The document afterwards:\n%s", testhost::WriteDocument().c_str());
    std::printf("%d passed, %d failed\n", c.passed, c.failed);
    return c.failed ? 1 : 0;
  }
  return Usage();
}
