#include "output/names.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ddf/reader/commands.h"
#include "ddf/types/keys.h"
#include "ddf/types/sounds.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "support/ascii.h"

namespace {

// Indexed by ammo type + 1 (NOAMMO is -1).
const char* const kAmmoNames[] = {
    "am_noammo", "am_clip", "am_shell", "am_misl", "am_cell", "am_pellet", "am_nail", "am_grenade", "am_gas",
};

// Indexed by powerup number; the automap (4) is written as an item instead.
const char* const kPowerNames[] = {
    "pw_invulnerability", "pw_strength", "pw_invisibility", "pw_ironfeet", "0", "pw_infrared", "0", "0", "0",
};

const char* const kDLightTypeNames[] = {"DLITE_None", "DLITE_Constant", "DLITE_Linear", "DLITE_Quadratic"};

const char* const kAttackStyleNames[] = {
    "ATK_Projectile", "ATK_Spawner",      "ATK_TripleSpawner", "ATK_Spreader",
    "ATK_RandomSpread", "ATK_Shot",       "ATK_Tracker",       "ATK_CloseCombat",
    "ATK_ShootToSpot",  "ATK_SkullFly",   "ATK_SmartProjectile", "ATK_Spray",
};

// Things the target knows by name, tested in this order. The names are
// compared as whole strings, ignoring letter case only.
struct FixedClass {
  std::string_view thing;
  const char* class_name;
};

const FixedClass kFixedClasses[] = {
    {"PUFF", "Puff"},
    {"BLOOD", "Blood"},
    {"TELEPORT FLASH", "TeleportFog"},
    {"RESPAWN FLASH", "ItemRespawnFog"},
    {"BRAIN DEATH MISSILE", "BrainDeathMissile"},
    {"IMP", "Imp"},
    {"DEMON", "Demon"},
    {"SPECTRE", "Shadows"},
    {"PAIN ELEMENTAL", "PainElemental"},
    {"CACODEMON", "Cacodemon"},
    {"ARCHVILE", "ArchVile"},
    {"REVENANT", "Revenant"},
    {"ARACHNOTRON", "Arachnotron"},
    {"MANCUBUS", "Mancubus"},
    {"HELL KNIGHT", "HellKnight"},
    {"BARON OF HELL", "BaronOfHell"},
};

template <std::size_t N>
const char* Indexed(const char* const (&table)[N], int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return "";
  return table[index];
}

}  // namespace

const char* KeyName(int32_t key_bit) { return KeyScriptName(key_bit); }

const char* AmmoName(int32_t ammo_type) {
  if (ammo_type < -1 || ammo_type > 7) return "";
  return Indexed(kAmmoNames, ammo_type + 1);
}

const char* PowerName(int32_t powerup) { return Indexed(kPowerNames, powerup); }
const char* DLightTypeName(int32_t type) { return Indexed(kDLightTypeNames, type); }
const char* AttackStyleName(int32_t attack_type) { return Indexed(kAttackStyleNames, attack_type); }

namespace {

// The name of a player thing or a well-known thing; nullptr for the others,
// which are named by their registry index.
const char* FixedClassName(const ThingDef& thing) {
  if (thing.playernum == 1) return "DoomPlayer";
  const std::string_view name(thing.name.c_str());  // up to a NUL, as the C string compare reads it
  for (const FixedClass& row : kFixedClasses)
    if (EqualIgnoringCase(name, row.thing)) return row.class_name;
  return nullptr;
}

// "Thing<index>".
std::string_view IndexClassName(char (&text)[32], int index) {
  std::memcpy(text, "Thing", 5);
  std::to_chars_result made = std::to_chars(text + 5, text + sizeof text, index);
  return std::string_view(text, static_cast<std::size_t>(made.ptr - text));
}

// Characters a literal writes as an escape sequence (besides its quote).
bool NeedsEscape(char c) { return c == '\\' || c == '\n' || c == '\r' || c == '\t'; }

// The characters at which the scans below stop: bit 1 for a literal (the
// escaped ones, both quotes and the end), bit 2 for a comment (line breaks
// and the end).
constexpr unsigned char kLiteralStop = 1, kCommentStop = 2;
constexpr std::array<unsigned char, 256> kStops = [] {
  std::array<unsigned char, 256> stops{};
  for (unsigned char c : {'\0', '\\', '\n', '\r', '\t', '"', '\''}) stops[c] |= kLiteralStop;
  for (unsigned char c : {'\0', '\n', '\r'}) stops[c] |= kCommentStop;
  return stops;
}();

// Where the first character with the stop bit `stop` is.
const char* SkipTo(const char* p, unsigned char stop) {
  while (!(kStops[static_cast<unsigned char>(*p)] & stop)) ++p;
  return p;
}

// The length of `text` when it needs no escapes in a literal; npos otherwise.
std::size_t PlainLiteralLength(const char* text, char quote) {
  for (const char* p = text;; ++p) {
    p = SkipTo(p, kLiteralStop);
    if (!*p) return static_cast<std::size_t>(p - text);
    if (NeedsEscape(*p) || *p == quote) return std::string_view::npos;
    // the other quote needs no escape
  }
}

void AppendLiteral(std::string& out, const char* text, char quote) {
  for (const char* p = text; *p; ++p) {
    switch (*p) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (*p == quote) out += '\\';
        out += *p;
    }
  }
}

// A comment keeps everything but line breaks, which become spaces. A C-like
// preprocessor joins the next line to one that ends in a backslash, also
// when only white space follows the backslash, so a text that ends so gets
// a full stop after it.
bool IsHorizontalSpace(char c) { return IsSpace(c) && !IsLineBreak(c); }

// Whether the comment text [text, end) would continue onto the next line.
bool ContinuesLine(const char* text, const char* end) {
  while (end > text && IsHorizontalSpace(end[-1])) --end;
  return end > text && end[-1] == '\\';
}

// The length of `text` when it needs no change; npos otherwise.
std::size_t PlainCommentLength(const char* text) {
  const char* p = SkipTo(text, kCommentStop);
  if (*p || ContinuesLine(text, p)) return std::string_view::npos;
  return static_cast<std::size_t>(p - text);
}

void AppendComment(std::string& out, const char* text) {
  std::size_t start = out.size();
  out += text;
  for (std::size_t i = start; i < out.size(); ++i)
    if (IsLineBreak(out[i])) out[i] = ' ';
  if (ContinuesLine(out.data() + start, out.data() + out.size())) out += '.';
}

}  // namespace

ThingClassNames::ThingClassNames(TypesRun& run) {
  const ThingsModule& things = *run.things;
  const LiveView<ThingDef> live_things = things.registry.Live();
  const std::size_t live = static_cast<std::size_t>(live_things.size());
  names_.reserve(live);
  live_.reserve(live);
  char text[32];
  // Most names are "Thing" with up to six digits.
  arena_.reserve(live * 12 + sizeof text);
  other_name_ = AddName(IndexClassName(text, things.registry.Count()));
  for (auto [thing, index] : live_things) {
    const char* fixed = FixedClassName(thing);
    const uint32_t name = AddName(fixed ? std::string_view(fixed) : IndexClassName(text, index));
    live_.push_back(LiveName{&thing, name});
    names_.emplace(&thing, name);
  }
}

uint32_t ThingClassNames::AddName(std::string_view name) {
  const uint32_t offset = static_cast<uint32_t>(arena_.size());
  arena_.insert(arena_.end(), name.begin(), name.end());
  arena_.push_back('\0');
  return offset;
}

const char* ThingClassNames::Name(const ThingDef& thing) const {
  const auto found = names_.find(&thing);
  if (found != names_.end()) return arena_.data() + found->second;
  // Not live: the address of the thing is not in the table.
  const char* fixed = FixedClassName(thing);
  return fixed ? fixed : arena_.data() + other_name_;
}

std::string_view SafeText::LiteralView(const char* text, char quote) {
  if (!text) return "";
  const std::size_t plain = PlainLiteralLength(text, quote);
  if (plain != std::string_view::npos) return std::string_view(text, plain);
  literal_.clear();
  AppendLiteral(literal_, text, quote);
  return literal_;
}

std::string_view SafeText::CommentView(const char* text) {
  if (!text) return "";
  const std::size_t plain = PlainCommentLength(text);
  if (plain != std::string_view::npos) return std::string_view(text, plain);
  comment_.clear();
  AppendComment(comment_, text);
  return comment_;
}

const char* ScriptWriter::SoundName(const SfxRef* sound) { return Literal(SfxRefName(sound), '\''); }

std::string LiteralText(const char* text, char quote) {
  std::string out;
  if (text) AppendLiteral(out, text, quote);
  return out;
}

std::string CommentText(const char* text) {
  std::string out;
  if (text) AppendComment(out, text);
  return out;
}

double TicsToSeconds(int32_t tics) { return static_cast<double>(tics) / 35.0; }

double AngleToDegrees(uint32_t angle) { return static_cast<double>(angle) * 90.0 / 1073741824.0; }

int32_t TruncateToInt(float value) { return DDF_SaturateToInt(static_cast<double>(value)); }

int32_t Negate(int32_t value) { return value == INT32_MIN ? INT32_MAX : -value; }

int32_t TranslucencyPercent(float fraction) {
  return DDF_SaturateToInt((1.0 - static_cast<double>(fraction)) * 100.0);
}
