// The page: a position to its references and the dialogue's table, a
// reference back to its position, a file through kestrin-conv in a worker.
// Every reading and every conversion is the WebAssembly core's; this file
// only moves texts between the fields and the core.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  function showError(field, message, text) {
    message.hidden = !text;
    message.textContent = text || '';
    field.setAttribute('aria-invalid', text ? 'true' : 'false');
  }

  // A double as a text kestrin-conv reads back to the same double: the
  // shortest that does, and the sign of a zero kept (-0 is south or west).
  const exact = (x) => (Object.is(x, -0) ? '-0' : String(x));

  function showDialogue(core, point) {
    const table = core.dialogueTable(point.latitude, point.longitude);
    $('dialogue-message').hidden = !table.message;
    $('dialogue-message').textContent = table.message ? `Le dialogue kestrin s'arrête ici :${table.message}` : '';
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

  function updatePosition(core) {
    const field = $('position');
    const line = field.value;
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
    // kestrin-conv's own line for the position as it was read: UTM or UPS,
    // then MGRS at 1 m.
    const written = core.convertLine(`${exact(point.latitude)} ${exact(point.longitude)}`, []);
    if (written.error) {
      showError(field, $('position-error'), written.error);
      $('position-result').hidden = true;
      return;
    }
    showError(field, $('position-error'), '');
    $('position-result').hidden = false;
    const cut = written.text.lastIndexOf(' ');
    const utm = written.text.slice(0, cut);
    const mgrs = written.text.slice(cut + 1);
    $('utm').textContent = utm;
    $('mgrs').textContent = mgrs;
    showDialogue(core, point);
    $('sketch-caption').textContent = kestrinSketch.draw($('sketch'), point, utm, mgrs);
  }

  function updateReference(core) {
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
    $('dms').textContent = dms.text;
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

  function convertFile(file) {
    if (!file) return;
    if (worker) worker.terminate();
    if (download) URL.revokeObjectURL(download);
    download = null;
    $('download').hidden = true;
    $('file-work').hidden = false;
    $('progress').value = 0;
    $('file-name').textContent = file.name;
    $('file-status').textContent = `Conversion de ${file.name}…`;
    const started = performance.now();
    worker = kestrinWorker.start();
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.progress !== undefined) {
        $('progress').value = message.progress;
        return;
      }
      $('file-work').hidden = true;
      if (message.failure) {
        $('file-status').textContent = `La conversion a échoué : ${message.failure}`;
        return;
      }
      const blob = new Blob([message.output], { type: 'text/plain' });
      download = URL.createObjectURL(blob);
      const link = $('download');
      const name = file.name.replace(/(\.[^.]*)?$/, (ext) => `-kestrin${ext || '.txt'}`);
      link.href = download;
      link.download = name;
      link.hidden = false;
      const seconds = ((performance.now() - started) / 1000).toFixed(1).replace('.', ',');
      const lines = message.lines.toLocaleString('fr-FR');
      const errors = message.errors ? `, ${message.errors.toLocaleString('fr-FR')} en erreur (ERREUR : …)` : ', toutes converties';
      $('file-status').textContent = `${lines} lignes en ${seconds} s${errors}. Fichier prêt : ${name}.`;
      worker.terminate();
      worker = null;
    };
    worker.onerror = (event) => {
      $('file-work').hidden = true;
      $('file-status').textContent = `La conversion a échoué : ${event.message}`;
    };
    file.arrayBuffer().then((bytes) => worker.postMessage({ bytes, args: fileOptions() }, [bytes]));
  }

  function wireFile() {
    const input = $('file');
    input.addEventListener('change', () => convertFile(input.files[0]));
    const drop = $('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      convertFile(event.dataTransfer.files[0]);
    });
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
  }

  kestrinLoad().then((core) => {
    $('position').addEventListener('input', () => updatePosition(core));
    $('reference').addEventListener('input', () => updateReference(core));
    for (const button of document.querySelectorAll('button.copy')) {
      button.addEventListener('click', () => copy(button));
    }
    wireFile();
    updatePosition(core);
    updateReference(core);
    document.body.dataset.ready = String(performance.now());
  }, (error) => {
    $('position-error').hidden = false;
    $('position-error').textContent = `Le calcul n'a pas pu démarrer : ${error}`;
  });
})();
