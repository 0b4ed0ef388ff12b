// The page's file conversion, kestrin-conv's own run in the page's module
// (web/conv_entry.cpp): a part of the page's API that web/tools/assemble.mjs
// puts after the npm package's index.js, in the same scope (core,
// encoder, decoder, withFrame and heapText are index.js's). Not a module of
// its own, and not in the npm package, which is the library alone.
/**
 * kestrin-conv itself on a text: args are its options as on its command
 * line (["-m", "-p", "3"], ["--csv"], ["-g", "-d"]; no file), input a
 * string or the bytes of a file (a Uint8Array). Gives { output, messages,
 * status }: what kestrin-conv writes on its standard output (a string for
 * a string, bytes for bytes), on its standard error (a string, one line
 * per line in error: "kestrin-conv: -:12: reason") and its exit status (0,
 * or 1 when a line did not convert). options.onProgress(bytesRead,
 * totalBytes) is called as the input is read. A usage error throws a
 * RangeError with kestrin-conv's message.
 */
export function convertText(input, args = [], options = {}) {
    const asText = typeof input === 'string';
    const bytes = asText ? encoder.encode(input) : input;
    if (!(bytes instanceof Uint8Array)) throw new TypeError('input: a string or a Uint8Array');
    const onProgress = options.onProgress;
    const out = [];
    const err = [];
    let offset = 0;
    const status = convertStream((capacity) => {
        const n = Math.min(capacity, bytes.length - offset);
        const chunk = bytes.subarray(offset, offset + n);
        offset += n;
        if (onProgress) onProgress(offset, bytes.length);
        return chunk;
    }, args, (stream, chunk) => (stream === 1 ? out : err).push(chunk.slice()));
    const output = joinBytes(out);
    return { output: asText ? decoder.decode(output) : output, messages: decoder.decode(joinBytes(err)), status };
}

/**
 * kestrin-conv on an input of any size, in pieces: read(capacity) gives
 * the next bytes of the input (a Uint8Array of at most capacity bytes;
 * empty at its end), write(stream, bytes) takes each piece of standard
 * output (stream 1) and standard error (2) as it is written (a view of the
 * module's memory, valid during the call only). Gives the exit status;
 * a usage error throws a RangeError, as convertText.
 */
export function convertStream(read, args, write) {
    if (!Array.isArray(args) || args.some((a) => typeof a !== 'string')) throw new TypeError('args: strings');
    const argBytes = args.map((a) => encoder.encode(`${a}\0`));
    const status = withFrame([4 * args.length, ...argBytes.map((a) => a.length)], (f) => {
        const argv = f.i32(0, args.length);
        argBytes.forEach((a, i) => {
            f.u8(i + 1, a.length).set(a);
            argv[i] = f.at(i + 1);
        });
        core.kestrinIo = {
            read(into, capacity) {
                const chunk = read(capacity);
                core.HEAPU8.set(chunk, into);
                return chunk.length;
            },
            write(stream, from, count) {
                write(stream, core.HEAPU8.subarray(from, from + count));
            },
        };
        try {
            return core._kestrin_convert(args.length, f.at(0));
        } finally {
            core.kestrinIo = null;
        }
    });
    if (status < 0) {
        const why = heapText(core._kestrin_usage_error(), core._kestrin_usage_error_length());
        const culprit = heapText(core._kestrin_usage_culprit(), core._kestrin_usage_culprit_length());
        if (status === -2) throw new RangeError(`option sans objet ici : ${culprit || args.join(' ')}`);
        if (status === -3) throw new RangeError(`pas de fichier ici, le texte est l'entree : ${culprit}`);
        throw new RangeError(`${why} : ${culprit}`);
    }
    return status;
}

function joinBytes(chunks) {
    let total = 0;
    for (const c of chunks) total += c.length;
    const all = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) {
        all.set(c, at);
        at += c.length;
    }
    return all;
}

// The catalogue's French texts by code, beside index.js's reasonNames:
// kestrin-conv writes the texts, the page words them by name.
const reasonTexts = [];
for (let code = 0; code < core._kestrin_reason_count(); ++code) {
    reasonTexts.push(heapText(core._kestrin_reason_text(code), core._kestrin_reason_text_length(code)));
}

/**
 * The stable name of a reason of the catalogue ("latitude_range", ...)
 * from its French text as kestrin-conv writes it; "" for a text that is
 * none of them.
 */
export function reasonNameOf(text) {
    const code = reasonTexts.indexOf(text);
    return code > 0 ? reasonNames[code] : '';
}
