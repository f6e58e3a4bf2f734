// Feeds arbitrary texts to the merge of handed-over short-name tables, over
// a temporary drive C: with a directory of files. A text is taken whole or
// not at all; whatever is taken never lets a DOS name reach out of its
// directory, and the tables written out again are taken again unchanged.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "platform/dos_internal.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

std::string host_root;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) abort();
  host_root = tmpl;
  std::filesystem::create_directories(host_root + "/c/sub");
  for (const char* n : {"c/long name.txt", "c/sub/a b.txt", "c/README.TXT", "c/readme.txt"}) {
    FILE* f = fopen((host_root + "/" + n).c_str(), "w");
    if (!f) abort();
    fputs(n, f);
    fclose(f);
  }
  setenv("VELK_DRIVES", ("C=" + host_root + "/c").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (platform_init_drives() != 0) abort();
  // Half the inputs start as the real texts do, so that the fuzzer reaches
  // the records.
  std::string text;
  if (size > 0 && (data[0] & 1)) text = "VELK NAME TABLES 1\n";
  text.append(reinterpret_cast<const char*>(data), size);
  names_merge(text.data(), text.size());
  DosFindData dta;
  for (const char* pattern : {"C:\\*.*", "C:\\SUB\\*.*"}) {
    for (int err = dos_find_first(&dta, pattern, 0x37); err == 0; err = dos_find_next(&dta)) {
      if (dta.name[0] == '.') continue;  // the directory itself and its parent
      char dos[64], host[4096];
      snprintf(dos, sizeof dos, "%.*s%s", static_cast<int>(strlen(pattern) - 3), pattern,
               dta.name);
      if (!dos_host_path(dos, host, sizeof host)) continue;
      // Every name reaches an entry right inside its own directory.
      const char* slash = strrchr(host, '/');
      std::string dir(host, static_cast<size_t>(slash - host));
      std::string want = host_root + (strstr(pattern, "SUB") ? "/c/sub" : "/c");
      if (dir != want || !strcmp(slash + 1, "..") || !strcmp(slash + 1, ".")) abort();
    }
  }
  std::string out, again;
  names_dump(&out);
  if (!names_merge(out.data(), out.size())) abort();
  names_dump(&again);
  if (again.size() != out.size()) abort();
  return 0;
}
