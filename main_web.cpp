// Entry point of the browser build: the web host around the game's main block,
// and the page's question of whether the game would read a chosen list file.
#include <emscripten.h>

#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/base/host.h"
#include "platform/files/files.h"
#include "platform/web/web_host.h"
#include "records/records_file.h"

// The error number a save would end with over a list file of `length` bytes,
// or 0 when it reads it: a save reads positions 1 to 11, a position wholly
// past the end is an empty entry, and one the file ends inside is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int CromaListRefusal(double length) {
  for (int position = 1; position <= TableSlots; ++position) {
    const double start = static_cast<double>(position) * RecordSize;
    if (length > start && length < start + RecordSize) return platform::kReadFault;
  }
  return 0;
}

int main() {
  ResetProcess();
  platform::WebHost host;
  platform::SetHost(&host);
  MainBlock();
}
