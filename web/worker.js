// The file conversion, in a worker so that the page stays responsive. The
// worker is a classic one made from a Blob of the core's own source text:
// a page opened from disk may not start a worker from a file, nor import a
// module from one.
'use strict';

/// The worker's side: one message holds a File and kestrin-conv's
/// arguments. The file is read in pieces as kestrin-conv asks for them and
/// its output goes back in parts of a few megabytes, so that the memory
/// held is the same for a file of any size: progress messages, { part }
/// messages, then { done, lines, errors, firstErrors, status }.
function kestrinWorkerMain(scope) {
  // A file of the origin's private storage to write, or null where there is none.
  const outputFile = async (name) => {
    try {
      const root = await navigator.storage.getDirectory();
      const handle = await root.getFileHandle(name, { create: true });
      const file = await handle.createSyncAccessHandle();
      file.truncate(0);
      return file;
    } catch {
      return null;
    }
  };
  const partSize = 4 << 20;
  const noRoom = 'le navigateur n\'a plus la place d\'écrire le résultat (son stockage est plein)';
  const listed = 100;
  let unreadable = false;
  scope.onmessage = async (event) => {
    try {
      const core = await kestrinLoad();
      const { file, args } = event.data;
      const reader = new FileReaderSync();
      unreadable = false;
      let offset = 0;
      let told = 0;
      // Lines as kestrin-conv ends them: LF, CR LF, or CR alone.
      let lines = 0;
      let last = 10;
      let part = new Uint8Array(partSize);
      let filled = 0;
      let errors = 0;
      const firstErrors = [];
      let errorText = '';
      const decoder = new TextDecoder();
      // The output goes to a file of the origin's private storage when
      // there is one (over http(s)): then nothing of it stays in memory.
      // Opened from disk the page has none, and the parts go to the page,
      // which keeps them as Blobs, the browser's storage.
      const sink = await outputFile(event.data.output);
      let written = 0;
      const flush = () => {
        if (!filled) return;
        if (sink) {
          // A storage that is full refuses (in the browser's English) or
          // writes short: either way the page says so in its own words.
          let n = -1;
          try {
            n = sink.write(part.subarray(0, filled), { at: written });
          } catch {
            // n stays -1
          }
          if (n !== filled) throw new Error(noRoom);
          written += filled;
        } else {
          const done = part.buffer.slice(0, filled);
          scope.postMessage({ part: done }, [done]);
        }
        filled = 0;
      };
      const status = core.convertStream((capacity) => {
        const n = Math.min(capacity, file.size - offset);
        if (n <= 0) return new Uint8Array(0);
        let chunk;
        try {
          chunk = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, offset + n)));
        } catch (error) {
          unreadable = true;
          throw error;
        }
        for (let i = 0; i < chunk.length; i += 1) {
          const c = chunk[i];
          if (c === 10) {
            if (last !== 13) lines += 1;
          } else if (c === 13) {
            lines += 1;
          }
          last = c;
        }
        offset += chunk.length;
        const progress = file.size ? offset / file.size : 1;
        if (progress - told >= 0.01 || progress === 1) {
          told = progress;
          scope.postMessage({ progress });
        }
        return chunk;
      }, args, (stream, bytes) => {
        if (stream === 2) {
          // "kestrin-conv: -:12: reason": the first lines are kept, the
          // others counted.
          errorText += decoder.decode(bytes, { stream: true });
          const cut = errorText.lastIndexOf('\n');
          if (cut < 0) return;
          for (const line of errorText.slice(0, cut).split('\n')) {
            errors += 1;
            if (firstErrors.length < listed) firstErrors.push(line);
          }
          errorText = errorText.slice(cut + 1);
          return;
        }
        for (let at = 0; at < bytes.length;) {
          const n = Math.min(bytes.length - at, partSize - filled);
          part.set(bytes.subarray(at, at + n), filled);
          filled += n;
          at += n;
          if (filled === partSize) {
            flush();
            part = new Uint8Array(partSize);
          }
        }
      });
      if (file.size && last !== 10 && last !== 13) lines += 1;
      flush();
      if (sink) {
        sink.flush();
        sink.close();
      }
      scope.postMessage({ done: true, lines, errors, firstErrors, status, stored: Boolean(sink) });
    } catch (error) {
      scope.postMessage({ failure: String(error && error.message ? error.message : error),
        unreadable });
    }
  };
}

const kestrinWorker = (() => {
  // One Blob for the page's lifetime: a worker loads its script after
  // `new Worker` returns, so the URL must outlive the call.
  let url = null;
  return {
    /// A new worker running kestrinWorkerMain over the core.
    start() {
      if (!url) {
        const source = [kestrinModule, kestrinAdapter, kestrinLoad, kestrinWorkerMain]
          .map((f) => f.toString())
          .concat('kestrinWorkerMain(self);')
          .join('\n');
        url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      }
      return new Worker(url);
    },
  };
})();
