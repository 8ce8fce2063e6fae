/*
 * Applies flag-table keywords to fields and builds the entry label that clean-up messages carry.
 * Both keyword helpers return false for an unknown keyword, and the numbered label is built
 * through the named version.
 */
#include "ddf/types/entry_module.h"

#include <charconv>
#include <optional>
#include <string>

#include "ddf/types/types_run.h"

bool SingleKeyword(TypesRun& run, const char* value, const FlagTable& table, int32_t& field) {
  uint32_t bits = 0;
  // The lookup writes to a local, so the field changes only when the keyword is known.
  if (DDF_ParseFlagKeyword(run, value, table, &bits, false, false) == kFlagUnknown) return false;
  field = static_cast<int32_t>(bits);
  return true;
}

bool FlagKeyword(TypesRun& run, const char* value, const FlagTable& table, uint32_t& field, bool none_clears) {
  if (none_clears && DDF_NameCompare(value, "NONE") == 0) {
    field = 0;
    return true;
  }
  return ApplyFlagKeyword(run, value, table, &field);
}

void DDF_SetCleanUpContext(TypesRun& run, const char* name, const char* file_name) {
  std::optional<std::string>& context = run.context.entry;
  std::string& entry = context ? *context : context.emplace();
  entry.assign(1, '[').append(name).append("]  (").append(file_name).push_back(')');
}

void DDF_SetCleanUpContext(TypesRun& run, int32_t number, const char* file_name) {
  // An int32_t needs at most 11 characters, as in -2147483648, which leaves room for the closing
  // null.
  char digits[16];
  *std::to_chars(digits, digits + sizeof(digits) - 1, number).ptr = '\0';
  DDF_SetCleanUpContext(run, digits, file_name);
}
