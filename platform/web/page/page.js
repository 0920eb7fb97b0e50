// The page around the game: the picture as large as the screen allows and
// sharp, the controls beside it, the pointer, the text field and the touch
// keys handed to the program, fullscreen, a load that fails and the end of a run.
'use strict';
(() => {
  if (window.cromaMissing && window.cromaMissing.length) return;  // too old: said already
  const width = 640;
  const height = 480;
  const minFill = 0.85;     // of the limiting side, that a whole factor must reach
  const loadLimit_ms = 20000;
  const canvas = document.getElementById('screen');
  const view = document.getElementById('view');
  const stage = document.getElementById('stage');
  const controls = document.getElementById('controls');
  const bar = document.getElementById('bar');
  const touchKeys = document.getElementById('touch-keys');
  const keys = document.getElementById('keys');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const coarse = matchMedia('(pointer: coarse)');
  const lastLines = [];
  let textMode = true;
  let audio = null;
  let dependencies = 0;  // the most the program's start-up has waited for at once
  let painted = false;   // the first picture is on the screen: the controls may follow
  let promptKeys = [];   // the keys the prompt under the cursor names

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

  // A position about `css` CSS pixels in that is on a whole device pixel and
  // a whole CSS pixel where one is near: Chromium paints a layer at half a
  // CSS pixel one device pixel off where its layout says.
  function onWholePixels(css, ratio) {
    for (let n = Math.floor(css); n >= 0 && n > css - 16; --n) {
      if (Math.abs(n * ratio - Math.round(n * ratio)) < 1e-6) return n;
    }
    return onLayoutGrid(Math.floor(css * ratio), ratio);
  }

  // The text cursor's cell, drawn over the canvas at the picture's scale; the
  // hidden field stands there too, so that a phone scrolls nothing to show it.
  const cursorBox = document.getElementById('cursor');
  let cursorCell = null;
  let placed = null;  // the picture's last fit: CSS pixels per game pixel across and down, left, top
  function placeCursor(across, down, left, top) {
    placed = [across, down, left, top];
    if (!cursorCell) return;
    const [column, row] = cursorCell;
    const x = left + column * 8 * across;
    const y = top + (40 + row * 16 + 14) * down;
    cursorBox.style.left = `${x}px`;
    cursorBox.style.top = `${y}px`;
    cursorBox.style.width = `${8 * across}px`;
    cursorBox.style.height = `${2 * down}px`;
    keys.style.left = `${x}px`;
    keys.style.top = `${y}px`;
  }
  function showCursor(column, row, rgb, named) {
    promptKeys = column < 0 || !named ? [] : named.split(' ');
    showTouchKeys();
    if (column < 0) {
      cursorCell = null;
      cursorBox.hidden = true;
      return;
    }
    cursorCell = [column, row];
    cursorBox.style.background = `#${rgb.toString(16).padStart(6, '0')}`;
    // Shown at once where it comes to stand, then blinking: a hidden cursor's
    // blink starts anew as it is shown, and asking for it would lay out the page.
    if (!cursorBox.hidden) for (const animation of cursorBox.getAnimations()) animation.currentTime = 0;
    cursorBox.hidden = false;
    placeCursor(...placed);  // the page's first fit comes before the program
  }

  // The sharp copy, where no whole factor fills the screen: the picture at
  // the next whole factor up, nearest neighbour (`big`), then smoothed down
  // to the exact size in device pixels (`view`), which the browser shows one
  // to one. The smoothing is the page's, not the compositor's: its filter for
  // a shrunk layer blends a one-pixel line with its neighbours.
  const viewContext = view.getContext('2d', { alpha: false });
  const big = document.createElement('canvas');
  const bigContext = big.getContext('2d', { alpha: false });
  let sharp = null;  // { k, width, height } of the copy, device pixels; null while unused
  let frame = null;  // the host's last frame, as ImageData
  // The first picture is shown as the browser scales the canvas (nearest),
  // and the copy replaces it at the next frame: its first drawing into new
  // buffers costs 10 to 20 ms, which the first picture need not wait for.
  let copying = false;
  function sharpen(x, y, w, h) {
    if (!sharp || !copying || !w || !h) return;
    const { k } = sharp;
    if (k === 1) {
      shrink(y, h);
      return;
    }
    bigContext.drawImage(canvas, x, y, w, h, x * k, y * k, w * k, h * k);
    // The smoothing reads a pixel around each one: one game pixel more on
    // every side, and only the rectangle itself drawn.
    const x0 = Math.max(0, x - 1);
    const y0 = Math.max(0, y - 1);
    const x1 = Math.min(width, x + w + 1);
    const y1 = Math.min(height, y + h + 1);
    const sx = sharp.width / width;
    const sy = sharp.height / height;
    viewContext.save();
    viewContext.beginPath();
    viewContext.rect(Math.floor(x * sx), Math.floor(y * sy), Math.ceil((x + w) * sx) - Math.floor(x * sx),
                     Math.ceil((y + h) * sy) - Math.floor(y * sy));
    viewContext.clip();
    viewContext.drawImage(big, x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k,
                          x0 * sx, y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy);
    viewContext.restore();
  }
  // Smaller than the game's picture, each device pixel is the mean of the
  // game pixels under it, weighed by how much of each it covers: the
  // browsers' own filters for shrinking differ, and can ring or blur more.
  let weights = null;  // per axis, per device pixel: game pixel, weight, ...
  function axisWeights(device, game) {
    const scale = device / game;
    const all = [];
    for (let d = 0; d < device; ++d) {
      const from = d / scale;
      const to = (d + 1) / scale;
      const parts = [];
      for (let g = Math.floor(from); g < to && g < game; ++g) {
        parts.push(g, (Math.min(to, g + 1) - Math.max(from, g)) * scale);
      }
      all.push(parts);
    }
    return all;
  }
  function shrink(y, h) {
    const first = Math.floor((y * sharp.height) / height);
    const last = Math.min(sharp.height, Math.ceil(((y + h) * sharp.height) / height));
    if (last <= first) return;
    const out = new ImageData(sharp.width, last - first);
    const from = frame.data;
    const to = out.data;
    let at = 0;
    for (let dy = first; dy < last; ++dy) {
      const rows = weights.rows[dy];
      for (let dx = 0; dx < sharp.width; ++dx) {
        const columns = weights.columns[dx];
        let r = 0;
        let g = 0;
        let b = 0;
        for (let i = 0; i < rows.length; i += 2) {
          for (let j = 0; j < columns.length; j += 2) {
            const part = rows[i + 1] * columns[j + 1];
            const source = (rows[i] * width + columns[j]) * 4;
            r += from[source] * part;
            g += from[source + 1] * part;
            b += from[source + 2] * part;
          }
        }
        to[at] = r;
        to[at + 1] = g;
        to[at + 2] = b;
        to[at + 3] = 255;
        at += 4;
      }
    }
    viewContext.putImageData(out, 0, first);
  }
  function useSharp(k, deviceWidth, deviceHeight) {
    const same = sharp && k && sharp.k === k && sharp.width === deviceWidth && sharp.height === deviceHeight;
    if (same || (!sharp && !k)) return;
    sharp = k ? { k, width: deviceWidth, height: deviceHeight } : null;
    view.hidden = !k || !copying;
    canvas.classList.toggle('under', Boolean(k) && copying);
    if (!k) {
      big.width = big.height = view.width = view.height = 1;  // their memory back
      return;
    }
    if (k > 1 && big.width !== width * k) {
      big.width = width * k;  // clears the copy and its settings
      big.height = height * k;
    }
    bigContext.imageSmoothingEnabled = false;
    view.width = deviceWidth;
    view.height = deviceHeight;
    viewContext.imageSmoothingEnabled = true;
    if (k === 1) weights = { rows: axisWeights(deviceHeight, height), columns: axisWeights(deviceWidth, width) };
    sharpen(0, 0, width, height);
  }
  function startCopying() {
    copying = true;
    if (!sharp) return;
    sharpen(0, 0, width, height);
    view.hidden = false;
    canvas.classList.add('under');
  }

  // How the controls go with the picture in a room of w x h CSS pixels:
  // under it, beside it, or, where either would shrink it too much, over its
  // lower edge.
  function measure(mode, across) {
    controls.className = mode;
    controls.style.width = `${across}px`;
    return controls.getBoundingClientRect().height;
  }
  const sideMost = 280;
  const sideLeast = 120;
  // Before the first picture the controls are not laid out (their text
  // would cost the browser milliseconds) but taken as page.css makes them on
  // one line under the picture (4 px around a 12 px button text at a line
  // height of 1.4, with its 1 px border and padding; 44 px buttons for
  // fingers), and as fitting beside it: the fit measured after the first
  // picture then mostly leaves the picture where it was.
  const oneLine = () => 8 + (coarse.matches ? 44 : 12 * 1.4 + 4);
  const tallBelow = (w) => (painted ? measure('below', w) : oneLine());
  const fitsBeside = (side, h) => !painted || measure('beside', side) <= h;
  // The picture's largest scale, in CSS pixels per game pixel, with the controls.
  function largestScale(w, h) {
    const full = Math.min(w / width, h / height);
    const below = Math.min(w / width, (h - tallBelow(w)) / height);
    const side = Math.min(sideMost, Math.max(sideLeast, w - width * (h / height)));
    const beside = fitsBeside(side, h) ? Math.min((w - side) / width, h / height) : 0;
    const best = Math.max(below, beside);
    return best < minFill * full ? full : best;
  }
  // Where the controls go beside a picture of that size: under it where there
  // is room, else beside it, else over it.
  function placeControls(pictureWidth, pictureHeight, w, h) {
    const belowTall = tallBelow(w);
    if (h - pictureHeight >= belowTall - 0.5) return { mode: 'below', across: w, tall: belowTall };
    const side = Math.min(sideMost, w - pictureWidth);
    if (side >= sideLeast && fitsBeside(side, h)) {
      return { mode: 'beside', across: side, tall: painted ? measure('beside', side) : 0 };
    }
    return { mode: 'over', across: w, tall: painted ? measure('over', w) : 0 };
  }

  // The largest picture that fits with its controls: at a whole factor of
  // device pixels, on whole device pixels, where that fills most of the
  // screen; else sharply at the exact size.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    // A phone's keyboard covers part of the page: the picture goes above it.
    // A pinch zoom is the player's own, and changes nothing. Before the first
    // picture there is no keyboard (and reading the visual viewport's size
    // would lay the page out).
    const visual = window.visualViewport;
    const covered = painted && visual && Math.abs(visual.scale - 1) < 0.01 &&
      (visual.height < window.innerHeight - 1 || visual.offsetTop > 0);
    stage.style.left = covered ? `${visual.offsetLeft}px` : '';
    stage.style.top = covered ? `${visual.offsetTop}px` : '';
    stage.style.width = covered ? `${visual.width}px` : '';
    stage.style.height = covered ? `${visual.height}px` : '';
    // Before the first picture the stage is the window, read without laying
    // the page out: the first text laid out costs the browser milliseconds.
    const w = painted ? stage.clientWidth : window.innerWidth;
    const h = painted ? stage.clientHeight : window.innerHeight;
    const exact = Math.max(largestScale(w, h), 0.05) * ratio;  // device pixels per game pixel
    const whole = Math.floor(exact + 1e-6);
    const fill = (f) => Math.max((width * f) / ratio / w, (height * f) / ratio / h);
    // Layout must keep the size exactly, or the browser's own scaling makes the columns uneven.
    const exactly = (device) => Math.abs((device / ratio) * 64 - Math.round((device / ratio) * 64)) < 1e-6;
    const crisp = whole >= 1 && fill(whole) >= minFill && exactly(width * whole) && exactly(height * whole);
    const factor = crisp ? whole : exact;
    // The sharp copy's size in device pixels is one that layout keeps exactly.
    const cssWidth = crisp ? (width * whole) / ratio : onLayoutGrid(Math.floor(width * factor + 1e-6), ratio);
    const cssHeight = crisp ? (height * whole) / ratio : onLayoutGrid(Math.floor(height * factor + 1e-6), ratio);
    const deviceWidth = Math.round(cssWidth * ratio);
    const deviceHeight = Math.round(cssHeight * ratio);
    const layout = placeControls(cssWidth, cssHeight, w, h);
    // The picture and its controls as one block, centred.
    const blockWidth = cssWidth + (layout.mode === 'beside' ? layout.across : 0);
    const blockHeight = cssHeight + (layout.mode === 'below' ? layout.tall : 0);
    const left = onWholePixels(Math.max(0, (w - blockWidth) / 2), ratio);
    const top = onWholePixels(Math.max(0, (h - blockHeight) / 2), ratio);
    for (const element of [canvas, view]) {
      element.style.width = `${cssWidth}px`;
      element.style.height = `${cssHeight}px`;
      element.style.left = `${left}px`;
      element.style.top = `${top}px`;
    }
    useSharp(crisp ? 0 : Math.max(1, Math.ceil(factor - 1e-6)), deviceWidth, deviceHeight);
    // Device pixels per game pixel: a whole number where the canvas itself is seen.
    canvas.dataset.factor = String(crisp ? whole : Number(factor.toFixed(4)));
    placeCursor(cssWidth / width, cssHeight / height, left, top);
    if (!painted) return;
    measure(layout.mode, layout.across);
    if (layout.mode === 'below') {
      controls.style.left = '0px';
      controls.style.top = `${top + cssHeight}px`;
    } else if (layout.mode === 'beside') {
      controls.style.left = `${left + cssWidth}px`;
      controls.style.top = `${Math.max(0, (h - layout.tall) / 2)}px`;
    } else {
      controls.style.left = '0px';
      controls.style.top = `${h - layout.tall}px`;
    }
  }
  let fitPending = false;
  function fitSoon() {
    if (fitPending) return;
    fitPending = true;
    requestAnimationFrame(() => { fitPending = false; fit(); });
  }
  function watchRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
  }
  // Again once the visual viewport has followed the window.
  window.addEventListener('resize', () => { fit(); fitSoon(); });
  document.addEventListener('fullscreenchange', fit);
  if (window.visualViewport) {
    window.visualViewport.addEventListener('resize', fitSoon);
    window.visualViewport.addEventListener('scroll', fitSoon);
  }
  // A notice or a key shown or hidden among the controls changes their room.
  new MutationObserver(fitSoon).observe(controls, { subtree: true, childList: true, characterData: true,
                                                    attributes: true, attributeFilter: ['hidden'] });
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

  function running() {
    return typeof Module._CromaPointer === 'function' && !document.body.dataset.exitCode;
  }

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

  // On a touch screen, the keys that a prompt names as buttons under the
  // picture, and no on-screen keyboard over them. Letters are typed as the
  // field types them, Enter pressed as a keyboard presses it.
  const keyLabels = { Enter: 'Intro' };
  function showTouchKeys() {
    const wanted = coarse.matches && textMode && running() ? promptKeys : [];
    const mode = wanted.length ? 'none' : 'text';
    if (keys.inputMode !== mode) {
      keys.inputMode = mode;
      // Some phones read the mode only as the field takes the focus: a
      // keyboard raised for the name goes down for the buttons.
      if (mode === 'none' && document.activeElement === keys) {
        keys.blur();
        keys.focus({ preventScroll: true });
      }
    }
    const names = wanted.join(' ');
    if (touchKeys.dataset.keys === names) return;
    touchKeys.dataset.keys = names;
    touchKeys.replaceChildren(...wanted.map((name) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = keyLabels[name] || name;
      button.setAttribute('aria-label', `Tecla ${keyLabels[name] || name}`);
      button.dataset.key = name;
      return button;
    }));
    touchKeys.hidden = !wanted.length;
  }
  touchKeys.addEventListener('pointerdown', (event) => event.preventDefault());  // keeps the field's focus
  touchKeys.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (!button || !running()) return;
    const name = button.dataset.key;
    if (name.length === 1) {
      sendText(name.toLowerCase());
    } else {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: name, code: name, bubbles: true }));
    }
    focusInput();
  });
  coarse.addEventListener('change', showTouchKeys);

  // Picture pixel under a pointer event, clamped to the picture.
  function picturePoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - box.left) * width) / box.width);
    const y = Math.floor(((event.clientY - box.top) * height) / box.height);
    return [Math.min(width - 1, Math.max(0, x)), Math.min(height - 1, Math.max(0, y))];
  }
  const buttonBits = [1, 4, 2];  // left, middle, right as the mouse driver numbers them
  let lastPoint = null;  // the picture pixel of the last pointer event sent
  function pointer(kind, event) {
    if (!running()) return;
    const bit = kind === 0 ? 0 : buttonBits[event.button] || 0;
    if (kind !== 0 && bit === 0) return;
    const [x, y] = picturePoint(event);
    // Chromium sends a move where the pointer stands whenever the page's
    // layout or focus changes: that is no use of the pointer, and would hide
    // the keys' outline.
    if (kind === 0 && lastPoint && lastPoint[0] === x && lastPoint[1] === y) return;
    lastPoint = [x, y];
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
  canvas.addEventListener('pointerup', (event) => {
    event.preventDefault();
    pointer(0, event);
    pointer(2, event);
    // A phone raises its keyboard only for a focus inside a finger's lifting.
    if (event.pointerType === 'touch') focusInput();
  });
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

  // The narration: each line the game tells, for a screen reader, in a live
  // region that keeps only the last ones.
  const narration = document.getElementById('narration');
  const narrationLines = 100;
  function narrate(line) {
    const node = document.createElement('p');
    node.textContent = line;
    narration.append(node);
    while (narration.childElementCount > narrationLines) narration.firstElementChild.remove();
  }

  // Where a key lands: 0 the canvas, 1 the text field (or nothing), 2 a control.
  function focusPlace() {
    const active = document.activeElement;
    if (active === canvas) return 0;
    return !active || active === document.body || active === keys ? 1 : 2;
  }
  // Escape on the board or in a dialog: the focus goes to the page's first
  // control, where Tab and Shift+Tab reach the rest and the game again.
  function leaveGame() {
    const first = [...controls.querySelectorAll('button, a[href]')].find((e) => e.getClientRects().length > 0);
    if (first) first.focus();
  }

  function ended(code) {
    document.body.dataset.exitCode = String(code);
    document.getElementById('exit-code').value = String(code);
    document.getElementById('last-output').textContent = lastLines.join('\n');
    canvas.hidden = true;
    view.hidden = true;
    cursorBox.hidden = true;
    loading.hidden = true;
    showTouchKeys();
    keys.blur();
    document.getElementById('ended').hidden = false;
    document.getElementById('again').focus();
  }
  document.getElementById('again').addEventListener('click', () => location.reload());

  // A load that cannot end in a game: what went wrong, the browser's own
  // words under it, and a button to try again. A late first picture still
  // takes the page back from the notice of a slow load.
  const failed = document.getElementById('failed');
  function loadFailed(kind, what, detail) {
    if (document.body.dataset.firstFrame && kind !== 'slow') return;
    if (document.body.dataset.loadFailed && document.body.dataset.loadFailed !== 'slow') return;
    document.body.dataset.loadFailed = kind;
    document.getElementById('failed-what').textContent = what;
    document.getElementById('failed-detail').textContent = detail;
    loading.hidden = true;
    failed.hidden = false;
    document.getElementById('retry').focus();
  }
  document.getElementById('retry').addEventListener('click', () => location.reload());
  // What went wrong with a file, in the player's words, from the server's
  // answer (a script's failed load carries no words of its own); and that
  // answer, for the detail.
  async function whyNot(file, broken) {
    try {
      const response = await fetch(file, { method: 'HEAD', cache: 'no-store' });
      const answer = `${file}: ${response.status} ${response.statusText}`.trim();
      if (response.status === 404) return [`El servidor no tiene el archivo ${file}.`, answer];
      if (!response.ok) return [`El servidor no entrega el archivo ${file}.`, answer];
      return [broken, answer];
    } catch (error) {
      return ['No hay conexión con el servidor.', `${file}: ${error}`];
    }
  }
  function gameFailed(kind, why, detail) {
    loadFailed(kind, `No se pudo cargar el programa del juego. ${why}`, detail);
  }
  window.addEventListener('error', async (event) => {
    const target = event.target;
    if (target instanceof HTMLScriptElement && /cromadivinata\.js$/.test(target.src)) {
      const [why, answer] = await whyNot('cromadivinata.js', 'El archivo cromadivinata.js no se pudo leer.');
      gameFailed('script', why, answer);
    } else if (event instanceof ErrorEvent && /cromadivinata\.js$/.test(event.filename || '')) {
      gameFailed('script', 'Falló al arrancar.', String(event.message));
    }
  }, true);
  const slowTimer = setTimeout(() => {
    loadFailed('slow', 'El juego tarda demasiado en cargar (más de 20 segundos).',
               'Puede que la conexión sea lenta o se haya cortado. Puedes esperar o reintentar.');
  }, loadLimit_ms);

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
    if (!document.body.dataset.firstFrame && !document.body.dataset.exitCode &&
        !document.body.dataset.loadFailed) loading.hidden = false;
  }, 300);

  // Started by the page's head (index.html), before anything else loads.
  const compiled = window.cromaProgram;

  const context = canvas.getContext('2d', { alpha: false });
  window.Module = {
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance))
        .catch(async (error) => {
          keepLine(String(error));
          const [why, answer] = await whyNot('cromadivinata.wasm',
                                             'El archivo cromadivinata.wasm llegó incompleto o dañado.');
          gameFailed('wasm', why, `${error}\n${answer}`);
        });
      return {};
    },
    cromaPage: {
      canvas,
      context,
      toggleFullscreen,
      bell,
      ended,
      narrate,
      focusPlace,
      leaveGame,
      cursor: showCursor,
      framed(x, y, w, h, image) {
        frame = image;
        sharpen(x, y, w, h);
        if (document.body.dataset.firstFrame) return;
        document.body.dataset.firstFrame = String(performance.now());
        clearTimeout(slowTimer);
        loading.hidden = true;
        if (document.body.dataset.loadFailed === 'slow') {
          failed.hidden = true;
          delete document.body.dataset.loadFailed;
        }
        afterPaint(() => {
          painted = true;
          keys.hidden = false;
          bar.hidden = false;
          fit();
          startCopying();
          focusInput();
          document.body.dataset.ready = '1';
          window.dispatchEvent(new Event('croma-ready'));
        });
      },
      textMode(on) {
        if (textMode === on) return;
        textMode = on;
        // Out of the focus order where it takes no text, so that Shift+Tab
        // from the page's controls comes back to the canvas.
        keys.tabIndex = on ? 0 : -1;
        showTouchKeys();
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
})();
