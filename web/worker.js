// The file conversion, in a worker so that the page stays responsive. The
// worker is a classic one made from a Blob of the core's own source text:
// a page opened from disk may not start a worker from a file, nor import a
// module from one.
'use strict';

/// The worker's side: one message holds a file's bytes and kestrin-conv's
/// arguments; progress messages follow, then the converted bytes.
function kestrinWorkerMain(scope) {
  scope.onmessage = async (event) => {
    try {
      const core = await kestrinLoad();
      const bytes = new Uint8Array(event.data.bytes);
      let told = 0;
      const result = core.convertFile(bytes, event.data.args, (read, total) => {
        // A message for every hundredth of the file, not for every read.
        const progress = total ? read / total : 1;
        if (progress - told >= 0.01 || progress === 1) {
          told = progress;
          scope.postMessage({ progress });
        }
      });
      let lines = 0;
      for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) lines += 1;
      if (bytes.length && bytes[bytes.length - 1] !== 10) lines += 1;
      const errors = result.messages ? result.messages.split('\n').filter(Boolean).length : 0;
      const output = result.output.buffer.byteLength === result.output.length ? result.output : result.output.slice();
      scope.postMessage({ output: output.buffer, lines, errors, status: result.status }, [output.buffer]);
    } catch (error) {
      scope.postMessage({ failure: String(error && error.message ? error.message : error) });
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
