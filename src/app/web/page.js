// The page's side of the game (run before the program starts): the command line from the
// address, the data folder kept in IndexedDB, saving as the page is hidden, the status line, and
// what tests and tools read (Module.obDump(), the run's end).
//
// Address arguments: ?autoplay=perfect&games=1 becomes --autoplay perfect --games 1; a bare
// key is a flag (?versus). Two are the page's own: ?script=TEXT runs TEXT as a script file, and
// ?dump-state writes the dump into <pre id="ob-dump"> when the run ends.
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = ['--assets', '/assets', '--data-dir', '/data'];
  var dumpFile = null;
  var scriptText = null;
  params.forEach(function (value, key) {
    if (key === 'dump-state') {
      dumpFile = '/tmp/dump.json';
      args.push('--dump-state', dumpFile);
    } else if (key === 'script') {
      scriptText = value;
      args.push('--script', '/tmp/page.script');
    } else if (/^[a-z][a-z0-9-]*$/.test(key) && key !== 'assets' && key !== 'data-dir') {
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
  });
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');

  var status = document.getElementById('status');
  Module.setStatus = function (text) {
    if (status) status.textContent = text;
  };
  Module.onRuntimeInitialized = function () {
    if (status) status.remove();
    status = null;
  };
  Module.printErr = function (text) {
    console.error(text);
  };

  // The data folder: loaded from IndexedDB before main runs, stored after every save.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('ob-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('orbit-breaker: cannot load the saved data: ' + err);
      removeRunDependency('ob-data');
    });
    if (scriptText !== null) FS.writeFile('/tmp/page.script', scriptText);
  });
  var syncing = false;
  var again = false;
  Module.obStores = 0;  // stores finished, for tests waiting on a save
  Module.obSyncData = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('orbit-breaker: cannot store the data: ' + err);
      if (again) {
        again = false;
        Module.obSyncData();
      } else {
        Module.obStores++;
      }
    });
  };
  Module.obStoring = function () {
    return syncing || again;
  };

  // Hidden or left: the program writes what it gathered and stores the folder.
  function hidden() {
    if (Module._ob_web_page_hidden) Module._ob_web_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);

  // The state dump as an object, at any time.
  Module.obDump = function () {
    return JSON.parse(UTF8ToString(Module._ob_web_dump()));
  };
  Module.obRunEnded = function (code) {
    if (dumpFile) {
      try {
        document.getElementById('ob-dump').textContent = FS.readFile(dumpFile, { encoding: 'utf8' });
      } catch (e) {
        console.error('orbit-breaker: no dump: ' + e);
      }
    }
    document.body.dataset.obExit = String(code);
  };

  // A phone's keyboard: the game's text field gets a focused page field over it. Text a phone
  // keyboard puts in (an input event with no keypress before it) goes to the game; a keypress is
  // already the game's through SDL's own listener. One space stays in the field so that a
  // deletion on an empty game field still arrives.
  var field = document.getElementById('ob-text');
  var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  var keyed = false;
  function resetField() {
    field.value = ' ';
    field.setSelectionRange(1, 1);
  }
  Module.obTextInput = function (on, x, y, w, h) {
    if (!field || !touch) return;
    if (on) {
      field.style.left = x + 'px';
      field.style.top = y + 'px';
      field.style.width = Math.max(1, w) + 'px';
      field.style.height = Math.max(1, h) + 'px';
      resetField();
      field.focus({ preventScroll: true });
    } else if (document.activeElement === field) {
      field.blur();
    }
  };
  if (field) {
    field.addEventListener('keypress', function () {
      keyed = true;
    });
    field.addEventListener('keydown', function (e) {
      if (e.key === 'Backspace' || e.key === 'Enter') keyed = true;
    });
    // A key's own input event comes before its keyup; a key SDL kept (no input event) ends here.
    field.addEventListener('keyup', function () {
      keyed = false;
    });
    field.addEventListener('input', function (e) {
      var was = keyed;
      keyed = false;
      var text = field.value;
      resetField();
      if (was || !Module._ob_web_text) return;
      if (e.inputType === 'deleteContentBackward' || text.length === 0) {
        Module.ccall('ob_web_text', null, ['string'], ['\b']);
      } else if (text.charAt(0) === ' ' && text.length > 1) {
        Module.ccall('ob_web_text', null, ['string'], [text.substring(1)]);
      }
    });
  }

  // Nothing scrolls: a focused text field would otherwise move the page and later taps land wrong.
  window.addEventListener('scroll', function () {
    window.scrollTo(0, 0);
  });
  document.addEventListener('touchmove', function (e) {
    e.preventDefault();
  }, { passive: false });
  document.addEventListener('gesturestart', function (e) {
    e.preventDefault();
  });
})();
