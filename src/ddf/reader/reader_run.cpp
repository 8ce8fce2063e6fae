/*
 * Builds and destroys the reader's part of a run.
 */
#include "ddf/reader/reader_run.h"

#include "ddf/reader/read_file.h"

ReaderRun::ReaderRun(ConsoleSink& console_sink, TypesRun& whole)
    : Reporter(console_sink), Heap(static_cast<Reporter&>(*this)), types_run(whole) {}

// Defaulted here because deleting ddf_source needs DefinitionSource complete.
ReaderRun::~ReaderRun() = default;
