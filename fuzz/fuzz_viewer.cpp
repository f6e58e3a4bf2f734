// Feeds random file contents and key sequences to the viewer on the headless
// screen, with windows of a few sizes, in DOS text and in Linux text. After every key the page is checked
// against a plain model of the file's display lines (formatting from the
// file's start over the whole content in memory): each row shows the model
// line that follows the one above it, no position leaves the file, and the
// window stays whole. Then paging forward from the start to the end and back
// must show every display line once and in order.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos_services.h"
#include "screen/layout.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "tables/tables.h"
#include "viewer/view_format.h"
#include "viewer/view_lines.h"
#include "viewer/view_session.h"
#include "viewer/view_window.h"
#include "viewer/viewer_state.h"
#include "screen/screen_state.h"

namespace {

std::string host_file;

struct Model {
  std::vector<int64_t> starts;      // display line starts, in file order
  std::vector<std::string> texts;   // their 80 characters
};

bool is_end(uint8_t c) { return c == '\r' || c == '\n' || c == 0; }

// The display lines of data as the viewer's rules give them, read straight
// from memory: a block boundary whose block has no line end, or only line
// ends, starts a line.
Model text_model(const std::vector<uint8_t>& data, int64_t block, bool linux_text) {
  const int64_t line_max = linux_text ? kLinuxLineBytesMax : kLineBytesMax;
  Model m;
  const int64_t size = static_cast<int64_t>(data.size());
  int64_t pos = (size > 0 && data[0] == 0) ? 1 : 0;
  while (pos < size) {
    int64_t stop = size - pos;
    const int64_t b = (pos / block + 1) * block;
    if (b <= size && b - pos <= line_max) {
      int ends = 0;
      for (int64_t i = b - block; i < b; ++i) ends += is_end(data[static_cast<size_t>(i)]) ? 1 : 0;
      if ((ends == 0 || ends == block) && b - pos < stop) stop = b - pos;
    }
    char out[kViewCols];
    const int n = static_cast<int>(stop < 400 ? stop : 400);
    const int taken = linux_text ? format_linux_line(data.data() + pos, n, out)
                                 : format_text_line(data.data() + pos, n, out);
    m.starts.push_back(pos);
    m.texts.emplace_back(out, kViewCols);
    pos += taken;
  }
  return m;
}

std::string image_row(int row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s += static_cast<char>(screen.screen_image[2 * (row * 80 + c)]);
  return s;
}

size_t index_of(const Model& m, int64_t pos) {
  for (size_t i = 0; i < m.starts.size(); ++i)
    if (m.starts[i] == pos) return i;
  return m.starts.size();
}

// The page against the model.
void check_page(const Model& m, const std::vector<uint8_t>& data) {
  const ViewWindow& w = viewer.window;
  const int64_t size = static_cast<int64_t>(data.size());
  if (w.offset % w.half != 0 || w.length < 0 || w.length > 2 * w.half || w.offset < 0) abort();
  if (window_data_end() > size) abort();  // never a byte from outside the file
  if (!viewer.page.shown) return;
  const ViewPage& pg = viewer.page;
  if (pg.hex) {
    for (int r = 1; r <= 24; ++r) {
      const int64_t p = pg.row_pos[r];
      if (p >= size) abort();
      char out[kViewCols];
      if (p < 0) {
        std::memset(out, ' ', sizeof out);
      } else {
        const int64_t n = size - p < 16 ? size - p : 16;
        format_hex_line(data.data() + p, static_cast<int>(n), out);
        if (r > 1 && pg.row_pos[r - 1] + 16 != p) abort();
      }
      if (image_row(r) != std::string(out, kViewCols)) abort();
    }
    return;
  }
  size_t at = index_of(m, pg.row_pos[1]);
  if (pg.row_pos[1] >= 0 && at == m.starts.size()) abort();  // row 1 is no line start
  for (int r = 1; r <= 24; ++r, ++at) {
    const int64_t p = pg.row_pos[r];
    if (at < m.starts.size()) {
      if (p != m.starts[at] || image_row(r) != m.texts[at]) abort();
    } else if (p != -1 || image_row(r) != std::string(80, ' ')) {
      abort();
    }
  }
}

void press(uint8_t key) {
  uint8_t pending = 0;
  if (!view_key(key, &pending)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) abort();
  host_file = tmpl + "/view.txt";
  const std::string drives = "C=" + tmpl;
  setenv("VELK_DRIVES", drives.c_str(), 1);
  if (chdir(tmpl.c_str()) != 0) abort();
  platform_start_headless();
  if (platform_init_drives() != 0) abort();
  get_video_mode();
  allocate_tables();
  allocate_slots();
  install_critical_hook();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: the window and (bit 2) Linux text; byte 1: how many of the
  // last bytes are keys.
  static const uint32_t kHalves[] = {256, 300, 517, 1297};
  const int64_t half = kHalves[data[0] % 4];
  size_t keys = data[1] % 64;
  if (keys > size - 2) keys = size - 2;
  std::vector<uint8_t> content(data + 2, data + size - keys);
  const uint8_t* key_bytes = data + size - keys;

  FILE* f = std::fopen(host_file.c_str(), "wb");
  if (!f) abort();
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), f) != content.size()) abort();
  std::fclose(f);

  reset_viewer_state();
  viewer.linux_text = (data[0] >> 2) & 1;
  viewer.buffer_cap = static_cast<uint32_t>(2 * half + 5);
  if (!view_open("C:\\VIEW.TXT")) abort();
  const Model model = text_model(content, sync_block(viewer.window.half), viewer.linux_text);
  check_page(model, content);

  static const uint8_t kKeys[] = {KEY_DOWN, KEY_UP, KEY_PGDN, KEY_PGUP, KEY_HOME, KEY_END, 'H'};
  for (size_t i = 0; i < keys; ++i) {
    press(kKeys[key_bytes[i] % sizeof kKeys]);
    check_page(model, content);
  }

  // Text again, from the start: PgDn to the end, then PgUp back.
  if (viewer.page.hex) press('H');
  press(KEY_HOME);
  std::vector<int64_t> seen;
  for (int r = 1; r <= 24 && viewer.page.row_pos[r] >= 0; ++r) seen.push_back(viewer.page.row_pos[r]);
  while (viewer.page.next_pos >= 0) {
    press(KEY_PGDN);
    check_page(model, content);
    for (int r = 4; r <= 24 && viewer.page.row_pos[r] >= 0; ++r) seen.push_back(viewer.page.row_pos[r]);
  }
  if (seen != model.starts) abort();
  std::vector<int64_t> back;
  for (int r = 24; r >= 1; --r)
    if (viewer.page.row_pos[r] >= 0) back.push_back(viewer.page.row_pos[r]);
  while (viewer.page.row_pos[1] >= 0 && index_of(model, viewer.page.row_pos[1]) > 0) {
    const int64_t old_top = viewer.page.row_pos[1];
    press(KEY_PGUP);
    check_page(model, content);
    for (int r = 24; r >= 1; --r) {
      const int64_t p = viewer.page.row_pos[r];
      if (p >= 0 && p < old_top) back.push_back(p);
    }
  }
  const std::vector<int64_t> reversed(model.starts.rbegin(), model.starts.rend());
  if (back != reversed) abort();
  view_close();
  return 0;
}
