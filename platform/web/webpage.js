// The web host's side in the page: the picture onto the canvas, the page's
// key events into set-1 make codes and characters, the high-score table in
// local storage. The page (web/index.html) gives the canvas as
// Module.canvas and shows what Module.kvNotice and Module.kvStorage say.

mergeInto(LibraryManager.library, {
  $KvPage: {
    // KeyboardEvent.code to the set-1 make code; the extended keys give the
    // code that follows their E0 prefix, which is what the port shows last.
    makeCodes: {
      Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05,
      Digit5: 0x06, Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A,
      Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F,
      KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15,
      KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A,
      BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E,
      KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24,
      KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29,
      ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E,
      KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33,
      Period: 0x34, Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37,
      AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, F1: 0x3B, F2: 0x3C,
      F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43,
      F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
      Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B,
      Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F,
      Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
      IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
      NumpadEnter: 0x1C, ControlRight: 0x1D, NumpadDivide: 0x35,
      AltRight: 0x38, Home: 0x47, ArrowUp: 0x48, PageUp: 0x49,
      // The arrows steer, as in the window: they give comma and full stop.
      ArrowLeft: 0x33, ArrowRight: 0x34, End: 0x4F, ArrowDown: 0x50,
      PageDown: 0x51, Insert: 0x52, Delete: 0x53,
    },
    // Characters of the keys that type one though their KeyboardEvent.key
    // is a name; an arrow types what the key it steers as types.
    controlChars: { Escape: 27, Backspace: 8, Enter: 13, Tab: 9, ArrowLeft: 44, ArrowRight: 46 },
    storageKey: 'kveltrim.HI.TBL',
    context: null,
    image: null,

    // The character a key puts in the key queue: what the keyboard layout
    // types on the main block, nothing for the keypad and the other keys.
    charOf: function(e, make) {
      if (make >= 0x3A || e.code.startsWith('Numpad')) return 0;
      if (e.key.length === 1) {
        var c = e.key.charCodeAt(0);
        return c >= 32 && c < 127 ? c : 0;
      }
      return KvPage.controlChars[e.key] || 0;
    },

    onKey: function(e, down) {
      // A demo playing: Esc stops it, and the page plays live.
      if (KvPage.replaying && e.code === 'Escape') {
        e.preventDefault();
        if (down) KvPage.stopReplay();
        return;
      }
      var make = KvPage.makeCodes[e.code];
      // Tab moves through the page's buttons and settings; keys typed into
      // the settings, or given to a button that has the focus, stay there.
      if (make === undefined || e.code === 'Tab' ||
          (e.target.closest && e.target.closest('form, button, input, select'))) return;
      // The browser keeps its own shortcuts and function keys.
      var shortcut = e.ctrlKey || e.altKey || e.metaKey || (make >= 0x3B && make <= 0x44) ||
                     make === 0x57 || make === 0x58;
      if (!shortcut) e.preventDefault();
      if (make === 0x33 || make === 0x34) KvPage.steerKey(e.code, make, down, KvPage.charOf(e, make));
      else KvPage.key(make, down ? KvPage.charOf(e, make) : 0, down);
    },

    // The steering keys held, by way (comma and the left arrow steer left):
    // the ship steers while any key of a way is held, and letting go of the
    // newer of the two ways gives the way still held back to the game, as
    // the pad's steering does.
    steeringHeld: { 0x33: {}, 0x34: {} },
    steerKey: function(code, make, down, ch) {
      var held = KvPage.steeringHeld;
      var mine = held[make];
      var other = make === 0x33 ? 0x34 : 0x33;
      if (down) {
        // A key's own repeats go to the game as they come.
        mine[code] = true;
        KvPage.key(make, ch, 1);
        return;
      }
      delete mine[code];
      if (Object.keys(mine).length) return;
      KvPage.key(make, 0, 0);
      if (Object.keys(held[other]).length) KvPage.key(other, 0, 1);
    },
    // The page lost the focus: no key is held any more.
    forgetKeys: function() {
      KvPage.steeringHeld = { 0x33: {}, 0x34: {} };
    },

    // A key for the game, which wakes it if it sleeps on a still screen.
    key: function(make, ch, down) {
      _kv_key(make, ch, down);
      KvPage.wake();
    },
    wakeIdle: null,
    wake: function() {
      if (KvPage.wakeIdle) KvPage.wakeIdle();
    },

    replaying: false,
    stopReplay: function() {
      // The demo was taken from the session's storage as it began: loaded
      // anew, the page plays live.
      window.location.reload();
    },

    say: function(hook, text) {
      if (Module[hook]) Module[hook](text);
    },

    // Pads and the touch controls, as keys, as the window gives a pad: left
    // and right steer as comma and full stop, fire is Space, pause P, quit
    // Esc, erase Backspace; up and down open a letter picker for the
    // initials and change its letter, and fire then types that letter.
    controls: { left: false, right: false, stick: 0, steering: 0, picker: '', lastLetter: 'A',
                fireTookLetter: false, initials: false },
    actionKeys: { fire: [0x39, 32], pause: [0x19, 112], quit: [0x01, 27], erase: [0x0E, 8],
                  start: [0x1C, 13] },

    showPicker: function() {
      KvPage.say('kvPicker', KvPage.controls.picker);
    },

    steer: function() {
      var c = KvPage.controls;
      var wanted = c.left ? -1 : c.right ? 1 : c.stick;
      if (wanted === c.steering) return;
      if (wanted !== 0 && c.picker) {
        c.picker = ''; // steering is play, not the initials
        KvPage.showPicker();
      }
      // The new direction's key first, as a player rolling from one key to
      // the other gives it, then the old key's release.
      if (wanted !== 0) KvPage.key(wanted < 0 ? 0x33 : 0x34, wanted < 0 ? 44 : 46, 1);
      if (c.steering !== 0) KvPage.key(c.steering < 0 ? 0x33 : 0x34, 0, 0);
      c.steering = wanted;
    },

    pick: function(step) {
      var c = KvPage.controls;
      c.picker = !c.picker ? c.lastLetter
                           : String.fromCharCode(65 + (c.picker.charCodeAt(0) - 65 + step + 26) % 26);
      KvPage.showPicker();
    },

    action: function(name, down) {
      var c = KvPage.controls;
      if (name === 'left' || name === 'right') {
        c[name] = down;
        KvPage.steer();
      } else if (name === 'up' || name === 'down') {
        if (down) KvPage.pick(name === 'up' ? 1 : -1);
      } else if (name === 'fire' && down && c.initials && !c.picker) {
        // At the initials fire types a letter, never a blank: with none
        // picked it opens the picker at the last letter used.
        KvPage.pick(0);
        c.fireTookLetter = true;
      } else if (name === 'fire' && down && c.picker) {
        var make = KvPage.makeCodes['Key' + c.picker];
        KvPage.key(make, c.picker.toLowerCase().charCodeAt(0), 1);
        KvPage.key(make, 0, 0);
        c.lastLetter = c.picker;
        c.picker = '';
        c.fireTookLetter = true;
        KvPage.showPicker();
      } else if (name === 'fire' && !down && c.fireTookLetter) {
        c.fireTookLetter = false;
      } else if (KvPage.actionKeys[name]) {
        var key = KvPage.actionKeys[name];
        KvPage.key(key[0], down ? key[1] : 0, down ? 1 : 0);
      }
    },

    // The standard mapping's buttons: A, B, Back, Start, and the d-pad.
    padButtons: { 0: 'fire', 1: 'erase', 8: 'quit', 9: 'pause', 12: 'up', 13: 'down', 14: 'left', 15: 'right' },
    padsSeen: {},
    padTimer: null,

    // Pads are read while one is plugged in, about every refresh.
    readPads: function() {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      var any = false;
      var stick = null;
      for (var i = 0; i < pads.length; ++i) {
        var pad = pads[i];
        if (!pad || !pad.connected) continue;
        any = true;
        var seen = KvPage.padsSeen[pad.index] = KvPage.padsSeen[pad.index] || {};
        for (var b in KvPage.padButtons) {
          var pressed = !!(pad.buttons[b] && pad.buttons[b].pressed);
          if (pressed !== !!seen[b]) {
            seen[b] = pressed;
            KvPage.action(KvPage.padButtons[b], pressed);
          }
        }
        // The stick steers past half way and stops again inside a quarter,
        // so a stick resting near the edge does not chatter.
        var x = pad.axes.length ? pad.axes[0] : 0;
        if (x <= -0.5) stick = -1;
        else if (x >= 0.5) stick = 1;
        else if (x > -0.25 && x < 0.25 && stick === null) stick = 0;
      }
      if (stick !== null && stick !== KvPage.controls.stick) {
        KvPage.controls.stick = stick;
        KvPage.steer();
      }
      if (!any) KvPage.padsGone();
    },

    padsGone: function() {
      clearInterval(KvPage.padTimer);
      KvPage.padTimer = null;
      KvPage.padsSeen = {};
      // A pad pulled out while steering lets go of its key.
      var c = KvPage.controls;
      c.left = c.right = false;
      c.stick = 0;
      KvPage.steer();
    },

    listenControls: function() {
      window.addEventListener('gamepadconnected', function() {
        if (KvPage.padTimer === null) KvPage.padTimer = setInterval(KvPage.readPads, 16);
      });
      window.addEventListener('gamepaddisconnected', KvPage.readPads);
      // The on-screen buttons: held while a finger is on them. A finger
      // slid from one steering button onto the other changes the way: those
      // two follow the finger (a touch is otherwise kept by the button it
      // went down on), the others keep it.
      document.querySelectorAll('[data-action]').forEach(function(button) {
        var name = button.dataset.action;
        var follows = name === 'left' || name === 'right';
        var held = false;
        function press(e, down) {
          e.preventDefault();
          if (held === down) return;
          held = down;
          if (down && e.pointerId !== undefined) {
            if (!follows) button.setPointerCapture(e.pointerId);
            else if (button.hasPointerCapture(e.pointerId)) button.releasePointerCapture(e.pointerId);
          }
          KvPage.action(name, down);
        }
        button.addEventListener('pointerdown', function(e) { press(e, true); });
        button.addEventListener('pointerup', function(e) { press(e, false); });
        button.addEventListener('pointercancel', function(e) { press(e, false); });
        if (follows) {
          button.addEventListener('pointerenter', function(e) {
            if (e.pointerType !== 'mouse' || e.buttons) press(e, true);
          });
          button.addEventListener('pointerleave', function(e) { press(e, false); });
        }
        button.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      });
      // A tap on the picture is Enter: any key starts a game at the title,
      // and Enter does nothing in play.
      Module.canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse') return;
        e.preventDefault();
        KvPage.action('start', true);
        KvPage.action('start', false);
      });
    },
  },

  kv_page_listen__deps: ['$KvPage'],
  kv_page_listen: function() {
    window.addEventListener('keydown', function(e) { KvPage.onKey(e, 1); }, true);
    window.addEventListener('keyup', function(e) { KvPage.onKey(e, 0); }, true);
    KvPage.listenControls();
    // Closed for good (not kept to come back to): an open initials entry is
    // kept.
    window.addEventListener('pagehide', function(e) {
      if (!e.persisted) _kv_page_closing();
    });
    // A table another tab of this site stored.
    window.addEventListener('storage', function(e) {
      if (e.key === KvPage.storageKey && e.newValue !== null) {
        _kv_table_stored();
        KvPage.wake();
      }
    });
    // Keys held when the page loses the focus never send their release; a
    // page left in play pauses (the game's own pause), unless ?nopause.
    // Back before the game saw it, nothing happens.
    var pauses = !new URLSearchParams(window.location.search).has('nopause');
    function away(left) {
      if (left) {
        KvPage.forgetKeys();
        _kv_release_all();
      }
      if (pauses) _kv_page_away(left);
      KvPage.wake();
    }
    window.addEventListener('blur', function() { away(1); });
    window.addEventListener('focus', function() { away(0); });
    document.addEventListener('visibilitychange', function() { away(document.hidden ? 1 : 0); });
  },

  // The host's sleep on a still screen: a timer, or the page's next event
  // for the game, whichever comes first.
  kv_page_idle__deps: ['$KvPage'],
  kv_page_idle: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var timer;
      function wake() {
        KvPage.wakeIdle = null;
        clearTimeout(timer);
        wakeUp();
      }
      timer = setTimeout(wake, ms);
      KvPage.wakeIdle = wake;
    });
  },

  // Each animation frame asked for shows the game's newest picture, whatever
  // the game is doing by then; a still screen asks for none. The counts are
  // the browser benchmark's.
  kv_page_want_picture__deps: ['$KvPage'],
  kv_page_want_picture: function() {
    window.requestAnimationFrame(function(now) {
      if (!_kv_show()) return;
      // The time since the last picture in refreshes of 60 Hz: 1, 2, or 3
      // for anything longer.
      var gaps = Module.kvPictureGaps = Module.kvPictureGaps || [0, 0, 0, 0];
      if (KvPage.lastPictureAt !== undefined)
        ++gaps[Math.min(3, Math.max(1, Math.round((now - KvPage.lastPictureAt) * 60 / 1000)))];
      KvPage.lastPictureAt = now;
      Module.kvPictures = (Module.kvPictures || 0) + 1;
    });
  },

  kv_page_present__deps: ['$KvPage'],
  kv_page_present: function(rgba, lit) {
    if (!KvPage.context) {
      KvPage.context = Module.canvas.getContext('2d', { alpha: false });
      KvPage.image = KvPage.context.createImageData(320, 200);
    }
    KvPage.image.data.set(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
    KvPage.context.putImageData(KvPage.image, 0, 0);
    if (lit && Module.kvFirstPictureMs === undefined)
      Module.kvFirstPictureMs = performance.now();
  },

  kv_page_graphics__deps: ['$KvPage'],
  kv_page_graphics: function(on) {
    if (!on && KvPage.context) {
      KvPage.context.fillStyle = '#000';
      KvPage.context.fillRect(0, 0, 320, 200);
    }
  },

  kv_page_load_table__deps: ['$KvPage'],
  kv_page_load_table: function(bytes, max) {
    var text;
    try {
      text = window.localStorage.getItem(KvPage.storageKey);
    } catch (e) {
      KvPage.say('kvStorage', 'This browser refuses local storage (' + e.name +
                 '): high scores last only while the page is open.');
      return 0;
    }
    if (text === null) return 0;
    var binary;
    try {
      binary = atob(text);
    } catch (e) {
      KvPage.say('kvStorage', 'The high-score table kept in this browser could not be read; ' +
                 'the default table is used.');
      return 0;
    }
    var n = Math.min(binary.length, max);
    for (var i = 0; i < n; ++i) HEAPU8[bytes + i] = binary.charCodeAt(i);
    return n;
  },

  kv_page_store_table__deps: ['$KvPage'],
  kv_page_store_table: function(bytes, count) {
    var binary = '';
    for (var i = 0; i < count; ++i) binary += String.fromCharCode(HEAPU8[bytes + i]);
    try {
      window.localStorage.setItem(KvPage.storageKey, btoa(binary));
    } catch (e) {
      KvPage.say('kvStorage', 'The high-score table could not be kept in this browser (' +
                 e.name + '): it stays in the game while the page is open.');
      return 0;
    }
    KvPage.say('kvStorage', '');
    return 1;
  },

  kv_page_initials__deps: ['$KvPage'],
  kv_page_initials: function(open) {
    var c = KvPage.controls;
    c.initials = !!open;
    if (!open && c.picker) {
      c.picker = '';
      KvPage.showPicker();
    }
    if (Module.kvInitials) Module.kvInitials(c.initials);
  },

  kv_page_title: function(shown) {
    if (Module.kvTitle) Module.kvTitle(!!shown);
  },

  kv_page_notice__deps: ['$KvPage'],
  kv_page_notice: function(text) {
    var said = UTF8ToString(text);
    // A replay ends with what the game says of it.
    if (said && KvPage.replaying) {
      KvPage.replaying = false;
      KvPage.say('kvReplaying', '');
    }
    KvPage.say('kvNotice', said);
  },

  // The page's options (Module.kvOptions, from the address or the settings
  // panel), already checked there.
  kv_page_args: function(text, max) {
    // A code comes third, after a level; a level of 0 leaves the game's own.
    var o = Module.kvOptions || { mhz: '33' };
    var args = [o.mhz || '33'];
    if (o.level || o.code) args.push(o.level || '0');
    if (o.code) args.push(o.code);
    stringToUTF8(args.join(' '), text, max);
  },

  // A demo chosen to be played: the page keeps it for the load that plays it.
  kv_page_take_demo: function() {
    var text;
    try {
      text = window.sessionStorage.getItem('kveltrim.demo');
      window.sessionStorage.removeItem('kveltrim.demo');
    } catch (e) {
      return 0;
    }
    if (text === null) return 0;
    KvPage.replaying = true;
    var name = window.sessionStorage.getItem('kveltrim.demo.name') || 'the demo';
    KvPage.say('kvReplaying', name);
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  },
  kv_page_take_demo__deps: ['malloc', '$KvPage'],

  kv_page_demo_name: function(text, max) {
    var name = '';
    try {
      name = window.sessionStorage.getItem('kveltrim.demo.name') || 'the demo';
    } catch (e) { /* none kept */ }
    stringToUTF8(name, text, max);
  },

  kv_page_replay_over__deps: ['$KvPage'],
  kv_page_replay_over: function(text) {
    KvPage.replaying = false;
    KvPage.say('kvReplaying', '');
    var name = '';
    try {
      name = window.sessionStorage.getItem('kveltrim.demo.name') || 'the demo';
    } catch (e) { /* none kept */ }
    KvPage.say('kvNotice', name + ': ' + UTF8ToString(text) + '. Press a key to play.');
    function again(e) {
      if (e.type === 'keydown' || e.pointerType !== 'mouse') window.location.reload();
    }
    window.addEventListener('keydown', again);
    window.addEventListener('pointerdown', again);
  },

  kv_page_demo_recorded: function(frames, wholeRun) {
    if (Module.kvDemoRecorded) Module.kvDemoRecorded(frames, !!wholeRun);
  },

  kv_page_seed: function() {
    var seed = new URLSearchParams(window.location.search).get('seed');
    return seed !== null && /^[0-9]{1,15}$/.test(seed) ? Number(seed) : -1;
  },

  // The world table's page code is web/world.js (window.KvWorld); these
  // only carry the game's side across.
  kv_page_world_open: function(mhz, level, code) {
    return window.KvWorld && window.KvWorld.open(mhz, level, UTF8ToString(code)) ? 1 : 0;
  },

  kv_page_world_seed: function(text, max) {
    var seed = window.KvWorld.seed();
    if (typeof seed === 'string') stringToUTF8(seed, text, max);
    return seed === null ? -1 : seed === false ? 0 : 1;
  },

  kv_page_world_give_up: function() {
    window.KvWorld.giveUp();
  },

  kv_page_world_game: function(demo, score, initials) {
    window.KvWorld.gameOver(UTF8ToString(demo), score, UTF8ToString(initials));
  },
});
