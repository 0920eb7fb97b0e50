// Times what a program shows on the X display, from outside the program: the X
// server reports every change of a window's contents (the Damage extension), so
// a frame is timed when the server has it, with no polling and no hook inside.
//
//   frame_probe first-frame SETTLE_MS COMMAND [ARG...]
//     Starts COMMAND and prints the milliseconds from just before its start to
//     the first change of one of its top-level windows that leaves a non-black
//     pixel there (first_frame_ms) and the CPU time it had used by then
//     (cpu_ms), then, SETTLE_MS later, its peak resident memory (peak_rss_kb,
//     the kernel's VmHWM), and the monotonic clock's reading at the start
//     (started_at_ms, for stamps taken inside the program); then ends it.
//     FRAME_PROBE_PRELOAD is the LD_PRELOAD of COMMAND alone.
//   frame_probe clicks WINDOW
//     Reads lines "X Y LEFT TOP WIDTH HEIGHT" (window pixels) from standard
//     input. For each: moves the pointer to (X, Y), presses the left button,
//     releases it, and prints the milliseconds from sending the release to the
//     first change of the window that touches the rectangle; "timeout" and exit
//     code 1 when none comes within 5 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Windows may vanish between an event and the request about them: not an error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Waits up to timeout_ms for an event; false when none came.
bool NextEvent(Display* display, XEvent& event, double timeout_ms) {
  const double deadline = NowMs() + timeout_ms;
  while (XPending(display) == 0) {
    const double left = deadline - NowMs();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left) + 1);
  }
  XNextEvent(display, &event);
  return true;
}

bool AnyLit(Display* display, Drawable drawable, const XRectangle& area) {
  if (area.width == 0 || area.height == 0) return false;
  XImage* image =
      XGetImage(display, drawable, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < image->height && !lit; ++y) {
    for (int x = 0; x < image->width && !lit; ++x) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return lit;
}

// CPU time of every live thread of the process so far, from the scheduler.
double CpuMs(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total_ns = 0;
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
      double ns = 0;
      if (stat >> ns) total_ns += ns;
    }
    closedir(dir);
  }
  return total_ns / 1e6;
}

long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int FirstFrame(Display* display, int damage_event, double settle_ms, char** command) {
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const double start_ms = NowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    // The probe itself is never traced: only what it starts.
    if (const char* preload = std::getenv("FRAME_PROBE_PRELOAD")) setenv("LD_PRELOAD", preload, 1);
    execvp(command[0], command);
    std::perror("exec");
    _exit(127);
  }
  double frame_ms = -1;
  double cpu_ms = -1;
  while (frame_ms < 0) {
    XEvent event;
    if (!NextEvent(display, event, 30000)) {
      std::fprintf(stderr, "frame_probe: no frame within 30 s\n");
      EndChild(pid);
      return 1;
    }
    const double at_ms = NowMs();
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
    } else if (event.type == damage_event + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (AnyLit(display, damage.drawable, damage.area)) {
        frame_ms = at_ms - start_ms;
        cpu_ms = CpuMs(pid);
      }
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      std::fprintf(stderr, "frame_probe: the program ended before showing a frame\n");
      return 1;
    }
  }
  const double settle_until = NowMs() + settle_ms;
  XEvent event;
  while (NowMs() < settle_until) NextEvent(display, event, settle_until - NowMs());
  const long peak_kb = PeakRssKb(pid);
  EndChild(pid);
  std::printf("first_frame_ms=%.3f\ncpu_ms=%.3f\npeak_rss_kb=%ld\nstarted_at_ms=%.3f\n", frame_ms,
              cpu_ms, peak_kb, start_ms);
  return 0;
}

bool Touches(const XRectangle& a, int left, int top, int width, int height) {
  return a.x < left + width && left < a.x + a.width && a.y < top + height && top < a.y + a.height;
}

int Clicks(Display* display, int damage_event, Window window) {
  XDamageCreate(display, window, XDamageReportRawRectangles);
  const int screen = DefaultScreen(display);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream fields(line);
    int x = 0, y = 0, left = 0, top = 0, width = 0, height = 0;
    if (!(fields >> x >> y >> left >> top >> width >> height)) continue;
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display, screen, root_x, root_y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    // Whatever the move and the press changed is not the answer to the release.
    XEvent event;
    while (NextEvent(display, event, 20)) {
    }
    const double sent_ms = NowMs();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    double answer_ms = -1;
    while (answer_ms < 0) {
      if (!NextEvent(display, event, 5000)) {
        std::printf("timeout\n");
        return 1;
      }
      if (event.type != damage_event + XDamageNotify) continue;
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (Touches(damage.area, left, top, width, height)) answer_ms = NowMs() - sent_ms;
    }
    std::printf("%.3f\n", answer_ms);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: frame_probe first-frame SETTLE_MS COMMAND [ARG...] | clicks WINDOW\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "frame_probe: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "frame_probe: the X server lacks the Damage or XTEST extension\n");
    return 1;
  }
  if (std::strcmp(argv[1], "first-frame") == 0 && argc >= 4) {
    return FirstFrame(display, damage_event, std::atof(argv[2]), argv + 3);
  }
  if (std::strcmp(argv[1], "clicks") == 0) {
    return Clicks(display, damage_event, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)));
  }
  std::fprintf(stderr, "frame_probe: unknown command %s\n", argv[1]);
  return 2;
}
