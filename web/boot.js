// The page's start: fetches the game's script, program and data (with
// progress, and a plain word and a retry for a file that does not come),
// then runs the game with them; says plainly why it cannot run when it
// cannot (the page opened as a file, no WebAssembly) and stops the game with
// a message when an error reaches the page. The site's build fills in the
// names below, each carrying a hash of its file's contents, and the service
// worker (sw.js) keeps them for play without a network.
(function() {
  'use strict';

  var SCRIPT = { name: '@KV_GAME_JS@', bytes: @KV_GAME_JS_BYTES@, what: 'the game\'s start-up script' };
  var PROGRAM = { name: '@KV_GAME_WASM@', bytes: @KV_GAME_WASM_BYTES@, what: 'the game\'s program' };
  var DATA = { name: '@KV_GAME_DATA@', bytes: @KV_GAME_DATA_BYTES@, what: 'the game\'s pictures and palettes' };
  var FILES = [SCRIPT, PROGRAM, DATA];
  var failed = false;
  var started = false;

  function status(text) {
    if (Module.setStatus) Module.setStatus(text);
  }

  // A panel over the whole page: what happened and what to do, with the
  // buttons that do it. Only the first failure is shown; the details go to
  // the console, for whoever reports it.
  function fail(title, lines, buttons) {
    if (failed) return;
    failed = true;
    var panel = document.createElement('section');
    panel.id = 'failure';
    panel.className = 'failure';
    panel.setAttribute('role', 'alert');
    var heading = document.createElement('h2');
    heading.textContent = title;
    panel.appendChild(heading);
    lines.forEach(function(text) {
      var p = document.createElement('p');
      p.textContent = text;
      panel.appendChild(p);
    });
    var row = document.createElement('p');
    (buttons || []).forEach(function(button) {
      var element = document.createElement('button');
      element.type = 'button';
      element.textContent = button.label;
      element.addEventListener('click', button.action);
      row.appendChild(element);
    });
    panel.appendChild(row);
    document.body.appendChild(panel);
    status('');
    var first = row.querySelector('button');
    if (first) first.focus();
  }

  var reload = { label: 'Reload the page', action: function() { window.location.reload(); } };

  // The game stops in its next wait and draws no more; the panel covers its
  // last picture.
  function stop(detail) {
    if (failed) return;
    console.error('KVELTRIM stopped:', detail);
    fail(started ? 'KVELTRIM has stopped' : 'KVELTRIM could not start',
         [started ? 'The game met an error it cannot recover from and has stopped.'
                  : 'The game\'s program (' + PROGRAM.name + ') could not be started: the file may be ' +
                    'damaged, or this browser cannot run it.',
          'The high scores already kept in this browser are safe. Reloading the page starts the game afresh.'],
         [reload]);
    if (started) {
      try {
        Module._kv_stop();
      } catch (e) { /* the runtime has ended already */ }
    }
  }

  function megabytes(bytes) {
    return (bytes / 1e6).toFixed(1);
  }

  // Fetches every file not fetched yet, showing the bytes received; the
  // first that fails is named with the server's answer, and the retry
  // fetches again only what is missing.
  function fetchAll() {
    var total = FILES.reduce(function(sum, file) { return sum + file.bytes; }, 0);
    function progress() {
      if (failed) return;
      var received = FILES.reduce(function(sum, file) { return sum + (file.received || 0); }, 0);
      status('Loading\u2026 ' + megabytes(received) + ' of ' + megabytes(total) + ' MB');
    }
    progress();
    return Promise.all(FILES.map(function(file) {
      if (file.buffer) return null;
      file.received = 0;
      return fetch(file.name).then(function(response) {
        if (!response.ok) {
          throw { file: file, answer: 'the server answered ' + response.status +
                  (response.statusText ? ' ' + response.statusText : '') };
        }
        if (!response.body || !response.body.getReader) return response.arrayBuffer();
        var reader = response.body.getReader();
        var chunks = [];
        function read() {
          return reader.read().then(function(part) {
            if (part.done) return new Blob(chunks).arrayBuffer();
            chunks.push(part.value);
            file.received += part.value.length;
            progress();
            return read();
          });
        }
        return read();
      }, function() {
        throw { file: file, answer: 'the network did not answer' };
      }).then(function(buffer) {
        file.buffer = buffer;
        file.received = buffer.byteLength;
        progress();
      }, function(reason) {
        throw reason.file ? reason : { file: file, answer: 'it was cut short' };
      });
    }));
  }

  function load() {
    fetchAll().then(runGame, function(reason) {
      fail('A file of the game did not load',
           ['The file ' + reason.file.name + ' (' + reason.file.what + ') could not be loaded: ' +
            reason.answer + '.',
            'Check the connection (or that the server is still running) and try again.'],
           [{ label: 'Try again', action: function() {
             document.getElementById('failure').remove();
             failed = false;
             load();
           } }, reload]);
    });
  }

  // The runtime takes the fetched program and data from Module instead of
  // fetching them itself, and runs from the fetched script.
  function runGame() {
    Module.wasmBinary = PROGRAM.buffer;
    Module.getPreloadedPackage = function() { return DATA.buffer; };
    Module.locateFile = function(path) {
      return path.endsWith('.wasm') ? PROGRAM.name : path.endsWith('.data') ? DATA.name : path;
    };
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([SCRIPT.buffer], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }

  // What the runtime prints while it starts, and for an abort, is its own
  // (the panel tells the player); the game's messages go where the page
  // sends them.
  var pagePrintErr = Module.printErr;
  Module.printErr = function(text) {
    if (!started || failed || String(text).startsWith('Aborted(')) console.error(text);
    else if (pagePrintErr) pagePrintErr(text);
  };
  Module.onAbort = stop;
  var pageInitialized = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function() {
    started = true;
    if (pageInitialized) pageInitialized();
  };
  window.addEventListener('error', function(e) { stop(e.error || e.message); });
  window.addEventListener('unhandledrejection', function(e) { stop(e.reason); });

  if (window.location.protocol === 'file:') {
    fail('KVELTRIM needs a web server',
         ['This page was opened as a file, and a browser does not let a page load the game\'s program ' +
          'from files.',
          'Serve this folder with any static web server and open the address it gives: from the ' +
          'game\'s source, scripts/web.sh builds the page and serves it on http://127.0.0.1:8033/; ' +
          'in this folder, python3 -m http.server serves it on http://127.0.0.1:8000/.']);
  } else if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run KVELTRIM',
         ['The game runs in the page as WebAssembly, which this browser does not offer (or has turned off).',
          'A current Firefox, Chrome, Edge or Safari runs it.']);
  } else {
    load();
    // Browsers run service workers only for pages of a secure origin
    // (https, or this machine).
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn('KVELTRIM will not be kept for play without a network:', e);
      });
    }
  }
})();
