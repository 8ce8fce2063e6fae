// What every target-script writer shares: the fixed name tables, the class
// name of a thing, safe text inside literals and comments, and the number
// conversions used when values are printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TypesRun;
struct OutputFile;
struct ThingDef;
struct SfxRef;

// Names of the fixed tables. Values outside a table give the empty text
// (KeyName documents it; the others cannot be reached from definition files).
const char* KeyName(int32_t key_bit);
const char* AmmoName(int32_t ammo_type);
const char* PowerName(int32_t powerup);      // "0" for powerups the target lacks
constexpr int32_t kPowerupAutomap = 4;        // given as an item, not a power
const char* DLightTypeName(int32_t type);
const char* AttackStyleName(int32_t attack_type);

// The class names of the things of one writing pass, built once from the
// things registry: the names lie in one arena, found by the thing's address.
class ThingClassNames {
 public:
  explicit ThingClassNames(TypesRun& run);
  // DoomPlayer for player things, a fixed name for the well-known things,
  // otherwise "Thing%d" with the thing's registry index (things that are not
  // live take the count of entries instead).
  const char* Name(const ThingDef& thing) const;
  // Visits the live things in registry order with their names, without a
  // look-up each.
  template <class F>
  void ForEachLive(F&& visit) const {
    for (const LiveName& live : live_) visit(*live.thing, arena_.data() + live.name);
  }

 private:
  struct LiveName {
    const ThingDef* thing;
    uint32_t name;  // offset of its name in `arena_`
  };
  std::unordered_map<const ThingDef*, uint32_t> names_;  // the live things' names
  std::vector<char> arena_;  // the names, each ending in a NUL
  std::vector<LiveName> live_;  // the live things in registry order
  uint32_t other_name_ = 0;  // "Thing<count>", the name of things that are not live

  uint32_t AddName(std::string_view name);
};

// Text made safe for a literal or a comment, as LiteralText and CommentText
// make it, without a new string per call: the result is `text` itself when
// it needs no change (most text), otherwise the text in a buffer of this
// object that the next call of the same function reuses. Null gives "".
class SafeText {
 public:
  const char* Literal(const char* text, char quote) { return LiteralView(text, quote).data(); }
  const char* Comment(const char* text) { return CommentView(text).data(); }
  // The same with its length (the text still ends in a NUL).
  std::string_view LiteralView(const char* text, char quote);
  std::string_view CommentView(const char* text);

 private:
  std::string literal_;
  std::string comment_;
};

// Everything a writer passes down to the helpers that print one output file:
// the file itself, and the class names that the files share.
struct ScriptWriter : SafeText {
  ScriptWriter(TypesRun& r, const ThingClassNames& names, OutputFile& to) : run(r), classes(names), file(to) {}
  TypesRun& run;
  const ThingClassNames& classes;
  OutputFile& file;

  const char* ThingClassName(const ThingDef& thing) const { return classes.Name(thing); }
  // The name of the first sound of a reference, made safe for a '...' literal.
  const char* SoundName(const SfxRef* sound);
};

// Asks for a reference's memory ahead of its SoundName, which then waits
// less; no effect on what is written. Null is allowed.
// CPU of the sound profile against no prefetch: 0.97 (1.00 with the name copied into the reference).
inline void PrefetchSoundRef(const SfxRef* sound) { __builtin_prefetch(sound); }

// Text from a definition file, made safe for a '...' or "..." literal (quote
// is the literal's own quote character) or for a // comment.
std::string LiteralText(const char* text, char quote);
std::string CommentText(const char* text);
inline std::string LiteralText(const std::string& text, char quote) { return LiteralText(text.c_str(), quote); }
inline std::string CommentText(const std::string& text) { return CommentText(text.c_str()); }

// Conversions for printing, computed in double from the stored value.
double TicsToSeconds(int32_t tics);
double AngleToDegrees(uint32_t angle);          // 0 .. 360
int32_t TruncateToInt(float value);             // toward zero, saturating, NaN -> 0
int32_t Negate(int32_t value);                  // saturating at INT32_MAX
// (1 - fraction) * 100, truncated (the target's translucency scale).
int32_t TranslucencyPercent(float fraction);
