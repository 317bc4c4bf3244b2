// The hit rules of every weapon against every kind of struck collider: which contract takes what damage,
// which sound plays and where an impact effect shows.
#include <numeric>
#include <ostream>
#include <sstream>

#include "WeaponsFixture.h"

namespace dl::test::weapons {
namespace {

enum class Weapon { Revolver, Pellets, OldPistol, Axe };
enum class Struck {
  Contract,           // a collider whose own object carries the contract (TransparentFX)
  HeadUnderContract,  // a collider tagged "EnemyHead", the contract on its parent
  Both,               // a collider with the contract on itself, also tagged "EnemyHead"
  HeadAlone,          // tagged "EnemyHead", no contract anywhere
  Wall,               // a plain "Default" collider
  ContractOnDefault,  // the contract on a "Default" collider
};

struct Case {
  Weapon weapon;
  Struck struck;
  std::vector<int> damage;  // what the contract receives, in order
  int bodySounds;           // the weapon's hit sound
  int headSounds;
  int impacts;              // impact-pool emissions of 10
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  const char* w[] = {"Revolver", "Pellets", "OldPistol", "Axe"};
  const char* s[] = {"Contract", "HeadUnderContract", "Both", "HeadAlone", "Wall", "ContractOnDefault"};
  return os << w[static_cast<int>(c.weapon)] << "_" << s[static_cast<int>(c.struck)];
}

const std::vector<int> k3x15{15, 15, 15};
const std::vector<int> k3x100{100, 100, 100};

const Case kCases[] = {
    // Revolver (25, head 100): body first, else the head, then the impact rule for "Default".
    {Weapon::Revolver, Struck::Contract, {25}, 1, 0, 0},
    {Weapon::Revolver, Struck::HeadUnderContract, {100}, 0, 1, 0},
    {Weapon::Revolver, Struck::Both, {25}, 1, 0, 0},
    {Weapon::Revolver, Struck::HeadAlone, {}, 0, 0, 0},
    {Weapon::Revolver, Struck::Wall, {}, 0, 0, 1},
    {Weapon::Revolver, Struck::ContractOnDefault, {25}, 1, 0, 1},
    // Three shotgun pellets (15, head 100), each with the revolver's rules.
    {Weapon::Pellets, Struck::Contract, k3x15, 3, 0, 0},
    {Weapon::Pellets, Struck::HeadUnderContract, k3x100, 0, 3, 0},
    {Weapon::Pellets, Struck::Both, k3x15, 3, 0, 0},
    {Weapon::Pellets, Struck::HeadAlone, {}, 0, 0, 0},
    {Weapon::Pellets, Struck::Wall, {}, 0, 0, 3},
    {Weapon::Pellets, Struck::ContractOnDefault, k3x15, 3, 0, 3},
    // Old pistol (20): the head rule on its own, 5 x damage; never a hit sound.
    {Weapon::OldPistol, Struck::Contract, {20}, 0, 0, 0},
    {Weapon::OldPistol, Struck::HeadUnderContract, {100}, 0, 0, 0},
    {Weapon::OldPistol, Struck::Both, {20, 100}, 0, 0, 0},
    {Weapon::OldPistol, Struck::HeadAlone, {}, 0, 0, 0},
    {Weapon::OldPistol, Struck::Wall, {}, 0, 0, 1},
    {Weapon::OldPistol, Struck::ContractOnDefault, {20}, 0, 0, 1},
    // Axe (35): only a contract on the collider's own object; no head rule, no impact effect.
    {Weapon::Axe, Struck::Contract, {35}, 1, 0, 0},
    {Weapon::Axe, Struck::HeadUnderContract, {}, 0, 0, 0},
    {Weapon::Axe, Struck::Both, {35}, 1, 0, 0},
    {Weapon::Axe, Struck::HeadAlone, {}, 0, 0, 0},
    {Weapon::Axe, Struck::Wall, {}, 0, 0, 0},
    {Weapon::Axe, Struck::ContractOnDefault, {35}, 1, 0, 0},
};

class HitRules : public WeaponsTest, public ::testing::WithParamInterface<Case> {
 protected:
  /// Builds the struck collider straight ahead; returns the object whose contract should be hit.
  SceneObject& Place(Struck s) {
    const Vector3 size{1, 1, 1};
    switch (s) {
      case Struck::Contract: return Box("Struck", kNear, size, Layers::TransparentFX, true, false);
      case Struck::HeadUnderContract: {
        SceneObject& enemy = Make("Enemy");
        enemy.SetLayer(Layers::TransparentFX);
        enemy.AddComponent<Target>();
        SceneObject& head = Box("Struck", kNear, size, Layers::TransparentFX, false, true);
        head.transform().SetParent(&enemy.transform(), true);
        return enemy;
      }
      case Struck::Both: return Box("Struck", kNear, size, Layers::TransparentFX, true, true);
      case Struck::HeadAlone: return Box("Struck", kNear, size, Layers::TransparentFX, false, true);
      case Struck::Wall: return Box("Struck", kNear, size, Layers::Default, false, false);
      case Struck::ContractOnDefault: return Box("Struck", kNear, size, Layers::Default, true, false);
    }
    return Make("Unreached");
  }
  int Impacts() const {
    int n = 0;
    for (SceneObject* e : impacts) n += e->GetComponent<ParticleSystem>()->emittedCount();
    return n / Firearm::kImpactParticles;
  }
};

TEST_P(HitRules, EachWeaponHurtsSoundsAndMarksAsItsRulesSay) {
  const Case& c = GetParam();
  SceneObject& recipient = Place(c.struck);
  Firearm* gun = nullptr;
  switch (c.weapon) {
    case Weapon::Revolver: gun = &GunInHand<Revolver>("Gun", 25); break;
    case Weapon::Pellets: gun = &GunInHand<Shotgun>("Gun", 15); break;
    case Weapon::OldPistol: gun = &GunInHand<OldPistol>("Gun", 20); break;
    case Weapon::Axe: AxeInHand(35); break;
  }
  Frames(2);
  hub->BulletAttack();
  Seconds(1.0f);

  const Target* target = TargetOf(recipient);
  EXPECT_EQ(target ? target->hits : std::vector<int>{}, c.damage);
  const char* body = c.weapon == Weapon::Axe ? "axehit" : "hit";
  EXPECT_EQ(Plays(body), c.bodySounds);
  EXPECT_EQ(Plays("head"), c.headSounds);
  EXPECT_EQ(Impacts(), c.impacts);
  if (gun) {
    EXPECT_EQ(gun->currentAmmoInMagazine, 5) << "one round a shot";
  }
  if (c.weapon == Weapon::Pellets) {
    EXPECT_EQ(log.Count(LogLevel::Info, "Struck"), 3) << "each pellet names what it struck";
  }
}

INSTANTIATE_TEST_SUITE_P(AllWeapons, HitRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::ostringstream os;
                           os << info.param;
                           return os.str();
                         });

}  // namespace
}  // namespace dl::test::weapons
