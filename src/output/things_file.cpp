// things.tgs: one target class per live thing, with its pickup handler, its
// state table and the properties that differ from the things template.
#include "output/things_file.h"

#include "ddf/types/language.h"
#include "ddf/types/things.h"
#include "ddf/types/types_run.h"
#include "ddf/types/weapons.h"
#include "output/attack_block.h"
#include "output/emitters.h"
#include "output/names.h"
#include "output/print.h"
#include "output/property_rows.h"
#include "output/writers.h"

namespace {

// The state properties, in output order, with the record field each reads.
const StateRow<ThingBody> kStateProperties[] = {
    {"SpawnState", &ThingBody::spawn_state},
    {"IdleState", &ThingBody::idle_state},
    {"SeeState", &ThingBody::chase_state},
    {"PainState", &ThingBody::pain_state},
    {"MissileState", &ThingBody::missile_state},
    {"MeleeState", &ThingBody::melee_state},
    {"DeathState", &ThingBody::death_state},
    {"GibsDeathState", &ThingBody::overkill_state},
    {"RaiseState", &ThingBody::respawn_state},
    {"ResState", &ThingBody::resurrect_state},
    {"MeanderState", &ThingBody::meander_state},
    {"BounceState", &ThingBody::bounce_state},
    {"TouchState", &ThingBody::touch_state},
    {"JumpState", &ThingBody::jump_state},
    {"GibState", &ThingBody::gib_state},
};

// The special word; FUZZY (written first) is handled before this table.
const FlagRow kFlagLines[] = {
    {kThingSpecial, "bSpecial = true;\n"},
    {kThingSolid, "bSolid = true;\n"},
    {kThingShootable, "bShootable = true;\n"},
    {kThingNoSector, "bHidden = true;\n"},
    {kThingNoBlockmap, "bNoBlockmap = true;\n"},
    {kThingSpawnCeiling, "bSpawnCeiling = true;\n"},
    {kThingNoGravity, "bNoGravity = true;\n"},
    {kThingDropOff, "bDropOff = true;\n"},
    {kThingPickup, "bPickUp = true;\n"},
    {kThingNoClip, "bColideWithWorld = false;\n\tbColideWithThings = false;\n"},
    {kThingSlide, "bSlide = true;\n"},
    {kThingFloat, "bFloat = true;\n"},
    {kThingTeleport, "bTeleport = true;\n"},
    {kThingMissile, "bMissile = true;\n"},
    {kThingDropped, "bDropped = true;\n"},
    {kThingDamageSmoke, "bNoBlood = true;\n"},
    {kThingCorpse, "bCorpse = true;\n"},
    {kThingCountKill, "bCountKill = true;\n"},
    {kThingCountItem, "bCountItem = true;\n"},
    {kThingNoDeathmatch, "bNoDeathmatch = true;\n"},
    {kThingStealth, "bStealth = true;\n"},
    {kThingTouchy, "bTouchy = true;\n"},
};

// These masks are tested against extended_flags and those of the table above against flags, so a
// new row belongs in the table of the word its constant comes from.
const FlagRow kExtFlagLines[] = {
    {kThingExtBossMan, "bBoss = true;\n"},
    {kThingExtNoRespawn, "bNoRespawn = true;\n"},
    {kThingExtNoGravKill, "bNoGravKill = true;\n"},
    {kThingExtDisloyal, "bDisloyalType = true;\n"},
    {kThingExtOwnAttackHurts, "bOwnAttackHurts = true;\n"},
    {kThingExtTriggerHappy, "bTriggerHappy = true;\n"},
    {kThingExtNeverTarget, "bNeverTarget = true;\n"},
    {kThingExtNoGrudge, "bNoGrudge = true;\n"},
    {kThingExtNoResurrect, "bNoResurect = true;\n"},
    {kThingExtBounce, "bBounce = true;\n"},
    {kThingExtEdgeWalker, "bEdgeWalker = true;\n"},
    {kThingExtGravFall, "bGravFall = true;\n"},
    {kThingExtClimbable, "bClimbable = true;\n"},
    {kThingExtWaterWalker, "bWaterWalker = true;\n"},
    {kThingExtMonster, "bMonster = true;\n"},
    {kThingExtCrossLines, "bCrossLines = true;\n"},
    {kThingExtNoFriction, "bNoFriction = true;\n"},
    {kThingExtExtra, "bExtra = true;\n"},
    {kThingExtUsable, "bUsable = true;\n"},
    {kThingExtBlockShots, "bBlockShots = true;\n"},
    {kThingExtTunnel, "bTunnel = true;\n"},
};

// The sound properties, in output order.
const SoundRow<ThingBody> kSoundProperties[] = {
    {"SightSound", &ThingBody::seesound},
    {"AttackSound", &ThingBody::attacksound},
    {"PainSound", &ThingBody::painsound},
    {"DeathSound", &ThingBody::deathsound},
    {"OverkillSound", &ThingBody::overkill_sound},
    {"ActiveSound", &ThingBody::activesound},
    {"WalkSound", &ThingBody::walksound},
    {"JumpSound", &ThingBody::jump_sound},
    {"NoWaySound", &ThingBody::noway_sound},
    {"OofSound", &ThingBody::oof_sound},
    {"GaspSound", &ThingBody::gasp_sound},
};

// "\t<Property> = <Class>; // <DDF text>" for a thing named by text.
void ThingReferenceLine(ScriptWriter& out, const char* property, const ThingDef* thing, const RareText& text) {
  // The class name is what the script reads; the DDF text goes into the trailing comment for a
  // human reader. The thing is dereferenced here, so callers test the pointer first.
  Print<"\t%s = %s; // %s\n">(out.file, property, out.ThingClassName(*thing), out.Comment(text.c_str()));
}

// Writes the lines between the braces of defaultproperties. Most values are compared with the
// things template and leave no line when equal, so the script class then keeps what it inherits.
// The comparison uses the full stored value and the rounding happens in the format: a radius of
// 16.04 against a template radius of 16 still writes a line, reading 16.0.
void WriteProperties(ScriptWriter& out, const ThingDef& t) {
  OutputFile& file = out.file;
  const ThingBody& d = ThingTemplate();

  // The cast gives the record the type that the rows point into: their members belong to
  // ThingBody, not to ThingDef.
  WriteStateRows(out, static_cast<const ThingBody&>(t), kStateProperties);

  if (t.reactiontime != d.reactiontime) Print<"\tReactionCount = %d;\n">(file, t.reactiontime);
  if (t.painchance != d.painchance) Print<"\tPainChance = %f;\n">(file, t.painchance);
  // Both lines come from one truncated integer, so they stay exact opposites: a spawn health of
  // 100 gives Health = 100 and GibsHealth = -100.
  if (t.spawnhealth != d.spawnhealth) {
    int32_t health = TruncateToInt(t.spawnhealth);
    Print<"\tHealth = %d;\n">(file, health);
    Print<"\tGibsHealth = %d;\n">(file, Negate(health));
  }
  // The monster flag decides both the property and the scale. A speed of 10 becomes StepSpeed =
  // 10.0 for a monster, but Speed = 350.0 for anything else, as that branch multiplies by 35.
  if (t.speed != d.speed) {
    if (t.extended_flags & kThingExtMonster)
      Print<"\tStepSpeed = %1.1f;\n">(file, t.speed);
    else
      Print<"\tSpeed = %1.1f;\n">(file, static_cast<double>(t.speed) * 35.0);
  }
  if (t.float_speed != d.float_speed) Print<"\tFloatSpeed = %1.1f;\n">(file, t.float_speed);
  if (t.radius != d.radius) Print<"\tRadius = %1.1f;\n">(file, t.radius);
  if (t.height != d.height) Print<"\tHeight = %1.1f;\n">(file, t.height);
  if (t.step_size != d.step_size) Print<"\tMaxStepHeight = %1.1f;\n">(file, t.step_size);
  if (t.mass != d.mass) Print<"\tMass = %1.1f;\n">(file, t.mass);

  // This line has a fixed value and doesn't look at the translucency field. A fuzzy thing whose
  // translucency also differs from the template gets a second Translucency line further down.
  if (t.flags & kThingFuzzy) OutWrite(file, "\tTranslucency = 90;\n");
  WriteFlagRows(out, t.flags, kFlagLines);
  WriteFlagRows(out, t.extended_flags, kExtFlagLines);

  WriteDamageFields(out, "ExplodeDamage", t.explode_damage, d.explode_damage);
  // The test is on the stored reference, not on the text it leads to, and no template value is
  // compared. The looked-up text passes through Literal because it ends up between double quotes
  // in the script.
  if (!t.pickup_message.empty())
    Print<"\tPickupMessage = \"%s\";\n">(file,
              out.Literal(DDF_LanguageLookup(out.run, t.pickup_message.c_str()), '"'));
  if (t.castorder != d.castorder) Print<"\tCastOrder = %d;\n">(file, t.castorder);
  // Durations are kept in tics and written in seconds, so they go through TicsToSeconds; the
  // comparison is still made in tics.
  if (t.respawntime != d.respawntime) Print<"\tRespawnTime = %1.1f;\n">(file, TicsToSeconds(t.respawntime));
  if (t.translucency != d.translucency) Print<"\tTranslucency = %d;\n">(file, TranslucencyPercent(t.translucency));
  // The scale is turned round as well as stretched: a stored chance of 0.25 is written as 256 - 64
  // = 192.0, 0 as 256.0 and 1 as 0.0.
  if (t.minatkchance != d.minatkchance)
    Print<"\tMissileChance = %1.1f;\n">(file, 256.0 - static_cast<double>(t.minatkchance) * 256.0);
  if (t.jump_delay != d.jump_delay) Print<"\tJumpDelay = %1.1f;\n">(file, TicsToSeconds(t.jump_delay));
  if (t.jumpheight != d.jumpheight) Print<"\tJumpHeight = %1.1f;\n">(file, t.jumpheight);
  if (t.crouchheight != d.crouchheight) Print<"\tCrouchHeight = %1.1f;\n">(file, t.crouchheight);
  if (t.viewheight != d.viewheight) Print<"\tViewHeight = %1.2f;\n">(file, t.viewheight);
  if (t.shotheight != d.shotheight) Print<"\tShotHeight = %f;\n">(file, t.shotheight);
  if (t.maxfall != d.maxfall) Print<"\tMaxFall = %1.1f;\n">(file, t.maxfall);
  if (t.fast != d.fast) Print<"\tFast = %1.1f;\n">(file, t.fast);
  if (t.sprite_aspect != d.sprite_aspect) Print<"\tXScale = %1.1f;\n">(file, t.sprite_aspect);
  if (t.sprite_scale != d.sprite_scale) Print<"\tYScale = %1.1f;\n">(file, t.sprite_scale);
  if (t.bounce_speed != d.bounce_speed) Print<"\tBounceSpeed = %1.1f;\n">(file, t.bounce_speed);
  if (t.bounce_up != d.bounce_up) Print<"\tBounceUp = %1.1f;\n">(file, t.bounce_up);
  if (t.sight_slope != d.sight_slope) Print<"\tSightSlope = %1.1f;\n">(file, t.sight_slope);
  // The angle is converted to degrees, while the slope above is written as it is stored.
  if (t.sight_angle != d.sight_angle) Print<"\tSightAngle = %1.1f;\n">(file, AngleToDegrees(t.sight_angle));
  if (t.ride_friction != d.ride_friction) Print<"\tRideFriction = %f;\n">(file, t.ride_friction);
  if (t.shadow_trans != d.shadow_trans) Print<"\tShadowTrans = %1.2f;\n">(file, t.shadow_trans);

  WriteSoundRows(out, static_cast<const ThingBody&>(t), kSoundProperties);

  if (t.fuse != d.fuse) Print<"\tFuse = %d;\n">(file, t.fuse);
  // Written as eight hexadecimal digits so that single bits can be read off: a side of 5 gives
  // 0x00000005. Immunity below has the same form.
  if (t.side != d.side) Print<"\tSide = 0x%08x;\n">(file, t.side);
  if (t.playernum != d.playernum) Print<"\tPlayerNum = %d;\n">(file, t.playernum);
  if (t.lung_capacity != d.lung_capacity)
    Print<"\tLungCapacity = %1.1f;\n">(file, TicsToSeconds(t.lung_capacity));
  if (t.gasp_start != d.gasp_start) Print<"\tGaspStart = %1.1f;\n">(file, TicsToSeconds(t.gasp_start));
  WriteDamageFields(out, "ChokeDamage", t.choke_damage, d.choke_damage);
  if (t.bobbing != d.bobbing) Print<"\tBobbing = %1.2f;\n">(file, t.bobbing);
  if (t.immunity != d.immunity) Print<"\tImmunity = 0x%08x;\n">(file, t.immunity);

  // The three attacks are handed over without a test or a template comparison here, so what
  // happens for a thing that lacks one is up to WriteAttackBlock.
  WriteAttackBlock(out, t.closecombat, "CloseCombat");
  WriteAttackBlock(out, t.rangeattack, "RangeAttack");
  WriteAttackBlock(out, t.spareattack, "SpareAttack");

  const HaloInfo& h = t.halo;
  if (h.height != d.halo.height) Print<"\tHaloHeight = %1.1f;\n">(file, h.height);
  if (h.size != d.halo.size) Print<"\tHaloSize = %1.1f;\n">(file, h.size);
  if (h.minsize != d.halo.minsize) Print<"\tHaloMinSize = %1.1f;\n">(file, h.minsize);
  if (h.maxsize != d.halo.maxsize) Print<"\tHaloMaxSize = %1.1f;\n">(file, h.maxsize);
  if (h.translucency != d.halo.translucency) Print<"\tHaloTranslucency = %1.2f;\n">(file, h.translucency);
  // The cast supplies the unsigned argument that %x expects; a colour of 255 prints as 0x000000ff.
  if (h.colour != d.halo.colour) Print<"\tHaloColor = 0x%08x;\n">(file, static_cast<unsigned>(h.colour));
  // Only the first character is tested, so a graphic name is written even when the template has
  // the same one.
  if (h.graphic[0]) Print<"\tHaloGraphic = \"%s\";\n">(file, out.Literal(h.graphic, '"'));

  const DLightInfo& l = t.dlight;
  if (l.type != d.dlight.type) Print<"\tDLightType = %s;\n">(file, DLightTypeName(l.type));
  if (l.intensity != d.dlight.intensity) Print<"\tDLightIntensity = %d;\n">(file, l.intensity);
  if (l.colour != d.dlight.colour) Print<"\tDLightColor = 0x%08x;\n">(file, static_cast<unsigned>(l.colour));
  if (l.height != d.dlight.height) Print<"\tDLightHeight = %1.2f;\n">(file, l.height);

  // None of these references is compared with the template. DropItem and SpitSpot need just the
  // resolved pointer; blood and the respawn effect also need their DDF text, so a pointer that was
  // set without any text writes no line.
  if (t.dropitem) ThingReferenceLine(out, "DropItem", t.dropitem, t.dropitem_ref);
  if (t.blood && !t.blood_ref.empty()) ThingReferenceLine(out, "BloodType", t.blood, t.blood_ref);
  if (t.respawneffect && !t.respawneffect_ref.empty())
    ThingReferenceLine(out, "RespawnEffect", t.respawneffect, t.respawneffect_ref);
  if (t.spitspot) ThingReferenceLine(out, "SpitSpot", t.spitspot, t.spitspot_ref);
}

// Writes one complete class: banner, header, optional pickup handler, states, then the default
// properties. `name` comes from the shared table of class names, while the banner shows the DDF
// name, so the two can differ.
void WriteThingClass(ScriptWriter& out, const ThingDef& t, const char* name) {
  OutputFile& file = out.file;
  WriteClassBanner(out, "// ", t.name.c_str());
  // Only player number 1 derives from PlayerPawn; a thing with player number 2 is written as an
  // Actor like the rest.
  Print<"\nclass %s:%s\n">(file, name, t.playernum == 1 ? "PlayerPawn" : "Actor");
  // A number of 0 means there is none to register, so the line is left out; 3004 would give
  // __mobjinfo__(3004).
  if (t.number != 0) Print<"\t__mobjinfo__(%d)\n">(file, t.number);
  OutWrite(file, "{\n\n");

  if (!t.pickup_benefits.empty() || !t.lose_benefits.empty()) {
    // The generated function starts with ret false and the benefit lines set it to true, so it
    // returns whether at least one benefit was taken.
    OutWrite(file, "boolean HandlePickup(Actor Toucher)\n{\n\tboolean ret = false;\n\n");
    WritePickupHandler(out, t.pickup_benefits);
    OutWrite(file, "\treturn ret;\n}\n\n");
  }

  WriteStateBlock(out, t.first_state, t.last_state);

  OutWrite(file, "defaultproperties\n{\n");
  WriteProperties(out, t);
  // The first brace closes defaultproperties, the second the class body opened after the header.
  OutWrite(file, "}\n\n}\n\n");
}

}  // namespace

// Turns each supported benefit into an if statement whose body sets ret. The lines rely on their
// surroundings: the enclosing script function must declare ret and Toucher, as the one from
// WriteThingClass does. A case that ends in break leaves its if open for the shared line after the
// switch; a case that ends in continue has nothing left to complete.
void WritePickupHandler(ScriptWriter& out, const BenefitList& benefits) {
  OutputFile& file = out.file;
  int32_t first_weapon = DDF_WeaponFirstLive(out.run);
  for (const Benefit& b : benefits) {
    switch (b.kind) {
      case kBenefitAmmo:
        Print<"\tif (Toucher.GiveAmmo(%s, %d))\n">(file, AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      // The limit is only ever raised: with 400 in the list, a player at 200 goes to 400 and ret
      // becomes true, while a player at 600 keeps 600. The block sets ret inside its own braces,
      // hence the continue.
      case kBenefitAmmoLimit: {
        const char* ammo = AmmoName(b.sub_type);
        int32_t amount = TruncateToInt(b.amount);
        Print<"\tif (Toucher.Player->MaxAmmo[%s] < %d)\n">(file, ammo, amount);
        OutWrite(file, "\t{\n");
        Print<"\t\tToucher.Player->MaxAmmo[%s] = %d;\n">(file, ammo, amount);
        OutWrite(file, "\t\tret = true;\n\t}\n");
        continue;
      }
      case kBenefitWeapon:
        // The number is counted from the first live weapon: a sub_type of 12 with a first index of
        // 10 gives GiveWeapon(2, bDropped).
        Print<"\tif (Toucher.GiveWeapon(%d, bDropped))\n">(file, b.sub_type - first_weapon);
        break;
      case kBenefitKey:
        Print<"\tif (Toucher.GiveCard(%s))\n">(file, KeyName(b.sub_type));
        break;
      case kBenefitHealth:
        Print<"\tif (Toucher.GiveBody(%d, %d))\n">(file, TruncateToInt(b.amount), TruncateToInt(b.limit));
        break;
      case kBenefitArmour:
        // The armour class is shifted by one, so sub_type 0 is written as 1.
        Print<"\tif (Toucher.GiveArmor2(%d, %d, %d))\n">(file, b.sub_type + 1, TruncateToInt(b.amount),
                  TruncateToInt(b.limit));
        break;
      case kBenefitPowerup:
        // The automap is given as an item, without amount or limit; the other powerups pass both.
        if (b.sub_type == kPowerupAutomap)
          OutWrite(file, "\tif (Toucher.GiveItem(IT_ALL_MAP))\n");
        else
          Print<"\tif (Toucher.GivePower2(%s, %1.1f, %1.1f))\n">(file, PowerName(b.sub_type), b.amount, b.limit);
        break;
      // An unknown kind must skip the line after the switch. With no if before it, that line would
      // set ret unconditionally or attach to the wrong statement.
      default:
        continue;
    }
    // This is the body of the if that the chosen case has just written, so nothing may be printed
    // between the two.
    OutWrite(file, "\t\tret = true;\n");
  }
}

void WriteThingsFile(TypesRun& run, OutputSet& set, const std::string& progs_dir, const ThingClassNames& classes) {
  std::string path = StringPrintf("%s/things.tgs", progs_dir.c_str());
  OutputFile& file = OutputStart(set, run, path);
  ScriptWriter out(run, classes, file);

  OutWrite(file, "// Forward declarations.\n");
  // All classes are declared before the first is defined, because a property such as DropItem may
  // name a class that comes later in the file or the class itself.
  classes.ForEachLive([&](const ThingDef&, const char* name) { Print<"class %s;\n">(file, name); });
  OutWrite(file, "\n");
  classes.ForEachLive([&](const ThingDef& t, const char* name) { WriteThingClass(out, t, name); });
}
