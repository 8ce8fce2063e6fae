#include "ddf/types/entry_module.h"

void DDF_ParseEntryCommand(Kiln& run, const CommandEntry* table, const char* command, const char* value,
                           void* record, const char* file_name) {
  if (!DDF_MainParseCommand(run, table, command, value, record))
    DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
}

void DDF_ParseEntryCommandOrFlag(Kiln& run, const CommandEntry* table, const char* command, const char* value,
                                 int index, void* record, ValueParser flag_parser, void* flag_field,
                                 const char* file_name) {
  if (DDF_MainParseCommand(run, table, command, value, record)) return;
  if (index == 0 && DDF_NameCompare(value, "TRUE") == 0) {
    flag_parser(run, command, flag_field);
    return;
  }
  DDF_ReportWarning(run, "Unknown %s command: %s\n", file_name, command);
}

void DDF_SingleKeyword(Kiln& run, const char* value, const FlagEntry* table, int32_t* field, const char* warning) {
  uint32_t bits = 0;
  if (DDF_ParseFlagKeyword(run, value, table, &bits, false, false) == FLAG_UNKNOWN) {
    DDF_ReportWarning(run, warning, value);
    return;
  }
  *field = static_cast<int32_t>(bits);
}

void DDF_FlagKeyword(Kiln& run, const char* value, const FlagEntry* table, uint32_t* field, const char* warning,
                     bool none_clears) {
  if (none_clears && DDF_NameCompare(value, "NONE") == 0) {
    *field = 0;
    return;
  }
  if (!DDF_ApplyFlagKeyword(run, value, table, field)) DDF_ReportWarning(run, warning, value);
}
