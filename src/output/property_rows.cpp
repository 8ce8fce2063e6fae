#include "output/property_rows.h"

#include "support/kiln.h"

void WriteClassBanner(ScriptWriter& out, const char* name_lead, const std::string& name) {
  static const char kStars[] = "//**************************************************************************\n";
  OutWrite(out.run, kStars);
  OutWrite(out.run, "//\n");
  OutPrintf(out.run, "%s%s\n", name_lead, out.Comment(name.c_str()));
  OutWrite(out.run, "//\n");
  OutWrite(out.run, kStars);
}
