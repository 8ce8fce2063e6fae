// Notices on standard error about what the modder most likely did not mean:
// arguments that do nothing and definition sources that give nothing. They
// change neither standard output, nor the exit code, nor what is written.
#pragma once

struct Kiln;

// Unknown arguments (with the option most likely meant), options given
// again whose value is ignored, options without a value, arguments that
// work only alone, and a -diagnostics format kiln does not know.
void NoteArguments(Kiln& run);

// The source of the pass about to be read (run.ddf_source, named by
// `option`; `given` when the option was given): one that does not exist or
// cannot be read. A missing default modification directory is no notice: a
// game without a modification has none.
void NoteSourceOpened(Kiln& run, const char* option, bool given);
// After the pass: a source that held none of the definition files, when
// `files_before` files had been read from it before the pass.
void NoteSourceRead(Kiln& run, const char* option, bool given, int files_before);
