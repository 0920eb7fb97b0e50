// Entry point of the browser build: the web host around the game's main block.
#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

int main() {
  ResetProcess();
  platform::WebHost host;
  platform::SetHost(&host);
  MainBlock();
}
