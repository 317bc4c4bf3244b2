// The game's generated sounds, made on first use and shared (clips are immutable):
//   "Click"       a short UI click
//   "Shot"        a gunshot: a noise crack over a low thump
//   "EngineLoop"  one second of a steam engine's chuff, four beats, seamless when looped
//   "MenuMusic"   eight seconds of a plucked tune over a bass, seamless when looped
//   "DangerMusic" four seconds of a swelling drone with tritone stabs, seamless when looped
//   "ZombieDeath", "VampireDeath", "BankerDeath", "GunmanDeath"   each enemy kind's death cry
//   "GunmanShot"  the gunmen's shot
//   the weapons: per gun (Revolver, Rifle, Shotgun, OldPistol) its "...Shot", one "...Round" going in,
//   the "...Dry" click, the reload's start and end ("RevolverCylinder", "RifleLever", "ShotgunBreak",
//   "OldPistolLatch") and, but for the old pistol, "...Hit" and "...HeadShot"; "AxeSwing", "AxeHit",
//   "KatanaSwing", "KatanaHit", "TorchSwing", "TorchHit"; "FuseBurn" (3 s) and "Explosion"
//   "TurretShot"  an auto-turret's shot: a dry burst with a metallic ring
//   "TurretReload" two clacks of an ammunition belt going into a turret
// An unknown name logs a warning and gives nullptr, which AudioSource treats as "no clip".
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace dl::content {

AudioClipRef Clip(const std::string& name);
/// Every name Clip() knows.
const std::vector<std::string>& ClipNames();

}  // namespace dl::content
