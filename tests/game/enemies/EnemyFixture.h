// A small scene for the enemy tests: the player's head (tag "Head", HeadTrigger) at the origin, the corpse
// parent (ParrentBot) and enemy templates built the way the game's templates are: the root (tag "Enemy",
// layer "TransparentFX") with the enemy component, a solid capsule, an agent, a setter and an animator (all
// off), a hit effect; below it the head collider ("EnemyHead"), the attack zone ("EnemyBlock", damage 10),
// the hips (kinematic body with the death sound) and the body mesh beside them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/nav/DestinationSetter.h"
#include "engine/nav/PathAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/enemies/Bandit.h"
#include "game/enemies/BanditFort.h"
#include "game/enemies/Bot.h"
#include "game/enemies/BotNew.h"
#include "game/enemies/BulletBandit.h"
#include "game/enemies/EnemyBlock.h"
#include "game/enemies/ParrentBot.h"
#include "game/player/HeadTrigger.h"
#include "support/EngineFixture.h"

namespace dl::test::enemies {

inline std::shared_ptr<AnimatorController> EnemyController() {
  static auto c = [] {
    auto ctrl = std::make_shared<AnimatorController>("EnemyTest");
    ctrl->AddState("Idle", 1.0f);
    ctrl->AddParameter("isVisible", AnimatorControllerParameterType::Bool);
    ctrl->AddParameter("isAttack", AnimatorControllerParameterType::Bool);
    return ctrl;
  }();
  return c;
}

/// What a test template can vary.
struct EnemySetup {
  int heal = 100;
  float detectionRange = 20.0f;
  bool isPursuit = false;
  /// Called last in the builder, for extra parts or settings.
  std::function<void(SceneObject& root, EnemyCore& enemy)> extra;
};

class EnemyTest : public EngineTest {
 protected:
  void SetUp() override {
    Random::InitState(4242);
    head = &Make("Head");
    head->SetTag("Head");
    headTrigger = &head->AddComponent<HeadTrigger>();
    corpses = &Make("Corpses");
    corpses->AddComponent<ParrentBot>();
    deathClip = AudioClips::Tone("Death", 200, 0.3f);
    shotClip = AudioClips::Tone("Shot", 900, 0.1f);
  }

  /// Builds the shared skeleton of an enemy template on root around its component.
  void BuildParts(SceneObject& root, EnemyCore& e, const EnemySetup& setup) {
    Scene& s = root.scene();
    root.SetTag("Enemy");
    root.SetLayer(Layers::TransparentFX);
    root.AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3{0, 0.9f, 0});
    e.heal = setup.heal;
    e.detectionRange = setup.detectionRange;
    e.isPursuit = setup.isPursuit;
    PathAgent& agent = root.AddComponent<PathAgent>();
    agent.SetEnabled(false);
    root.AddComponent<DestinationSetter>().SetEnabled(false);
    Animator& animator = root.AddComponent<Animator>();
    animator.runtimeAnimatorController = EnemyController();
    animator.SetEnabled(false);
    e.anim = &animator;
    ParticleSystem& hit = root.AddComponent<ParticleSystem>();
    hit.playOnAwake = false;
    hit.looping = false;
    e.vfx = &hit;

    SceneObject& enemyHead = s.CreateObject("EnemyHeadCollider", &root.transform());
    enemyHead.SetTag("EnemyHead");
    enemyHead.SetLayer(Layers::TransparentFX);
    enemyHead.transform().SetLocalPosition({0, 1.7f, 0});
    enemyHead.AddComponent<SphereCollider>(0.2f);

    SceneObject& zone = s.CreateObject("AttackZone", &root.transform());
    zone.SetTag("EnemyBlock");
    zone.SetLayer(Layers::Zones);
    zone.transform().SetLocalPosition({0, 1, 0.6f});
    zone.AddComponent<BoxCollider>(Vector3{0.8f, 1.6f, 0.8f}).SetIsTrigger(true);
    zone.AddComponent<EnemyBlock>().damage = 10;
    e.attackTrigger = &zone;

    SceneObject& hips = s.CreateObject("Hips", &root.transform());
    hips.SetLayer(Layers::Ragdoll);
    hips.transform().SetLocalPosition({0, 1, 0});
    hips.AddComponent<BoxCollider>(Vector3{0.4f, 0.5f, 0.25f});
    Rigidbody& rb = hips.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    AudioSource& death = hips.AddComponent<AudioSource>();
    death.playOnAwake = false;
    death.clip = deathClip;
    e.colHips = &hips;
    e.body = &rb;
    e.ragdolls = {&rb};
    e.sound = &death;

    SceneObject& mesh = s.CreateObject("Body", &root.transform());
    e.objBody = &mesh.transform();
    if (setup.extra) setup.extra(root, e);
  }

  /// A melee bot template; with banker, a code note whose collider comes on and body drops at death.
  template <class T = Bot>
  TemplateRef BotTemplate(EnemySetup setup = {}, bool banker = false) {
    return MakeTemplate("Bot", [this, setup, banker](SceneObject& root) {
      T& bot = root.template AddComponent<T>();
      BuildParts(root, bot, setup);
      SceneObject& shot = root.scene().CreateObject("HeadShot", &root.transform());
      bot.objHeadShot = &shot;
      if (banker) {
        SceneObject& note = root.scene().CreateObject("Note", &root.transform());
        BoxCollider& col = note.AddComponent<BoxCollider>(Vector3{0.2f, 0.3f, 0.02f});
        col.SetEnabled(false);
        Rigidbody& rb = note.AddComponent<Rigidbody>();
        rb.SetIsKinematic(true);
        bot.rbCode = &rb;
        bot.colCode = &col;
        bot.textCode = &note.AddComponent<Text>();
        Ref<T> self(&bot);
        bot.ueBankir.AddListener(
            [self] {
              if (self) self->DropCode();
            },
            &bot);
      }
    });
  }

  /// A gunman template (Bandit or BanditFort, or a test subclass); its hand holds the muzzle.
  template <class T>
  TemplateRef GunmanTemplate(EnemySetup setup = {}) {
    return MakeTemplate("Gunman", [this, setup](SceneObject& root) {
      T& g = root.template AddComponent<T>();
      BuildParts(root, g, setup);
      SceneObject& hand = root.scene().CreateObject("Hand", &root.transform());
      hand.transform().SetLocalPosition({0.4f, 1.5f, 0.2f});
      SceneObject& muzzle = root.scene().CreateObject("Muzzle", &hand.transform());
      muzzle.transform().SetLocalPosition({0, 0, 0.5f});
      g.hand = &hand.transform();
      g.pointBullet = &muzzle.transform();
      g.bullet = BulletTemplate();
      g.clipShoot = shotClip;
    });
  }

  /// The bullet; each creation's game time goes into bulletTimes.
  TemplateRef BulletTemplate() {
    if (!bulletTemplate)
      bulletTemplate = MakeTemplate("Bullet", [this](SceneObject& root) {
        root.SetTag("Bullet");
        root.SetLayer(Layers::TransparentFX);
        root.AddComponent<SphereCollider>(0.1f).SetIsTrigger(true);
        root.AddComponent<Rigidbody>().SetIsKinematic(true);
        root.AddComponent<BulletBandit>();
        bulletTimes.push_back(Time::time());
      });
    return bulletTemplate;
  }

  template <class T>
  T& Spawn(const TemplateRef& t, Vector3 at, Transform* parent = nullptr) {
    SceneObject* o = scene().Instantiate(t, at, Quaternion::identity(), parent);
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<T>();
  }

  int DeathPlays() const { return AudioRecorder::Current().Count("Death"); }
  int ShotPlays() const { return AudioRecorder::Current().Count("Shot"); }

  SceneObject* head = nullptr;
  HeadTrigger* headTrigger = nullptr;
  SceneObject* corpses = nullptr;
  AudioClipRef deathClip;
  AudioClipRef shotClip;
  TemplateRef bulletTemplate;
  std::vector<float> bulletTimes;
};

}  // namespace dl::test::enemies
