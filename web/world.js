// The world table in the page: its boards, "Watch" to replay an entry's demo
// here, and after a game played on a session, "Send to the world table".
// The server is the page's own origin (kveltrim-server --site serves both)
// or the one ?world=URL names; where the origin answers no world table's
// requests (any static server) the page plays as ever and says nothing.
// The game asks for a session as each run starts (webpage.js carries the
// calls below across) and is seeded by it; the server replays every game
// sent before it lists the score.
(function() {
  'use strict';

  var panel = document.getElementById('world');
  var options = (window.Module && Module.kvOptions) || { mhz: '33', level: '', code: '' };
  var asked = new URLSearchParams(location.search).get('world');
  var named = asked !== null && /^https?:\/\/[^\s\/]+[^\s]*$/.test(asked);
  var server = named ? asked.replace(/\/+$/, '')
             : /^https?:$/.test(location.protocol) ? location.origin : null;
  if (!panel || !server) return;

  var INITIALS_KEY = 'kveltrim.world.initials';
  var found = null;     // whether the server answers as a world table (null: not known yet)
  var probe = null;     // the first board's request, which tells
  var session = null;   // the run's: { state: 'asking' | 'ready' | 'failed' | 'given up', token, seed }
  var offered = null;   // the game over last on the session, until it is sent

  panel.innerHTML =
    '<style>#world { max-width: 40em; margin: 10px auto; padding: 0 10px; }' +
    '#world table { border-collapse: collapse; } #world td { padding: 1px 10px 1px 0; }' +
    '#world td.score { text-align: right; } #world form { margin: 6px 0; }</style>' +
    '<h2>World table</h2><p class="board-name"></p><p class="said" role="status"></p>' +
    '<form class="send" hidden><button type="submit"></button> ' +
    '<label class="initials">as <input name="initials" maxlength="3" size="3" autocomplete="off" ' +
    'pattern="[A-Za-z ]{3}" title="three letters"></label></form>' +
    '<table class="entries"></table><p class="none" hidden>No scores on this board yet.</p>';
  var said = panel.querySelector('.said');
  var sendForm = panel.querySelector('.send');
  var sendButton = sendForm.querySelector('button');
  var initialsLabel = sendForm.querySelector('.initials');
  var entries = panel.querySelector('.entries');

  function say(text) {
    said.textContent = text;
  }

  function board() {
    return { mhz: Number(options.mhz || 33), level: Number(options.level || 1), code: options.code || '' };
  }

  // The server's plain sentence for a refusal, or its status.
  function refusal(response) {
    return response.text().then(function(text) {
      var why = '';
      try {
        why = JSON.parse(text).error;
      } catch (e) { /* not the table's JSON */ }
      return (typeof why === 'string' && why ? why : 'no reason given') + ' (' + response.status + ')';
    });
  }

  function post(path, body) {
    return fetch(server + path, { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                  body: JSON.stringify(body) });
  }

  // Watch: the entry's demo, byte for byte as sent, played by the page's
  // demo player as the page loads anew.
  function watch(entry) {
    fetch(server + '/api/v1/demos/' + encodeURIComponent(entry.id)).then(function(response) {
      if (!response.ok) throw new Error('the server answered ' + response.status);
      return response.text();
    }).then(function(text) {
      sessionStorage.setItem('kveltrim.demo', text);
      sessionStorage.setItem('kveltrim.demo.name', 'the world table\'s ' + entry.initials + ', ' + entry.score);
      location.reload();
    }).catch(function(e) {
      say('That demo could not be fetched: ' + e.message + '.');
    });
  }

  function show(list) {
    entries.textContent = '';
    panel.querySelector('.none').hidden = list.length > 0;
    list.forEach(function(entry) {
      var row = entries.insertRow();
      [String(entry.rank), entry.initials, String(entry.score)].forEach(function(text, i) {
        var cell = row.insertCell();
        cell.textContent = text;
        if (i === 2) cell.className = 'score';
      });
      var button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Watch';
      button.addEventListener('click', function(e) {
        e.currentTarget.blur();
        watch(entry);
      });
      row.insertCell().appendChild(button);
    });
  }

  // The board of the page's speed, level and code; the first answer tells
  // whether the server is a world table at all.
  function loadBoard() {
    var b = board();
    var request = fetch(server + '/api/v1/scores?mhz=' + b.mhz + '&level=' + b.level +
                        '&code=' + encodeURIComponent(b.code)).then(function(response) {
      return response.ok ? response.json() : null;
    }).catch(function() { return null; }).then(function(got) {
      var isTable = !!got && Array.isArray(got.entries);
      if (found === null) found = isTable;
      if (isTable) {
        panel.hidden = false;
        panel.querySelector('.board-name').textContent =
          b.mhz + ' MHz, level ' + b.level + (b.code ? ', code ' + b.code : '') + ':';
        show(got.entries);
      } else if (named) {
        panel.hidden = false;
        say('The world table at ' + server + ' does not answer: games here are not sent.');
      }
      return isTable;
    });
    probe = probe || request;
    return request;
  }

  sendForm.addEventListener('submit', function(e) {
    e.preventDefault();
    sendButton.blur();
    if (!offered) return;
    var initials = offered.initials || sendForm.initials.value.toUpperCase();
    if (!/^[A-Z ]{3}$/.test(initials)) {
      say('Give three letters to send the game with.');
      return;
    }
    if (!offered.initials) {
      try {
        localStorage.setItem(INITIALS_KEY, initials);
      } catch (error) { /* asked again next time */ }
    }
    var game = offered;
    sendButton.disabled = true;
    say('Sending ' + game.score + ' points; the world table replays the game first...');
    post('/api/v1/scores', { session: game.token, initials: initials, demo: game.demo }).then(function(response) {
      if (response.status === 201) {
        return response.json().then(function(got) {
          if (offered === game) offered = null;
          sendForm.hidden = !offered;
          say('Listed at rank ' + got.rank + ' with ' + got.score + ' points.');
          loadBoard();
        });
      }
      return refusal(response).then(function(why) {
        // Refused for good: sending it again would be refused again.
        if (offered === game) offered = null;
        sendForm.hidden = !offered;
        say('The world table refused the game: ' + why);
      });
    }).catch(function(error) {
      say('The world table could not be reached (' + error.message + '); the game can be sent again.');
    }).then(function() {
      sendButton.disabled = false;
    });
  });

  window.KvWorld = {
    // A run starts on this board: true when it asks the table for a session.
    open: function(mhz, level, code) {
      if (found === false) return false;
      var run = session = { state: 'asking' };
      (probe || loadBoard()).then(function(isTable) {
        if (!isTable) throw null;
        return post('/api/v1/sessions', { mhz: mhz, level: level, code: code });
      }).then(function(response) {
        if (response.status !== 201) return refusal(response).then(function(why) { throw new Error(why); });
        return response.text().then(function(text) {
          // The seed as its digits: a JavaScript number holds only 53 bits.
          var seed = /"seed"\s*:\s*([0-9]{1,20})\s*[,}]/.exec(text);
          var token = JSON.parse(text).session;
          if (!seed || typeof token !== 'string') throw new Error('its answer is not a session');
          if (run.state === 'given up') return;
          run.state = 'ready';
          run.token = token;
          run.seed = seed[1];
        });
      }).catch(function(error) {
        if (run.state !== 'asking') return;
        run.state = 'failed';
        if (error) say('The world table gave no session (' + error.message + '): this run is not on it.');
      });
      return true;
    },
    // The session's seed once it came (its digits), null while on its way,
    // false when none will come.
    seed: function() {
      if (!session) return false;
      return session.state === 'ready' ? session.seed : session.state === 'asking' ? null : false;
    },
    giveUp: function() {
      session.state = 'given up';
      say('The world table did not answer in time: this run is not on it.');
    },
    // A game of the run is over: offered to the table until the next one.
    gameOver: function(demo, score, initials) {
      offered = { token: session.token, demo: demo, score: score, initials: initials };
      sendButton.textContent = 'Send ' + score + ' to the world table';
      initialsLabel.hidden = !!initials;
      if (!initials) {
        try {
          sendForm.initials.value = localStorage.getItem(INITIALS_KEY) || '';
        } catch (e) { /* none kept */ }
      }
      sendForm.hidden = false;
      say('');
    },
  };

  loadBoard();
})();
