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
