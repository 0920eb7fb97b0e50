// Entry point of the game: the SDL host around the game's main block.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "game/main_block.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

namespace {

// A process started with standard input, output or error closed would hand that
// number to the first file it opens, and the console's output would land in the
// records file: such a descriptor is filled with /dev/null first.
void OpenStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

int main() {
  OpenStandardDescriptors();
  platform::SdlHost host;
  platform::SetHost(&host);
  MainBlock();
}
