// Build tool: writes the graphics driver file describing the game's display.
//
//   make_driver_file OUT/EGAVGA.BGI
#include <fstream>
#include <iostream>

#include "platform/graphics/driver_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_driver_file OUT\n";
    return 2;
  }
  const std::string text = platform::FormatDriverFile(platform::kStandardDriver);
  // Checked before the output is opened, so a failure here leaves an existing file as it was.
  if (!platform::ParseDriverFile(text)) {
    std::cerr << "make_driver_file: the written form does not read back\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffered text, so the test below catches a failed open, write or flush
  // alike.
  out.close();
  if (!out) {
    std::cerr << "make_driver_file: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
