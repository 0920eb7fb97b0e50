// The page around the game: the picture at a whole factor of device pixels,
// the pointer and text field handed to the program, fullscreen, loading and
// the end of a run.
'use strict';
(() => {
  const width = 640;
  const barHeight = 24;  // CSS pixels of the strip under the picture for the page's controls
  const height = 480;
  const canvas = document.getElementById('screen');
  const keys = document.getElementById('keys');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const lastLines = [];
  let textMode = true;
  let audio = null;
  let dependencies = 0;  // the most the program's start-up has waited for at once
  let painted = false;   // the first picture is on the screen: the controls may follow

  // A CSS length for about `device` device pixels that browsers lay out
  // exactly (their layout counts in 1/64 of a CSS pixel): a picture edge
  // between two device pixels would blend the picture with the black around it.
  function onLayoutGrid(device, ratio) {
    for (let d = device; d >= 0 && d > device - 64; --d) {
      const units = (d / ratio) * 64;
      if (Math.abs(units - Math.round(units)) < 1e-6) return d / ratio;
    }
    return device / ratio;
  }

  // The text cursor's cell, drawn over the canvas at the picture's scale.
  const cursorBox = document.getElementById('cursor');
  let cursorCell = null;
  let placed = null;  // the picture's last fit: [factor, ratio, left, top]
  function placeCursor(factor, ratio, left, top) {
    placed = [factor, ratio, left, top];
    if (!cursorCell) return;
    const [column, row] = cursorCell;
    const unit = factor / ratio;
    cursorBox.style.left = `${left + column * 8 * unit}px`;
    cursorBox.style.top = `${top + (40 + row * 16 + 14) * unit}px`;
    cursorBox.style.width = `${8 * unit}px`;
    cursorBox.style.height = `${2 * unit}px`;
  }
  function showCursor(column, row, rgb) {
    if (column < 0) {
      cursorCell = null;
      cursorBox.hidden = true;
      return;
    }
    cursorCell = [column, row];
    cursorBox.style.background = `#${rgb.toString(16).padStart(6, '0')}`;
    cursorBox.hidden = false;
    // Shown at once where it comes to stand, then blinking.
    for (const animation of cursorBox.getAnimations()) animation.currentTime = 0;
    placeCursor(...placed);  // the page's first fit comes before the program
  }

  // The largest whole factor of device pixels that fits, at least 1, placed on
  // whole device pixels so that every canvas pixel covers the same square.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const stage = document.getElementById('stage');
    const deviceWidth = Math.round(stage.clientWidth * ratio);
    const deviceHeight = Math.round(stage.clientHeight * ratio);
    const factor = Math.max(1, Math.min(Math.floor(deviceWidth / width),
                                        Math.floor(deviceHeight / height)));
    const left = Math.max(0, Math.floor((deviceWidth - width * factor) / 2));
    // Centred, in the room left above a strip for the page's controls when
    // there is room for one.
    const free = deviceHeight - height * factor;
    const strip = free >= barHeight * ratio ? barHeight * ratio : 0;
    const top = Math.max(0, Math.floor((free - strip) / 2));
    canvas.style.width = (width * factor) / ratio + 'px';
    canvas.style.height = (height * factor) / ratio + 'px';
    canvas.style.left = onLayoutGrid(left, ratio) + 'px';
    canvas.style.top = onLayoutGrid(top, ratio) + 'px';
    canvas.dataset.factor = String(factor);
    placeCursor(factor, ratio, onLayoutGrid(left, ratio), onLayoutGrid(top, ratio));
    if (!painted) return;
    // The page's own controls stand in a black margin, never over the picture.
    const bar = document.getElementById('bar');
    const below = (deviceHeight - top - height * factor) / ratio;
    const beside = left / ratio;
    bar.hidden = false;
    if (below >= barHeight) {
      bar.className = 'below';
      bar.style.width = '';
    } else if (beside >= 140) {
      bar.className = 'beside';
      bar.style.width = `${Math.floor(beside - 8)}px`;
    } else {
      bar.hidden = true;  // Alt+Enter still toggles fullscreen
    }
  }
  function watchRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  watchRatio();
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById('fullscreen').addEventListener('click', (event) => {
    toggleFullscreen();
    event.currentTarget.blur();
    focusInput();
  });

  function running() { return typeof Module._CromaPointer === 'function' && !document.body.dataset.exitCode; }

  // Text goes to the hidden field while the game reads a line, so that dead
  // keys, input methods and phone keyboards compose into it; else to the canvas.
  function focusInput() {
    (textMode && !keys.hidden ? keys : canvas).focus({ preventScroll: true });
  }

  function sendText(text) {
    if (!text || !running()) return;
    const size = text.length * 4 + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(text, at, size);
    Module._CromaTypedText(at);
    Module._free(at);
  }
  function takeField() {
    const text = keys.value;
    keys.value = '';
    sendText(text);
  }
  keys.addEventListener('input', (event) => { if (!event.isComposing) takeField(); });
  keys.addEventListener('compositionend', takeField);

  // Picture pixel under a pointer event, clamped to the picture.
  function picturePoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * height) / box.height);
    return [Math.min(width - 1, Math.max(0, x)), Math.min(height - 1, Math.max(0, y))];
  }
  const buttonBits = [1, 4, 2];  // left, middle, right as the mouse driver numbers them
  function pointer(kind, event) {
    if (!running()) return;
    const bit = kind === 0 ? 0 : buttonBits[event.button] || 0;
    if (kind !== 0 && bit === 0) return;
    const [x, y] = picturePoint(event);
    Module._CromaPointer(kind, bit, x, y);
  }
  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    focusInput();
    // A tap is a press and a release at one place: the pointer moves there first.
    pointer(0, event);
    pointer(1, event);
  });
  canvas.addEventListener('pointerup', (event) => { event.preventDefault(); pointer(0, event); pointer(2, event); });
  canvas.addEventListener('pointermove', (event) => pointer(0, event));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  canvas.addEventListener('dblclick', (event) => event.preventDefault());
  document.addEventListener('selectstart', (event) => { if (event.target !== keys) event.preventDefault(); });
  window.addEventListener('pagehide', () => { if (running()) Module._CromaCloseRequest(); });
  // A closing tab cannot wait for the game to file a win, so while a game or its
  // dialog is up the browser asks the player to confirm leaving.
  window.addEventListener('beforeunload', (event) => {
    if (!running() || textMode) return;
    event.preventDefault();
    event.returnValue = '';
  });

  function ended(code) {
    document.body.dataset.exitCode = String(code);
    document.getElementById('exit-code').value = String(code);
    document.getElementById('last-output').textContent = lastLines.join('\n');
    canvas.hidden = true;
    cursorBox.hidden = true;
    loading.hidden = true;
    keys.blur();
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  function bell() {
    try {
      audio = audio || new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      tone.stop(audio.currentTime + 0.12);
    } catch (error) {
      // No audio: the bell stays silent.
    }
  }

  // Standard output's lines end with the console's CR LF: the LF splits them here.
  function keepLine(line) {
    lastLines.push(line.replace(/\r$/, ''));
    if (lastLines.length > 25) lastLines.shift();
  }

  // Runs `then` once the browser has painted what is drawn now, or after a
  // moment in a hidden tab, which paints nothing.
  function afterPaint(then) {
    let done = false;
    const once = () => {
      if (done) return;
      done = true;
      then();
    };
    requestAnimationFrame(() => setTimeout(once, 0));
    setTimeout(once, 200);
  }
  // The notice shows only when the program takes long enough to be noticed.
  setTimeout(() => {
    if (!document.body.dataset.firstFrame && !document.body.dataset.exitCode) loading.hidden = false;
  }, 300);

  // Started by the page's head (index.html), before anything else loads.
  const compiled = window.cromaProgram;

  const context = canvas.getContext('2d', { alpha: false });
  window.Module = {
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch((error) => { keepLine(String(error)); ended('—'); });
      return {};
    },
    cromaPage: {
      canvas,
      context,
      toggleFullscreen,
      bell,
      ended,
      cursor: showCursor,
      framed() {
        if (document.body.dataset.firstFrame) return;
        document.body.dataset.firstFrame = String(performance.now());
        loading.hidden = true;
        afterPaint(() => {
          painted = true;
          keys.hidden = false;
          fit();
          focusInput();
          document.body.dataset.ready = '1';
          window.dispatchEvent(new Event('croma-ready'));
        });
      },
      textMode(on) {
        if (textMode === on) return;
        textMode = on;
        if (document.activeElement === keys || document.activeElement === canvas ||
            document.activeElement === document.body) focusInput();
      },
    },
    print(line) { keepLine(line); console.log(line.replace(/\r$/, '')); },
    printErr(line) { keepLine(line); console.warn(line); },
    monitorRunDependencies(left) {
      dependencies = Math.max(dependencies, left);
      progress.value = dependencies ? 1 - left / (dependencies + 1) : 1;
    },
  };
  focusInput();
})();
