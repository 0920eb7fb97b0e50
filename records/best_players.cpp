// The best-players screen: the ten best results of "lista.dat" on the text screen.
#include "records/best_players.h"

#include <cstdint>

#include "platform/base/cp437.h"
#include "platform/base/keys.h"
#include "platform/base/narration.h"
#include "platform/base/window.h"
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "records/elapsed.h"
#include "records/records_file.h"
#include "state/game_state.h"

namespace {

using platform::Cp437Text;

constexpr Cp437Text Heading{"LOS MEJORES JUGADORES"};
constexpr Cp437Text EntrySeparator{".-  "};
constexpr Cp437Text Prompt{"Oprime <Enter> para jugar, o <S> para salir del juego: "};
using platform::keys::kEnter;
using platform::keys::UpperCase;

// Enter or S. Deliberate (list-leave-keys): a two-code key is tested code by code,
// so Delete and Ctrl+Left, whose scan codes are those of "S" and "s", leave too.
// The window's close answers as S.
std::uint8_t WaitForEnterOrS() {
  for (;;) {
    const std::uint8_t key = GetKey();
    if (key == kEnter || UpperCase(key) == 'S') return key;
    if (key == 0 && platform::CloseAskedNoKeyWaiting()) return 'S';
  }
}

}  // namespace

void ShowBestPlayers() {
  RestoreTextScreen();
  RecordTable table;
  table.fill(EmptyEntry);
  OpenRecordsFile();
  // Shared while loading only: a game that wins while this screen waits for its
  // key can still file its result.
  LockRecordsFile(RecordsLock::kShared);
  LoadRecords(table, ShownSlots);
  UnlockRecordsFile();

  MoveCursor(30, 1);
  WriteText(Heading);
  IoCheck();
  Narrate(Heading);
  for (int column = 1; column <= 80; ++column) {
    MoveCursor(column, 2);
    WriteText('-');
    IoCheck();
  }
  for (int n = 1; n <= ShownSlots; ++n) {
    const int row = 2 + 2 * n;
    const RecordEntry& entry = Position(table, n);
    MoveCursor(30, row);
    WriteText(static_cast<long>(n));
    WriteText(EntrySeparator);
    WriteText(NameText(entry));
    IoCheck();
    // Deliberate (time-over-name): the time overwrites a long name from column 45 on.
    const std::string text = TimeText(UnpackFields(entry.Time));
    MoveCursor(45, row);
    WriteText(text);
    IoCheck();
    // The whole name, which the screen's time may have written over.
    Narrate(std::to_string(n) + std::string(EntrySeparator.View()) + std::string(NameText(entry)) +
            "  " + text);
  }
  WriteLine();
  IoCheck();
  WriteLine();
  IoCheck();
  WriteText(Prompt);
  IoCheck();
  Narrate(Prompt);

  const std::uint8_t key = WaitForEnterOrS();
  if (UpperCase(key) == 'S') Game.QuitRequested = true;
  Game.ShowBestRequested = false;
  CloseRecordsFile();
}
