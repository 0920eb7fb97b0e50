// The browser figures' baseline: a page that draws one 640x480 canvas frame
// from a trivial wasm program and nothing else, and redraws a square where a
// press is released; between events it sets no timer and asks for no frame,
// as a program that sleeps until an event would.
#include <emscripten.h>
#include <stdint.h>

static uint32_t frame[640 * 480];

// clang-format off
EM_JS(void, PutRows, (const void* pixels, int first, int last), {
  const canvas = document.getElementById("screen");
  const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 640 * 480 * 4), 640, 480);
  canvas.getContext("2d", {alpha: false}).putImageData(image, 0, 0, 0, first, 640, last - first);
  if (!document.body.dataset.firstFrame) document.body.dataset.firstFrame = String(performance.now());
});
// clang-format on

EMSCRIPTEN_KEEPALIVE void BaselineClick(int x, int y) {
  static uint32_t colour = 0xFF0000AAu;
  colour ^= 0x00AA00AAu;
  for (int row = y; row < y + 16 && row < 480; ++row)
    for (int column = x; column < x + 16 && column < 640; ++column)
      frame[row * 640 + column] = colour;
  PutRows(frame, y, y + 16 < 480 ? y + 16 : 480);
}

int main(void) {
  for (int i = 0; i < 640 * 480; ++i)
    frame[i] = 0xFF000000u | (uint32_t)(i % 640 < 320 ? 0xAA0000 : 0x00AA00);
  PutRows(frame, 0, 480);
  return 0;
}
