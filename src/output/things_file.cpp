// things.tgs: one target class per live thing, with its pickup handler, its
// state table and the properties that differ from the things template.
#include "output/things_file.h"

#include "ddf/types/language.h"
#include "ddf/types/things.h"
#include "ddf/types/weapons.h"
#include "output/attack_block.h"
#include "output/emitters.h"
#include "output/names.h"
#include "output/print.h"
#include "output/property_rows.h"
#include "output/writers.h"
#include "support/kiln.h"

namespace {

// The state properties, in output order, with the record field each reads.
const StateRow<ThingBody> kStateProperties[] = {
    {"\tSpawnState = S_%d;\n", &ThingBody::spawn_state},
    {"\tIdleState = S_%d;\n", &ThingBody::idle_state},
    {"\tSeeState = S_%d;\n", &ThingBody::chase_state},
    {"\tPainState = S_%d;\n", &ThingBody::pain_state},
    {"\tMissileState = S_%d;\n", &ThingBody::missile_state},
    {"\tMeleeState = S_%d;\n", &ThingBody::melee_state},
    {"\tDeathState = S_%d;\n", &ThingBody::death_state},
    {"\tGibsDeathState = S_%d;\n", &ThingBody::overkill_state},
    {"\tRaiseState = S_%d;\n", &ThingBody::respawn_state},
    {"\tResState = S_%d;\n", &ThingBody::resurrect_state},
    {"\tMeanderState = S_%d;\n", &ThingBody::meander_state},
    {"\tBounceState = S_%d;\n", &ThingBody::bounce_state},
    {"\tTouchState = S_%d;\n", &ThingBody::touch_state},
    {"\tJumpState = S_%d;\n", &ThingBody::jump_state},
    {"\tGibState = S_%d;\n", &ThingBody::gib_state},
};

// The special word; FUZZY (written first) is handled before this table.
const FlagRow kFlagLines[] = {
    {MF_SPECIAL, "\tbSpecial = true;\n"},
    {MF_SOLID, "\tbSolid = true;\n"},
    {MF_SHOOTABLE, "\tbShootable = true;\n"},
    {MF_NOSECTOR, "\tbHidden = true;\n"},
    {MF_NOBLOCKMAP, "\tbNoBlockmap = true;\n"},
    {MF_SPAWNCEILING, "\tbSpawnCeiling = true;\n"},
    {MF_NOGRAVITY, "\tbNoGravity = true;\n"},
    {MF_DROPOFF, "\tbDropOff = true;\n"},
    {MF_PICKUP, "\tbPickUp = true;\n"},
    {MF_NOCLIP, "\tbColideWithWorld = false;\n\tbColideWithThings = false;\n"},
    {MF_SLIDE, "\tbSlide = true;\n"},
    {MF_FLOAT, "\tbFloat = true;\n"},
    {MF_TELEPORT, "\tbTeleport = true;\n"},
    {MF_MISSILE, "\tbMissile = true;\n"},
    {MF_DROPPED, "\tbDropped = true;\n"},
    {MF_DAMAGESMOKE, "\tbNoBlood = true;\n"},
    {MF_CORPSE, "\tbCorpse = true;\n"},
    {MF_COUNTKILL, "\tbCountKill = true;\n"},
    {MF_COUNTITEM, "\tbCountItem = true;\n"},
    {MF_NODEATHMATCH, "\tbNoDeathmatch = true;\n"},
    {MF_STEALTH, "\tbStealth = true;\n"},
    {MF_TOUCHY, "\tbTouchy = true;\n"},
};

const FlagRow kExtFlagLines[] = {
    {EF_BOSSMAN, "\tbBoss = true;\n"},
    {EF_NORESPAWN, "\tbNoRespawn = true;\n"},
    {EF_NOGRAVKILL, "\tbNoGravKill = true;\n"},
    {EF_DISLOYAL, "\tbDisloyalType = true;\n"},
    {EF_OWNATTACKHURTS, "\tbOwnAttackHurts = true;\n"},
    {EF_TRIGGERHAPPY, "\tbTriggerHappy = true;\n"},
    {EF_NEVERTARGET, "\tbNeverTarget = true;\n"},
    {EF_NOGRUDGE, "\tbNoGrudge = true;\n"},
    {EF_NORESURRECT, "\tbNoResurect = true;\n"},
    {EF_BOUNCE, "\tbBounce = true;\n"},
    {EF_EDGEWALKER, "\tbEdgeWalker = true;\n"},
    {EF_GRAVFALL, "\tbGravFall = true;\n"},
    {EF_CLIMBABLE, "\tbClimbable = true;\n"},
    {EF_WATERWALKER, "\tbWaterWalker = true;\n"},
    {EF_MONSTER, "\tbMonster = true;\n"},
    {EF_CROSSLINES, "\tbCrossLines = true;\n"},
    {EF_NOFRICTION, "\tbNoFriction = true;\n"},
    {EF_EXTRA, "\tbExtra = true;\n"},
    {EF_USABLE, "\tbUsable = true;\n"},
    {EF_BLOCKSHOTS, "\tbBlockShots = true;\n"},
    {EF_TUNNEL, "\tbTunnel = true;\n"},
};

// The sound properties, in output order.
const SoundRow<ThingBody> kSoundProperties[] = {
    {"\tSightSound = '%s';\n", &ThingBody::seesound},
    {"\tAttackSound = '%s';\n", &ThingBody::attacksound},
    {"\tPainSound = '%s';\n", &ThingBody::painsound},
    {"\tDeathSound = '%s';\n", &ThingBody::deathsound},
    {"\tOverkillSound = '%s';\n", &ThingBody::overkill_sound},
    {"\tActiveSound = '%s';\n", &ThingBody::activesound},
    {"\tWalkSound = '%s';\n", &ThingBody::walksound},
    {"\tJumpSound = '%s';\n", &ThingBody::jump_sound},
    {"\tNoWaySound = '%s';\n", &ThingBody::noway_sound},
    {"\tOofSound = '%s';\n", &ThingBody::oof_sound},
    {"\tGaspSound = '%s';\n", &ThingBody::gasp_sound},
};

// "\t<Property> = <Class>; // <DDF text>" for a thing named by text.
void ThingReferenceLine(ScriptWriter& out, const char* property, const ThingDef* thing, const std::string& text) {
  OutPrintf(out.file, "\t%s = %s; // %s\n", property, out.ThingClassName(*thing), out.Comment(text.c_str()));
}

void WriteProperties(ScriptWriter& out, const ThingDef& t) {
  OutputFile& file = out.file;
  const ThingBody& d = ThingDefaults();

  WriteStateRows(out, static_cast<const ThingBody&>(t), kStateProperties);

  if (t.reactiontime != d.reactiontime) OutPrintf(file, "\tReactionCount = %d;\n", t.reactiontime);
  if (t.painchance != d.painchance) OutPrintf(file, "\tPainChance = %f;\n", t.painchance);
  if (t.spawnhealth != d.spawnhealth) {
    int32_t health = TruncateToInt(t.spawnhealth);
    OutPrintf(file, "\tHealth = %d;\n", health);
    OutPrintf(file, "\tGibsHealth = %d;\n", Negate(health));
  }
  if (t.speed != d.speed) {
    if (t.extended_flags & EF_MONSTER)
      OutPrintf(file, "\tStepSpeed = %1.1f;\n", t.speed);
    else
      OutPrintf(file, "\tSpeed = %1.1f;\n", static_cast<double>(t.speed) * 35.0);
  }
  if (t.float_speed != d.float_speed) OutPrintf(file, "\tFloatSpeed = %1.1f;\n", t.float_speed);
  if (t.radius != d.radius) OutPrintf(file, "\tRadius = %1.1f;\n", t.radius);
  if (t.height != d.height) OutPrintf(file, "\tHeight = %1.1f;\n", t.height);
  if (t.step_size != d.step_size) OutPrintf(file, "\tMaxStepHeight = %1.1f;\n", t.step_size);
  if (t.mass != d.mass) OutPrintf(file, "\tMass = %1.1f;\n", t.mass);

  if (t.flags & MF_FUZZY) OutWrite(file, "\tTranslucency = 90;\n");
  WriteFlagRows(out, t.flags, kFlagLines);
  WriteFlagRows(out, t.extended_flags, kExtFlagLines);

  WriteDamageFields(out, "ExplodeDamage", t.explode_damage, d.explode_damage);
  if (!t.pickup_message.empty())
    OutPrintf(file, "\tPickupMessage = \"%s\";\n",
              out.Literal(DDF_LanguageLookup(out.run, t.pickup_message.c_str()), '"'));
  if (t.castorder != d.castorder) OutPrintf(file, "\tCastOrder = %d;\n", t.castorder);
  if (t.respawntime != d.respawntime) OutPrintf(file, "\tRespawnTime = %1.1f;\n", TicsToSeconds(t.respawntime));
  if (t.translucency != d.translucency) OutPrintf(file, "\tTranslucency = %d;\n", TranslucencyPercent(t.translucency));
  if (t.minatkchance != d.minatkchance)
    OutPrintf(file, "\tMissileChance = %1.1f;\n", 256.0 - static_cast<double>(t.minatkchance) * 256.0);
  if (t.jump_delay != d.jump_delay) OutPrintf(file, "\tJumpDelay = %1.1f;\n", TicsToSeconds(t.jump_delay));
  if (t.jumpheight != d.jumpheight) OutPrintf(file, "\tJumpHeight = %1.1f;\n", t.jumpheight);
  if (t.crouchheight != d.crouchheight) OutPrintf(file, "\tCrouchHeight = %1.1f;\n", t.crouchheight);
  if (t.viewheight != d.viewheight) OutPrintf(file, "\tViewHeight = %1.2f;\n", t.viewheight);
  if (t.shotheight != d.shotheight) OutPrintf(file, "\tShotHeight = %f;\n", t.shotheight);
  if (t.maxfall != d.maxfall) OutPrintf(file, "\tMaxFall = %1.1f;\n", t.maxfall);
  if (t.fast != d.fast) OutPrintf(file, "\tFast = %1.1f;\n", t.fast);
  if (t.sprite_aspect != d.sprite_aspect) OutPrintf(file, "\tXScale = %1.1f;\n", t.sprite_aspect);
  if (t.sprite_scale != d.sprite_scale) OutPrintf(file, "\tYScale = %1.1f;\n", t.sprite_scale);
  if (t.bounce_speed != d.bounce_speed) OutPrintf(file, "\tBounceSpeed = %1.1f;\n", t.bounce_speed);
  if (t.bounce_up != d.bounce_up) OutPrintf(file, "\tBounceUp = %1.1f;\n", t.bounce_up);
  if (t.sight_slope != d.sight_slope) OutPrintf(file, "\tSightSlope = %1.1f;\n", t.sight_slope);
  if (t.sight_angle != d.sight_angle) OutPrintf(file, "\tSightAngle = %1.1f;\n", AngleToDegrees(t.sight_angle));
  if (t.ride_friction != d.ride_friction) OutPrintf(file, "\tRideFriction = %f;\n", t.ride_friction);
  if (t.shadow_trans != d.shadow_trans) OutPrintf(file, "\tShadowTrans = %1.2f;\n", t.shadow_trans);

  WriteSoundRows(out, static_cast<const ThingBody&>(t), kSoundProperties);

  if (t.fuse != d.fuse) OutPrintf(file, "\tFuse = %d;\n", t.fuse);
  if (t.side != d.side) OutPrintf(file, "\tSide = 0x%08x;\n", t.side);
  if (t.playernum != d.playernum) OutPrintf(file, "\tPlayerNum = %d;\n", t.playernum);
  if (t.lung_capacity != d.lung_capacity)
    OutPrintf(file, "\tLungCapacity = %1.1f;\n", TicsToSeconds(t.lung_capacity));
  if (t.gasp_start != d.gasp_start) OutPrintf(file, "\tGaspStart = %1.1f;\n", TicsToSeconds(t.gasp_start));
  WriteDamageFields(out, "ChokeDamage", t.choke_damage, d.choke_damage);
  if (t.bobbing != d.bobbing) OutPrintf(file, "\tBobbing = %1.2f;\n", t.bobbing);
  if (t.immunity != d.immunity) OutPrintf(file, "\tImmunity = 0x%08x;\n", t.immunity);

  WriteAttackBlock(out, t.closecombat, "CloseCombat");
  WriteAttackBlock(out, t.rangeattack, "RangeAttack");
  WriteAttackBlock(out, t.spareattack, "SpareAttack");

  const HaloInfo& h = t.halo;
  if (h.height != d.halo.height) OutPrintf(file, "\tHaloHeight = %1.1f;\n", h.height);
  if (h.size != d.halo.size) OutPrintf(file, "\tHaloSize = %1.1f;\n", h.size);
  if (h.minsize != d.halo.minsize) OutPrintf(file, "\tHaloMinSize = %1.1f;\n", h.minsize);
  if (h.maxsize != d.halo.maxsize) OutPrintf(file, "\tHaloMaxSize = %1.1f;\n", h.maxsize);
  if (h.translucency != d.halo.translucency) OutPrintf(file, "\tHaloTranslucency = %1.2f;\n", h.translucency);
  if (h.colour != d.halo.colour) OutPrintf(file, "\tHaloColor = 0x%08x;\n", static_cast<unsigned>(h.colour));
  if (h.graphic[0]) OutPrintf(file, "\tHaloGraphic = \"%s\";\n", out.Literal(h.graphic, '"'));

  const DLightInfo& l = t.dlight;
  if (l.type != d.dlight.type) OutPrintf(file, "\tDLightType = %s;\n", DLightTypeName(l.type));
  if (l.intensity != d.dlight.intensity) OutPrintf(file, "\tDLightIntensity = %d;\n", l.intensity);
  if (l.colour != d.dlight.colour) OutPrintf(file, "\tDLightColor = 0x%08x;\n", static_cast<unsigned>(l.colour));
  if (l.height != d.dlight.height) OutPrintf(file, "\tDLightHeight = %1.2f;\n", l.height);

  if (t.dropitem) ThingReferenceLine(out, "DropItem", t.dropitem, t.dropitem_ref);
  if (t.blood && !t.blood_ref.empty()) ThingReferenceLine(out, "BloodType", t.blood, t.blood_ref);
  if (t.respawneffect && !t.respawneffect_ref.empty())
    ThingReferenceLine(out, "RespawnEffect", t.respawneffect, t.respawneffect_ref);
  if (t.spitspot) ThingReferenceLine(out, "SpitSpot", t.spitspot, t.spitspot_ref);
}

void WriteThingClass(ScriptWriter& out, const ThingDef& t, const char* name) {
  OutputFile& file = out.file;
  WriteClassBanner(out, "// ", t.name);
  OutPrintf(file, t.playernum == 1 ? "\nclass %s:PlayerPawn\n" : "\nclass %s:Actor\n", name);
  if (t.number != 0) OutPrintf(file, "\t__mobjinfo__(%d)\n", t.number);
  OutWrite(file, "{\n\n");

  if (!t.pickup_benefits.empty() || !t.lose_benefits.empty()) {
    OutWrite(file, "boolean HandlePickup(Actor Toucher)\n{\n\tboolean ret = false;\n\n");
    WritePickupHandler(out, t.pickup_benefits);
    OutWrite(file, "\treturn ret;\n}\n\n");
  }

  WriteStateBlock(out, t.first_state, t.last_state);

  OutWrite(file, "defaultproperties\n{\n");
  WriteProperties(out, t);
  OutWrite(file, "}\n\n}\n\n");
}

}  // namespace

void WritePickupHandler(ScriptWriter& out, const BenefitList& benefits) {
  OutputFile& file = out.file;
  int32_t first_weapon = DDF_WeaponFirstLive(out.run);
  for (const Benefit& b : benefits) {
    switch (b.kind) {
      case BENEFIT_AMMO:
        OutPrintf(file, "\tif (Toucher.GiveAmmo(%s, %d))\n", AmmoName(b.sub_type), TruncateToInt(b.amount));
        break;
      case BENEFIT_AMMO_LIMIT: {
        const char* ammo = AmmoName(b.sub_type);
        int32_t amount = TruncateToInt(b.amount);
        OutPrintf(file, "\tif (Toucher.Player->MaxAmmo[%s] < %d)\n", ammo, amount);
        OutWrite(file, "\t{\n");
        OutPrintf(file, "\t\tToucher.Player->MaxAmmo[%s] = %d;\n", ammo, amount);
        OutWrite(file, "\t\tret = true;\n\t}\n");
        continue;
      }
      case BENEFIT_WEAPON:
        OutPrintf(file, "\tif (Toucher.GiveWeapon(%d, bDropped))\n", b.sub_type - first_weapon);
        break;
      case BENEFIT_KEY:
        OutPrintf(file, "\tif (Toucher.GiveCard(%s))\n", KeyName(b.sub_type));
        break;
      case BENEFIT_HEALTH:
        OutPrintf(file, "\tif (Toucher.GiveBody(%d, %d))\n", TruncateToInt(b.amount), TruncateToInt(b.limit));
        break;
      case BENEFIT_ARMOUR:
        OutPrintf(file, "\tif (Toucher.GiveArmor2(%d, %d, %d))\n", b.sub_type + 1, TruncateToInt(b.amount),
                  TruncateToInt(b.limit));
        break;
      case BENEFIT_POWERUP:
        if (b.sub_type == kPowerupAutomap)
          OutWrite(file, "\tif (Toucher.GiveItem(IT_ALL_MAP))\n");
        else
          OutPrintf(file, "\tif (Toucher.GivePower2(%s, %1.1f, %1.1f))\n", PowerName(b.sub_type), b.amount, b.limit);
        break;
      default:
        continue;
    }
    OutWrite(file, "\t\tret = true;\n");
  }
}

void WriteThingsFile(Kiln& run, const ThingClassNames& classes) {
  std::string path = StringPrintf("%s/things.tgs", run.progs_dir.c_str());
  LogPrintf(run, "Writing %s\n", path.c_str());
  OutputFile& file = OutputOpen(run, path);
  ScriptWriter out(run, classes, file);

  OutWrite(file, "// Forward declarations.\n");
  classes.ForEachLive([&](const ThingDef&, const char* name) { OutPrintf(file, "class %s;\n", name); });
  OutWrite(file, "\n");
  classes.ForEachLive([&](const ThingDef& t, const char* name) { WriteThingClass(out, t, name); });
}
