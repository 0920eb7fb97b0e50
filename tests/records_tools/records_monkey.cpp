// Monkey runs: whole runs of the game on the scripted host fed random clicks,
// keys, typed text, window closes and clock jumps, with the hidden code read
// now and then so that games are won. No crash, no hang, no run-time error,
// and "lista.dat" a whole sorted table after every save.
//   records_monkey EVENTS SEED
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "game/config.h"
#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/base/screen.h"
#include "platform/console/console.h"
#include "platform/script/scripted_host.h"
#include "state/game_state.h"
#include "tests/records_tools/records_image.h"

namespace {

class Monkey {
 public:
  Monkey(long budget, unsigned seed) : budget_(budget), generator_(seed) {}

  // One whole run of the game; false when it ended in a way it must not.
  bool Run() {
    auto host = std::make_unique<platform::ScriptedHost>();
    ResetProcess();
    host->Install();
    SetDriverDirectoryForTests(CROMADIVINATA_MONKEY_DRIVER_DIR);
    host->SetClock(Pick(24), Pick(60), Pick(60), Pick(100));
    host->OnScriptEnd([this](platform::ScriptedHost& h) { return React(h); });
    alarm(120);  // a run that stops asking for input has hung
    int code = platform::kRunDidNotEnd;
    try {
      code = platform::RunToEnd([] { MainBlock(); });
    } catch (const platform::ScriptExhausted&) {
      code = 0;  // the budget is spent
    }
    alarm(0);
    ++runs_;
    if (code == 255) ++breaks_;
    if (code != 0 && code != 255) {
      std::fprintf(stderr, "FAIL run %ld ended with %d: %s\n", runs_, code,
                   platform::ConsoleTranscriptUtf8().c_str());
      return false;
    }
    return CheckFile();
  }

  bool Spent() const { return events_ >= budget_; }
  long Events() const { return events_; }
  long Runs() const { return runs_; }
  long Saves() const { return saves_; }
  long Breaks() const { return breaks_; }
  long Faults() const { return faults_; }

 private:
  std::uint16_t Pick(int below) {
    return static_cast<std::uint16_t>(generator_() % static_cast<unsigned>(below));
  }
  bool Chance(int per_thousand) { return Pick(1000) < per_thousand; }

  bool React(platform::ScriptedHost& host) {
    if (!CheckFile() || Spent()) return false;
    const platform::Screen& screen = platform::TheScreen();
    for (int i = 0; i < 16; ++i) {
      ++events_;
      if (Chance(1)) {
        host.Close();
        return true;
      }
      if (Chance(1)) {
        host.Break();
        return true;
      }
      if (Chance(20)) {
        // The clock runs on, now and then across midnight.
        host.Clock(Pick(24), Pick(60), Pick(60), Pick(100));
      }
      if (screen.mode == platform::DisplayMode::kText) {
        TextStep(host);
      } else {
        GraphicsStep(host);
      }
    }
    return true;
  }

  void TextStep(platform::ScriptedHost& host) {
    switch (Pick(10)) {
      case 0:
        host.Key('\r');
        break;
      case 1:
        host.Key(Chance(500) ? 'g' : 'S');
        break;
      case 2:
        host.ExtendedKey(static_cast<std::uint8_t>(Pick(256)));
        break;
      case 3: {
        std::string text;
        for (int n = Pick(12); n > 0; --n) text.push_back(static_cast<char>(' ' + Pick(95)));
        host.Type(text);
        break;
      }
      case 4:
        host.Click(Pick(640), Pick(480));
        break;
      default:
        host.Key(static_cast<char>(Pick(256)));
        break;
    }
  }

  void GraphicsStep(platform::ScriptedHost& host) {
    if (Game.Attempt >= 1 && Game.Attempt <= 10 && Chance(30)) {
      // The hidden code, slot by slot: a win when this try starts empty.
      for (const PegCode peg : Game.SecretCode) ClickPeg(host, peg);
      events_ += 4;
      return;
    }
    switch (Pick(12)) {
      case 0:
        host.Click(195, 265);
        break;  // play again
      case 1:
        host.Click(320, 265);
        break;  // best players
      case 2:
        if (Chance(100))
          host.Click(445, 265);
        else
          host.Click(Pick(640), Pick(480));
        break;  // leave
      case 3:
        if (Chance(50))
          host.Click(514, 445);
        else
          host.Click(Pick(640), Pick(480));
        break;  // quit
      case 4:
        host.Press(static_cast<std::uint8_t>(1 << Pick(3)), Pick(640), Pick(480));
        break;
      case 5:
        host.Release(static_cast<std::uint8_t>(1 << Pick(3)), Pick(640), Pick(480));
        break;
      case 6:
        host.MouseMove(Pick(640), Pick(480));
        break;
      case 7:
        host.Key(static_cast<char>(Pick(256)));
        break;
      case 8:
        host.Click(Pick(640), Pick(480));
        break;
      default:
        ClickPeg(host, static_cast<PegCode>(Pick(9)));
        break;
    }
  }

  static void ClickPeg(platform::ScriptedHost& host, PegCode peg) {
    if (peg == EmptyPeg) {
      host.Click(514, 25);
    } else {
      host.Click(575, 25 + 60 * (peg - 1));
    }
  }

  // The file after whatever the run did: absent, empty, or a whole sorted table.
  bool CheckFile() {
    const auto bytes = records_image::ReadFile("lista.dat");
    if (!bytes || bytes->empty()) return true;
    const std::string fault = records_image::TableFault(*bytes);
    if (!fault.empty()) {
      std::fprintf(stderr, "FAIL after %ld events: lista.dat %s\n", events_, fault.c_str());
      ++faults_;
      return false;
    }
    if (*bytes != last_file_) {
      ++saves_;
      last_file_ = *bytes;
    }
    return true;
  }

  long budget_;
  std::mt19937 generator_;
  long events_ = 0;
  long runs_ = 0;
  long saves_ = 0;
  long breaks_ = 0;
  long faults_ = 0;
  records_image::Bytes last_file_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: records_monkey EVENTS SEED\n");
    return 2;
  }
  // Keep the runs' reports off the terminal: only the monkey's findings go there.
  std::fflush(stdout);
  const int terminal = dup(1);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 2;
  FILE* report = fdopen(terminal, "w");

  Monkey monkey(std::atol(argv[1]), static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  const auto began = std::chrono::steady_clock::now();
  bool ok = true;
  while (ok && !monkey.Spent()) ok = monkey.Run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::fprintf(report,
               "monkey: %ld events in %ld runs (%ld ended by Ctrl-Break), %ld changes of lista.dat "
               "seen, %.1f s, %s\n",
               monkey.Events(), monkey.Runs(), monkey.Breaks(), monkey.Saves(), seconds,
               ok ? "no faults" : "FAULT");
  return ok ? 0 : 1;
}
