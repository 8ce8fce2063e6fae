// Whole conversions of small definition sets: a base directory with the
// definitions every run needs (language, the built-in sounds, a game and a
// level) and a modification directory with the case's own files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../kiln_test_util.h"

namespace kiln_test {

struct RunFiles {
  ConversionResult result;
  std::string things, wpninfo, weapons, sndinfo;
};

// `files` maps a definition file name (e.g. "things.ddf", or "base/weapons.ddf"
// for the base directory) to its text.
inline RunFiles ConvertCase(const std::map<std::string, std::string>& files) {
  TempDir dir;
  dir.Write("base/language.ldf", "<LANGUAGES>\n[ENGLISH]\nGOTIT=\"Got \\\"it\\\"\";\n");
  dir.Write("base/sounds.ddf",
            "<SOUNDS>\n"
            "[SWTCHN] LUMP_NAME=DSSWTCHN;\n[TINK] LUMP_NAME=DSTINK;\n[RADIO] LUMP_NAME=DSRADIO;\n"
            "[OOF] LUMP_NAME=DSOOF;\n[PSTOP] LUMP_NAME=DSPSTOP;\n[STNMOV] LUMP_NAME=DSSTNMOV;\n"
            "[PISTOL] LUMP_NAME=DSPISTOL;\n[SWTCHX] LUMP_NAME=DSSWTCHX;\n[JPMOVE] LUMP_NAME=DSJPMOVE;\n"
            "[JPIDLE] LUMP_NAME=DSJPIDLE;\n[JPRISE] LUMP_NAME=DSJPRISE;\n[JPDOWN] LUMP_NAME=DSJPDOWN;\n"
            "[JPFLOW] LUMP_NAME=DSJPFLOW;\n"
            "[SHOTGN] LUMP_NAME=DSSHOTGN;\n[CLAW] LUMP_NAME=DSCLAW;\n[PAIN1] LUMP_NAME=DSPAIN1;\n"
            "[PAIN2] LUMP_NAME=DSPAIN2;\n[SLOP] LUMP_NAME=DSSLOP;\n");
  dir.Write("base/games.ddf", "<GAMES>\n[DOOM1]\n");
  dir.Write("base/levels.ddf", "<LEVELS>\n[MAP01] EPISODE=DOOM1;\n");
  for (const auto& [name, text] : files) dir.Write(name.rfind("base/", 0) == 0 ? name : "ddf/" + name, text);
  dir.Write("progs/.keep", "");
  dir.Write("scripts/.keep", "");
  RunFiles out;
  out.result = Convert({"-baseddf", dir.path() + "/base", "-ddf", dir.path() + "/ddf", "-progs", dir.path() + "/progs",
                        "-scripts", dir.path() + "/scripts"});
  out.things = dir.Read("progs/things.tgs");
  out.wpninfo = dir.Read("progs/wpninfo.tgs");
  out.weapons = dir.Read("progs/weapons.tgs");
  out.sndinfo = dir.Read("scripts/sndinfo.txt");
  return out;
}

// The class block of a thing without any property.
inline std::string EmptyThingClass(const char* ddf_name, const char* class_name) {
  return StringPrintf(
      "//**************************************************************************\n"
      "//\n"
      "// %s\n"
      "//\n"
      "//**************************************************************************\n"
      "\n"
      "class %s:Actor\n"
      "{\n"
      "\n"
      "defaultproperties\n"
      "{\n"
      "}\n"
      "\n"
      "}\n"
      "\n",
      ddf_name, class_name);
}

}  // namespace kiln_test
