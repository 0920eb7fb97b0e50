// Tests of code page 437 as typed text reaches it: letters folded, the rest kept or dropped.
#include "platform/base/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TypedText, LettersCodePage437LacksLoseTheirAccentOnly) {
  struct Case {
    const char* typed;
    const char* got;  // UTF-8 of the code page 437 bytes
  };
  const Case cases[] = {
      {"Álvaro", "Alvaro"},
      {"ÁÍÓÚ ÀÃÕ ãõ", "AIOU AAO ao"},
      {"ÂÈÊËÌÎÏÒÔÙÛÝ ý", "AEEEIIIOOUUY y"},
      {"Ăă Čč Ğğ İ Şş Ţţ Ůů Žž Ŵ", "Aa Cc Gg I Ss Tt Uu Zz W"},
      // What code page 437 has stays as it is, accents and all.
      {"áéíóú ñÑ üÜ çÇ É ÄÅÆ ¿¡ ß", "áéíóú ñÑ üÜ çÇ É ÄÅÆ ¿¡ ß"},
      // No accented letter, or a letter of its own: dropped, as before.
      {"a€bØcøDÐeÞŁłŒĦ", "abcDe"},
      // A decomposed accent is a mark of its own, which code page 437 lacks.
      {"A\u0301lvaro", "Alvaro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(platform::Cp437ToUtf8(platform::TypedTextToCp437(c.typed)), c.got);
  }
  EXPECT_EQ(platform::TypedCharacterToCp437(U'Á'), 'A');
  EXPECT_EQ(platform::TypedCharacterToCp437(U'á'), 0xA0);
  EXPECT_EQ(platform::TypedCharacterToCp437(0x180), std::nullopt);  // past the table
}

}  // namespace
