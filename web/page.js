// The page: a position to its references and the dialogue's table, a
// reference back to its position, a file through kestrin-conv in a worker.
// Every reading and every conversion is the WebAssembly core's; this file
// only moves texts between the fields and the core.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  // The page's accented French for a reason kestrin-conv words in ASCII;
  // set once the core is loaded.
  let frenchReason = (text) => text;

  function showError(field, message, text) {
    text = text && frenchReason(text);
    message.hidden = !text;
    message.textContent = text || '';
    field.setAttribute('aria-invalid', text ? 'true' : 'false');
  }

  // A double as a text kestrin-conv reads back to the same double: the
  // shortest that does, and the sign of a zero kept (-0 is south or west).
  const exact = (x) => (Object.is(x, -0) ? '-0' : String(x));

  // The four cells a walker reads on a map, by MGRS digits per coordinate.
  const levels = [
    { digits: 2, metres: 1000, name: '1 km' },
    { digits: 3, metres: 100, name: '100 m' },
    { digits: 4, metres: 10, name: '10 m' },
    { digits: 5, metres: 1, name: '1 m' },
  ];

  /// An unspaced MGRS reference spaced as a map writes it: "32T LR 342 776".
  function spacedMgrs(reference) {
    const parts = /^(\d*[A-Z])([A-Z]{2})?(\d*)$/.exec(reference);
    if (!parts) return reference;
    const half = parts[3].length / 2;
    return [parts[1], parts[2], parts[3].slice(0, half), parts[3].slice(half)].filter(Boolean).join(' ');
  }

  /// The UTM or UPS reference of the MGRS reference's cell: the easting
  /// and the northing cut down to the cell's corner, as MGRS cuts. The
  /// MGRS digits decide (a point on a cell's edge, the equator seen from
  /// the south, is in the cell MGRS puts it in); the rest of each
  /// coordinate is its 100 km.
  function cutGrid(point, mgrs, metres) {
    const digits = /(\d*)$/.exec(mgrs)[1];
    const half = digits.length / 2;
    const cut = (value, inSquare) => {
      const corner = Number(inSquare) * metres;
      const square = Math.round((value - corner) / 100000) * 100000;
      return String(square + corner).padStart(7, '0');
    };
    const zone = point.zone ? `${String(point.zone).padStart(2, '0')}${point.band}` : point.band;
    return `${zone} ${cut(point.easting, digits.slice(0, half))} ${cut(point.northing, digits.slice(half))}`;
  }

  const decimal = (value, digits) => value.toFixed(digits).replace('.', ',').replace('-', '−');

  function showFacts(point) {
    $('grid-zone').textContent = point.zone ? `: zone ${point.zone}${point.band}`
      : `: UPS, calotte ${point.north ? 'nord' : 'sud'}, bande ${point.band}`;
    $('scale-factor').textContent = decimal(point.scale, 6);
    $('distortion-standard').textContent = `${decimal(point.distortion, 1)} mm par km`;
    const side = point.convergence > 0 ? 'à l\'est' : 'à l\'ouest';
    const shown = decimal(point.convergence, 2);
    $('convergence').textContent = /^−?0,00$/.test(shown) ? '0,00° : le nord du quadrillage est le nord géographique'
      : `${shown}° : le nord du quadrillage est ${side} du nord géographique`;
  }

  /// The standard references of `point`, from the 1 km cell down to the
  /// finest of `finest` digits.
  function showStandard(core, position, finest = 5) {
    const shown = levels.filter((level) => level.digits <= finest);
    const precisions = shown.length ? shown.map((level) => level.digits) : [finest];
    const point = core.standard(position.latitude, position.longitude, precisions);
    const body = $('standard').tBodies[0];
    body.replaceChildren();
    if (point.error) return point;
    // A fix too coarse for the kilometre: its one cell, the grid zone alone
    // beyond 100 km.
    const coarse = finest >= 0 ? 10 ** (5 - finest) : 0;
    const rows = shown.length ? shown : [{ digits: finest, metres: coarse, name: coarse ? metresText(coarse) : 'zone' }];
    for (const level of rows) {
      const row = body.insertRow();
      const head = document.createElement('th');
      head.scope = 'row';
      head.textContent = level.name;
      row.appendChild(head);
      for (const [kind, text] of [['mgrs', spacedMgrs(point.mgrs[level.digits])], ['utm', level.metres ? cutGrid(point, point.mgrs[level.digits], level.metres) : '']]) {
        const cell = row.insertCell();
        cell.dataset.label = kind === 'mgrs' ? 'MGRS' : 'UTM';
        const output = document.createElement('output');
        output.id = `${kind}-${level.digits}`;
        output.textContent = text;
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'copy';
        button.dataset.copy = output.id;
        button.textContent = 'Copier';
        button.setAttribute('aria-label', `Copier la référence ${kind === 'mgrs' ? 'MGRS' : 'UTM / UPS'} à ${level.name}`);
        cell.append(output, ' ', button);
      }
    }
    showFacts(point);
    return point;
  }

  function showDialogue(core, point) {
    const table = core.dialogueTable(point.latitude, point.longitude);
    const message = $('dialogue-message');
    message.hidden = !table.message;
    const polar = /Trop au (Nord|Sud)/.test(table.message ?? '');
    message.textContent = !table.message ? ''
      : polar ? `Le programme en dialogue ne donne pas de tableau au-delà de 84° N et de 80° S (il répond ` +
        `« ${table.message.trim()} ») : les références de ce point sont celles de l'UPS, plus haut.`
        : `Le programme en dialogue ne donne pas de tableau pour ce point :${table.message}`;
    $('dialogue').hidden = Boolean(table.message);
    if (table.message) return;
    $('zone-band').textContent = table.utm[3].trim().split(' ')[0];
    $('distortion').textContent = table.distortion.trim();
    document.querySelectorAll('#dialogue-table td[data-utm]').forEach((cell) => {
      cell.textContent = table.utm[Number(cell.dataset.utm)];
    });
    document.querySelectorAll('#dialogue-table td[data-mgrs]').forEach((cell) => {
      cell.textContent = table.mgrs[Number(cell.dataset.mgrs)];
    });
  }

  function showPosition(core, point, finest = 5) {
    // A copy's notice speaks of the position before this one.
    $('position-result').querySelector('.copy-status').textContent = '';
    const standard = showStandard(core, point, finest);
    // kestrin-conv's own line for the position as it was read: UTM or UPS,
    // then MGRS at 1 m, for the sketch.
    const written = core.convertLine(`${exact(point.latitude)} ${exact(point.longitude)}`, []);
    const error = standard.error ? (written.error || standard.error) : '';
    showError($('position'), $('position-error'), error);
    $('position-result').hidden = Boolean(error);
    if (error) return false;
    const cut = written.text.lastIndexOf(' ');
    showDialogue(core, point);
    $('sketch-caption').textContent = kestrinSketch.draw($('sketch'), point, written.text.slice(0, cut),
      written.text.slice(cut + 1));
    return true;
  }

  function updatePosition(core) {
    const field = $('position');
    const line = field.value;
    $('fix-note').hidden = true;
    if (!line.trim()) {
      showError(field, $('position-error'), '');
      $('position-result').hidden = true;
      return;
    }
    const point = core.parse(line);
    if (point.error) {
      showError(field, $('position-error'), point.error);
      $('position-result').hidden = true;
      return;
    }
    showPosition(core, point);
  }

  /// The step kestrin-conv's --pas=entree takes for a resolution of
  /// `metres`: the exponent k of the power of ten nearest on a log scale,
  /// halves up (10^(k - 1/2) <= metres < 10^(k + 1/2)).
  function nearestStep(metres) {
    const rootTen = 3.1622776601683795;
    let k = -30;
    while (k < 30 && metres >= (k >= 0 ? rootTen * 10 ** k : rootTen / 10 ** -k)) k += 1;
    return k;
  }

  const metresText = (metres) => (metres >= 1000 ? `${metres / 1000} km` : `${metres} m`);

  const locateMessages = {
    1: 'La page n\'a pas le droit de connaître votre position : vous l\'avez refusé, ou le navigateur le ' +
      'refuse. Autorisez la localisation pour cette page dans les réglages du navigateur, puis réessayez.',
    2: 'L\'appareil ne trouve pas sa position (pas de signal GPS, localisation éteinte ?). Réessayez à ' +
      'découvert, ou tapez la position.',
    3: 'L\'appareil n\'a pas donné de position à temps. Réessayez, de préférence à découvert.',
  };

  let watch = null;

  /// A fix of the device: its references cut to the digits its accuracy
  /// supports, as kestrin-conv's --pas=entree cuts a line's to its own
  /// digits' resolution.
  function showFix(core, fix) {
    const { latitude, longitude, accuracy } = fix.coords;
    const known = Number.isFinite(accuracy) && accuracy > 0;
    const k = known ? nearestStep(accuracy) : 0;
    const digits = Math.min(5, Math.max(-1, 5 - Math.max(k, 0)));
    const field = $('position');
    field.value = `${latitude.toFixed(6)} ${longitude.toFixed(6)}`;
    if (!showPosition(core, { latitude, longitude }, digits)) return;
    const note = $('fix-note');
    note.hidden = false;
    const time = new Date(fix.timestamp || Date.now()).toLocaleTimeString('fr-FR');
    if (!known) {
      note.textContent = `Position de l'appareil à ${time}, sans précision annoncée : les chiffres au mètre ` +
        'ne sont peut-être pas tous sûrs.';
    } else {
      const cell = digits >= 0 ? metresText(10 ** (5 - digits)) : 'la zone';
      const finer = digits < 5 ? ` ; les chiffres plus fins ne sont pas donnés, la précision ne les permet pas` : '';
      note.textContent = `Position de l'appareil à ${time}, précision annoncée ± ${Math.round(accuracy)} m : ` +
        `références à ${cell}${finer}.`;
    }
    $('locate-status').textContent = watch === null ? '' : 'Suivi en cours : les références suivent vos déplacements.';
  }

  function locateFailed(error) {
    $('locate-status').textContent = locateMessages[error.code] ?? `La position n'a pas pu être obtenue.`;
  }

  function wireLocate(core) {
    const options = { enableHighAccuracy: true, timeout: 30000, maximumAge: 0 };
    const available = () => {
      if ('geolocation' in navigator) return true;
      $('locate-status').textContent = 'Ce navigateur ne donne pas la position de l\'appareil : tapez-la.';
      return false;
    };
    $('locate').addEventListener('click', () => {
      if (!available()) return;
      $('locate-status').textContent = 'Recherche de la position…';
      navigator.geolocation.getCurrentPosition((fix) => showFix(core, fix), locateFailed, options);
    });
    $('follow').addEventListener('change', () => {
      if (watch !== null) navigator.geolocation.clearWatch(watch);
      watch = null;
      if (!$('follow').checked) {
        $('locate-status').textContent = 'Suivi arrêté.';
        return;
      }
      if (!available()) {
        $('follow').checked = false;
        return;
      }
      $('locate-status').textContent = 'Recherche de la position…';
      watch = navigator.geolocation.watchPosition((fix) => showFix(core, fix), (error) => {
        locateFailed(error);
        // A refusal does not end by waiting; the others may.
        if (error.code === 1) {
          navigator.geolocation.clearWatch(watch);
          watch = null;
          $('follow').checked = false;
        }
      }, options);
    });
  }

  function updateReference(core) {
    $('reference-result').closest('section').querySelector('.copy-status').textContent = '';
    const field = $('reference');
    const line = field.value;
    const result = $('reference-result');
    if (!line.trim()) {
      showError(field, $('reference-error'), '');
      result.hidden = true;
      return;
    }
    // kestrin-conv reads positions too, and writes their references: a
    // position here is not what was asked for.
    const decimal = core.convertLine(line, []);
    const position = !decimal.error && decimal.text.split(' ').length > 2;
    const dms = decimal.error || position ? {} : core.convertLine(line, ['-d']);
    const error = position ? 'c\'est une position ; une référence MGRS, UTM ou UPS est attendue ici'
      : decimal.error || dms.error;
    showError(field, $('reference-error'), error);
    result.hidden = Boolean(error);
    if (error) return;
    $('decimal').textContent = decimal.text;
    // Written as the help shows them: the degree sign, and O for the west.
    $('dms').textContent = dms.text.replace(/(\d)d/g, '$1°').replace(/W$/, 'O').replace(/W /, 'O ');
  }

  async function copy(button) {
    const text = $(button.dataset.copy).textContent;
    if (!text) return;
    let done = false;
    try {
      await navigator.clipboard.writeText(text);
      done = true;
    } catch {
      // No clipboard API (an insecure context, or permission refused): the
      // old way, through a selection.
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      done = document.execCommand('copy');
      area.remove();
    }
    button.closest('section').querySelector('.copy-status').textContent =
      done ? `Copié : ${text}` : 'La copie a échoué ; sélectionnez le texte à la main.';
  }

  function fileOptions() {
    const options = [];
    const form = document.querySelector('input[name="form"]:checked').value;
    if (form) options.push(form);
    if ($('scale').checked) options.push('-k');
    return options;
  }

  let worker = null;
  let download = null;
  let chosen = null;

  /// The largest file the page converts: its output, a few times its
  /// size, is kept by the browser until it is downloaded.
  const largestFile = 2 * 1000 * 1000 * 1000;

  const count = (n, word) => `${n.toLocaleString('fr-FR')} ${word}${n > 1 ? 's' : ''}`;

  // Each conversion's number: one begun and then stopped, or replaced by
  // another, while it waited does not go on.
  let conversions = 0;

  function stopConversion(text) {
    conversions += 1;
    if (worker) worker.terminate();
    worker = null;
    $('file-work').hidden = true;
    if (text !== undefined) $('file-status').textContent = text;
  }

  function showErrors(first, total) {
    const list = $('file-errors');
    list.replaceChildren();
    $('file-errors-box').hidden = total === 0;
    if (!total) return;
    for (const message of first) {
      // "kestrin-conv: -:12: reason": the line's number and its reason.
      const parts = /^[^:]*: -:(\d+): (.*)$/.exec(message);
      const item = document.createElement('li');
      item.textContent = parts ? `ligne ${Number(parts[1]).toLocaleString('fr-FR')} : ${frenchReason(parts[2])}` : message;
      list.appendChild(item);
    }
    $('file-errors-title').textContent = total > first.length
      ? `Les ${first.length} premières lignes en erreur (sur ${total.toLocaleString('fr-FR')})`
      : `${total > 1 ? 'Les lignes' : 'La ligne'} en erreur`;
  }

  const unreadable = 'Le fichier n\'a pas pu être lu (modifié, déplacé ou supprimé depuis qu\'il a été choisi ?) : ' +
    'choisissez-le à nouveau.';

  function convertFile(core, file) {
    // The number convertChosen takes: a conversion that has given way to
    // another (its file rewritten since, say) does not stop the other.
    const own = conversions + 1;
    return convertChosen(core, file).catch((error) => {
      if (own !== conversions) return;
      stopConversion(error?.name === 'NotReadableError' ? unreadable
        : `La conversion n'a pas pu commencer : ${error?.message ?? error}`);
    });
  }

  // The converted file in the origin's private storage, where the worker
  // writes it when there is one: one at a time, dropped before the next.
  const storedName = 'conversion-kestrin';

  async function storage() {
    try {
      return await navigator.storage.getDirectory();
    } catch {
      return null;
    }
  }

  async function clearStored() {
    const root = await storage();
    if (root) await root.removeEntry(storedName).catch(() => {});
  }

  async function storedOutput() {
    const root = await storage();
    return (await root.getFileHandle(storedName)).getFile();
  }

  async function convertChosen(core, file) {
    if (!file) return;
    chosen = file;
    $('gps').hidden = true;
    showErrors([], 0);
    if (download) URL.revokeObjectURL(download);
    download = null;
    $('download').hidden = true;
    $('file-name').textContent = file.name;
    stopConversion();
    // This conversion's number, taken before any wait: a file chosen, or an
    // option changed, while it waits makes it give way.
    const current = conversions;
    const head = await file.slice(0, 512).text();
    if (current !== conversions) return;
    if (kestrinGps.isGps(file.name, head)) {
      $('file-status').textContent = '';
      await showGps(core, file);
      return;
    }
    if (file.size > largestFile) {
      const gb = (bytes) => (bytes / 1e9).toLocaleString('fr-FR', { maximumFractionDigits: 1 });
      $('file-status').textContent = `Ce fichier fait ${gb(file.size)} Go : la page en convertit au plus ` +
        `${gb(largestFile)} Go, ce que le navigateur peut garder avant le téléchargement. Découpez-le en morceaux.`;
      return;
    }
    $('file-work').hidden = false;
    $('progress').value = 0;
    $('file-status').textContent = `Conversion de ${file.name}…`;
    const started = performance.now();
    const parts = [];
    await clearStored();
    if (current !== conversions) return;
    const own = kestrinWorker.start();
    worker = own;
    worker.onmessage = async (event) => {
      // A message of a worker stopped or replaced since is left alone.
      if (worker !== own) return;
      const message = event.data;
      if (message.progress !== undefined) {
        $('progress').value = message.progress;
        return;
      }
      if (message.part) {
        // Each part goes to the browser's own storage at once.
        parts.push(new Blob([message.part]));
        return;
      }
      stopConversion();
      const done = conversions;
      if (message.failure) {
        $('file-status').textContent = message.unreadable ? unreadable : `La conversion a échoué : ${message.failure}`;
        return;
      }
      const output = message.stored ? await storedOutput() : new Blob(parts, { type: 'text/plain' });
      // A file chosen while the output was opened has its own conversion.
      if (done !== conversions) return;
      download = URL.createObjectURL(output);
      const link = $('download');
      const name = file.name.replace(/(\.[^.]*)?$/, (ext) => `-kestrin${ext || '.txt'}`);
      link.href = download;
      link.download = name;
      link.hidden = false;
      const seconds = ((performance.now() - started) / 1000).toFixed(1).replace('.', ',');
      const errors = message.errors ? `, ${count(message.errors, 'ligne')} en erreur (ERREUR : …)` : ', toutes converties';
      $('file-status').textContent = `${count(message.lines, 'ligne')} en ${seconds} s${errors}. Fichier prêt : ${name}.`;
      showErrors(message.firstErrors, message.errors);
    };
    worker.onerror = (event) => {
      stopConversion(`La conversion a échoué : ${event.message}`);
    };
    worker.postMessage({ file, args: fileOptions(), output: storedName });
  }

  let gpsLinks = [];

  /// A GPS file's points, their references (kestrin-conv's for the line
  /// "lat lon" of each), a table of the first of them and the downloads.
  async function showGps(core, file) {
    const status = $('gps-status');
    $('gps').hidden = false;
    for (const url of gpsLinks) URL.revokeObjectURL(url);
    gpsLinks = [];
    $('gps-table').tBodies[0].replaceChildren();
    $('download').hidden = true;
    $('file-name').textContent = file.name;
    const mb = (bytes) => (bytes / 1e6).toLocaleString('fr-FR', { maximumFractionDigits: 1 });
    if (file.size > kestrinGps.largest) {
      status.textContent = `Ce fichier GPS est trop gros pour la page : ${mb(file.size)} Mo, au plus ` +
        `${mb(kestrinGps.largest)} Mo. Découpez-le, ou gardez-en les points seuls.`;
      return;
    }
    const read = kestrinGps.read(file.name, await file.text());
    if (read.error) {
      status.textContent = `Fichier non lu : ${read.error}`;
      return;
    }
    const { points, form } = read;
    const lines = points.map((p) => `${p.latitude} ${p.longitude}`.replace(/[\r\n]/g, ' '));
    const refs = core.convertLines(lines).map((r) => {
      if (r.error) return { utm: '', mgrs: '', spaced: '', error: frenchReason(r.error) };
      const cut = r.text.lastIndexOf(' ');
      const mgrs = r.text.slice(cut + 1);
      return { utm: r.text.slice(0, cut), mgrs, spaced: spacedMgrs(mgrs), error: '' };
    });
    const shown = Math.min(points.length, 1000);
    const body = $('gps-table').tBodies[0];
    for (let i = 0; i < shown; i += 1) {
      const p = points[i];
      const r = refs[i];
      const row = body.insertRow();
      for (const text of [p.name, p.latitude, p.longitude, p.elevation, p.time]) row.insertCell().textContent = text;
      if (r.error) {
        const cell = row.insertCell();
        cell.colSpan = 2;
        cell.className = 'error';
        cell.textContent = r.error;
      } else {
        row.insertCell().textContent = r.spaced;
        row.insertCell().textContent = r.utm;
      }
    }
    const errors = refs.filter((r) => r.error).length;
    status.textContent = `${form} : ${count(points.length, 'point')}` +
      (errors ? `, dont ${count(errors, 'point')} sans référence (voir le tableau)` : '') +
      (shown < points.length ? ` ; le tableau montre les ${shown} premiers, les téléchargements les ont tous.` : '.');
    const base = file.name.replace(/\.[^.]*$/, '');
    const offer = (id, parts, type, name) => {
      const url = URL.createObjectURL(new Blob(parts, { type }));
      gpsLinks.push(url);
      $(id).href = url;
      $(id).download = name;
    };
    offer('gps-csv', [kestrinGps.csv(points, refs)], 'text/csv', `${base}-kestrin.csv`);
    offer('gps-gpx', kestrinGps.gpxParts(points, refs), 'application/gpx+xml', `${base}-kestrin.gpx`);
    $('gps-title').textContent = `Les points de ${file.name}`;
  }

  function wireFile(core) {
    const input = $('file');
    input.addEventListener('change', () => {
      convertFile(core, input.files[0]);
      // The same file chosen again is a change too.
      input.value = '';
    });
    $('cancel').addEventListener('click', () => stopConversion('Conversion annulée : aucun fichier n\'est écrit.'));
    // Another option converts the file again.
    for (const option of document.querySelectorAll('input[name="form"], #scale')) {
      option.addEventListener('change', () => {
        if (chosen && !$('gps').hidden) return;
        if (chosen) convertFile(core, chosen);
      });
    }
    const drop = $('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      convertFile(core, event.dataTransfer.files[0]);
    });
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
  }

  // Offline after one visit: over http(s) only; opened from disk the page
  // is a folder of files already.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  kestrinLoad().then((core) => {
    frenchReason = (text) => kestrinFrench[core.reasonName(text)] ?? text;
    $('position').addEventListener('input', () => {
      // A position typed is not the device's: following stops.
      if (watch !== null) {
        navigator.geolocation.clearWatch(watch);
        watch = null;
        $('follow').checked = false;
        $('locate-status').textContent = 'Suivi arrêté.';
      }
      updatePosition(core);
    });
    $('reference').addEventListener('input', () => updateReference(core));
    // The buttons of the references are made anew with each position.
    document.addEventListener('click', (event) => {
      const button = event.target.closest('button.copy');
      if (button) copy(button);
    });
    wireFile(core);
    $('gps-print').addEventListener('click', () => window.print());
    wireLocate(core);
    updatePosition(core);
    updateReference(core);
    document.body.dataset.ready = String(performance.now());
  }, (error) => {
    $('position-error').hidden = false;
    $('position-error').textContent = `Le calcul n'a pas pu démarrer : ${error}`;
  });
})();
