// Text into an output file: pieces as they are, numbers, and printf formats.
// Every writer prints through these, into the file it was handed.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/output_file.h"
#include "support/console.h"

inline void OutWrite(OutputFile& file, std::string_view text) { OutputAppend(file, text); }

// `value` as "%d" prints it.
void OutputAppendDecimal(OutputFile& file, int64_t value);
// `value` as "%.<precision>f" prints it.
void OutputAppendFixed(OutputFile& file, double value, int precision);

// What printf makes of the format and the arguments. Literal text, %s, %d,
// %% and the fixed-point floats (%f, %.Nf, %1.Nf) are appended here; from the
// first other conversion on, the rest of the format goes to vsnprintf.
void OutPrintf(OutputFile& file, const char* format, ...) KILN_PRINTF(2, 3);
