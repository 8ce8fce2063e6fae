/*
 * Prints the class banner to the writer's file; the name goes through out.Comment first, while
 * name_lead is written as given.
 */
#include "output/property_rows.h"

#include "ddf/types/types_run.h"

void WriteClassBanner(ScriptWriter& out, const char* name_lead, const char* name) {
  static const char kStars[] = "//**************************************************************************\n";
  OutWrite(out.file, kStars);
  OutWrite(out.file, "//\n");
  Print<"%s%s\n">(out.file, name_lead, out.Comment(name));
  OutWrite(out.file, "//\n");
  OutWrite(out.file, kStars);
}
