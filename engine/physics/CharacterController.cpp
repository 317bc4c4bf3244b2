/*
 * Moves an upright capsule through the collision world by sweeping it, with no forces involved.
 * Move resolves overlaps, rises, walks sideways with an optional step lift, then descends, and
 * finally writes the result to the transform, the collision object and the stored state. The
 * sweep, ray and overlap callbacks share one blocking rule, BlocksCharacter, so they agree on what
 * is solid. isGrounded_ from one Move feeds the step decision of the next.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/detail/ColliderUtil.h"
#include "engine/physics/detail/WorldImpl.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace dl {

namespace physics_detail {

namespace {

// Blockers: colliders of their own that BlocksCharacter accepts, and the children of kinematic bodies.
bool MayBlock(const WorldImpl& w, const btBroadphaseProxy* p, const ColliderRec& self) {
  Entry* e = EntryOf(static_cast<const btCollisionObject*>(p->m_clientObject));
  if (!e) return false;
  // A kinematic body with children passes here as a whole, because the child that is hit is not
  // known until the narrow phase; Blocks then tests that child.
  if (e->kind == EntryKind::Body) {
    auto* b = static_cast<const BodyRec*>(e);
    return b->kinematic && !b->children.empty();
  }
  return w.BlocksCharacter(*static_cast<const ColliderRec*>(e), self);
}

// Finds the collider behind a hit from the object and the child index, which Bullet reports in
// m_triangleIndex for compounds. The sweep and ray callbacks pass -1 when there is no shape info.
bool Blocks(const WorldImpl& w, const btCollisionObject* o, int childIndex, const ColliderRec& self) {
  ColliderRec* r = HitCollider(EntryOf(o), childIndex);
  return r && w.BlocksCharacter(*r, self);
}

// Keeps the nearest blocking hit of a sweep. A rejected hit returns m_closestHitFraction
// unchanged, so the search range is not shortened and surfaces behind it can still be found.
struct CharacterSweep final : btCollisionWorld::ConvexResultCallback {
  CharacterSweep(const WorldImpl& w, const ColliderRec& s, const btVector3& d) : world(w), self(s), dir(d) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return MayBlock(world, p, self); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& cr, bool normalInWorld) override {
    if (!Blocks(world, cr.m_hitCollisionObject, cr.m_localShapeInfo ? cr.m_localShapeInfo->m_triangleIndex : -1, self))
      return m_closestHitFraction;
    btVector3 n = normalInWorld ? cr.m_hitNormalLocal
                                : cr.m_hitCollisionObject->getWorldTransform().getBasis() * cr.m_hitNormalLocal;
    // A surface we already touch and move away from (or along) does not block.
    if (n.dot(dir) >= btScalar(-1e-4)) return m_closestHitFraction;
    m_closestHitFraction = cr.m_hitFraction;
    normal = n;
    point = cr.m_hitPointLocal;
    hit = true;
    return cr.m_hitFraction;
  }
  const WorldImpl& world;
  const ColliderRec& self;
  btVector3 dir;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  bool hit = false;
};

struct CharacterRay final : btCollisionWorld::RayResultCallback {
  CharacterRay(const WorldImpl& w, const ColliderRec& s) : world(w), self(s) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return MayBlock(world, p, self); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorld) override {
    if (!Blocks(world, rr.m_collisionObject, rr.m_localShapeInfo ? rr.m_localShapeInfo->m_triangleIndex : -1, self))
      return m_closestHitFraction;
    m_closestHitFraction = rr.m_hitFraction;
    m_collisionObject = rr.m_collisionObject;
    normal = normalInWorld ? rr.m_hitNormalLocal : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
    return rr.m_hitFraction;
  }
  const WorldImpl& world;
  const ColliderRec& self;
  btVector3 normal{0, 1, 0};
};

struct CharacterOverlap final : btCollisionWorld::ContactResultCallback {
  CharacterOverlap(const WorldImpl& w, const ColliderRec& s, const btCollisionObject* p) : world(w), self(s), probe(p) {}
  bool needsCollision(btBroadphaseProxy* p) const override { return MayBlock(world, p, self); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The probe may be either object of the pair, so the other side supplies the collider, and the
    // normal is flipped where needed to point towards the probe.
    const bool probeIs0 = w0->getCollisionObject() == probe;
    if (!Blocks(world, (probeIs0 ? w1 : w0)->getCollisionObject(), probeIs0 ? index1 : index0, self)) return 0;
    const btScalar d = cp.getDistance();
    if (d >= depth) return 0;
    depth = d;
    // m_normalWorldOnB points from the second object towards the first.
    normal = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }
  const WorldImpl& world;
  const ColliderRec& self;
  const btCollisionObject* probe;
  btScalar depth = btScalar(-1e-4);  // shallower overlaps are left alone
  btVector3 normal{0, 1, 0};
};

}  // namespace

bool WorldImpl::BlocksCharacter(const ColliderRec& r, const ColliderRec& self) const {
  if (&r == &self || !r.valid) return false;
  const bool solid = r.role == Role::Static || r.role == Role::Character ||
                     (r.role == Role::BodyPart && r.owner && r.owner->kinematic);
  return solid && LayersCollide(self.object->layer(), r.object->layer());
}

WorldImpl::SweepHit WorldImpl::SweepCharacter(const ColliderRec& self, const btVector3& from, const btVector3& to) {
  SweepHit out;
  const btVector3 d = to - from;
  if (d.length2() < btScalar(1e-14)) return out;
  CharacterSweep cb(*this, self, d.normalized());
  const btTransform t0(btQuaternion::getIdentity(), from), t1(btQuaternion::getIdentity(), to);
  world.convexSweepTest(static_cast<const btConvexShape*>(self.shape.get()), t0, t1, cb, 0);
  out.hit = cb.hit;
  out.fraction = cb.m_closestHitFraction;
  out.normal = cb.normal;
  out.point = cb.point;
  return out;
}

bool WorldImpl::ProbeSurface(const ColliderRec& self, const btVector3& from, const btVector3& to, btVector3& point,
                             btVector3& normal) {
  CharacterRay cb(*this, self);
  world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  point = from.lerp(to, cb.m_closestHitFraction);
  normal = cb.normal;
  return true;
}

// Pushes the capsule out of its deepest overlap, up to four times, since leaving one obstacle may
// enter another. An overlap of 0.05 moves it by 0.051; the extra 0.001 helps the next pass not to
// find the same contact. The new position is only returned: self's own collision object stays
// where it is.
btVector3 WorldImpl::Depenetrate(const ColliderRec& self, btVector3 pos) {
  characterProbe->setCollisionShape(self.shape.get());
  for (int i = 0; i < 4; ++i) {
    characterProbe->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    CharacterOverlap cb(*this, self, characterProbe.get());
    world.contactTest(characterProbe.get(), cb);
    if (cb.depth >= btScalar(-1e-4)) break;
    pos += cb.normal * (-cb.depth + btScalar(1e-3));
  }
  return pos;
}

}  // namespace physics_detail

using physics_detail::FromBt;
using physics_detail::ToBt;

void CharacterController::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}
void CharacterController::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}
void CharacterController::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}
void CharacterController::SetStepOffset(float s) {
  if (!std::isfinite(s) || s < 0) {
    Log::Warning("CharacterController on '" + gameObject().Path() + "': stepOffset refused; it must be zero or more");
    return;
  }
  stepOffset_ = s;
}
void CharacterController::SetSlopeLimit(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::Warning("CharacterController on '" + gameObject().Path() + "': ignored a non-finite slopeLimit");
    return;
  }
  slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f);
}
void CharacterController::SetSkinWidth(float s) {
  if (!std::isfinite(s) || s <= 0) {
    Log::Warning("CharacterController on '" + gameObject().Path() + "': skinWidth refused; it must be positive");
    return;
  }
  skinWidth_ = s;
}

bool CharacterController::EvaluateWorldShape(ColliderWorldShape& out, std::string* why) const {
  using physics_detail::Fail;
  if (!std::isfinite(radius_) || !std::isfinite(height_) || !center_.IsFinite())
    return Fail(why, "radius, height or center is not finite");
  if (!(radius_ > 0)) return Fail(why, "radius " + physics_detail::NumText(radius_) + " is not positive");
  if (!(height_ > 0)) return Fail(why, "height " + physics_detail::NumText(height_) + " is not positive");
  const Transform& t = transform();
  const Vector3 s = physics_detail::AbsScale(t.lossyScale());
  const float r = radius_ * std::max(s.x, s.z);
  const float h = height_ * s.y;
  if (!(r > 0) || !(h > 0))
    return Fail(why, "its object's scale " + physics_detail::VecText(t.lossyScale()) + " flattens it");
  out.kind = ColliderWorldShape::Kind::Capsule;
  out.radius = r;
  out.height = std::max(h, 2.0f * r);
  out.axis = 1;
  // center_ still follows the transform's rotation through TransformPoint, though the capsule
  // itself does not turn.
  out.position = t.TransformPoint(center_);
  out.rotation = Quaternion::identity();  // always upright
  if (!out.position.IsFinite() || !std::isfinite(out.height)) return Fail(why, "its world pose is not finite");
  return true;
}

namespace {
struct SweepHitView {
  btVector3 normal;
  btVector3 point;
};
}  // namespace

// The early returns leave isGrounded_, velocity_ and flags_ as the last completed Move set them.
CollisionFlags CharacterController::Move(const Vector3& motion) {
  if (!motion.IsFinite()) {
    Log::Warning("CharacterController on '" + gameObject().Path() + "': ignored a non-finite motion");
    return CollisionFlags::None;
  }
  if (!world_ || !rec_) return CollisionFlags::None;
  auto& w = *world_->impl_;
  w.Sync();
  physics_detail::ColliderRec& self = *rec_;
  if (!self.valid) return CollisionFlags::None;  // bad geometry: logged when it was registered

  const btVector3 up(0, 1, 0);
  const btScalar gap = std::clamp(skinWidth_ * 0.125f, 0.001f, 0.01f);
  // For a unit normal, y is the cosine of the slope angle, so a limit of 45 degrees accepts
  // normals with y of about 0.707 or more.
  const btScalar minGroundY = std::cos(slopeLimit_ * Mathf::Deg2Rad);
  const btVector3 start = self.pose.getOrigin();
  // Leads from the transform's position to the capsule's center; subtracting it at the end turns
  // the final center back into a transform position.
  const Vector3 offset = FromBt(start) - transform().position();
  const btScalar vy = motion.y;
  const btVector3 sideways(motion.x, 0, motion.z);

  CollisionFlags flags = CollisionFlags::None;
  auto note = [&](const btVector3& n) {
    if (n.y() > btScalar(0.7)) flags = flags | CollisionFlags::Below;
    else if (n.y() < btScalar(-0.7)) flags = flags | CollisionFlags::Above;
    else flags = flags | CollisionFlags::Sides;
  };

  // Collide-and-slide along delta. Sideways slides never climb: a blocking normal loses its up part, so only
  // the step lift raises the capsule.
  auto slide = [&](btVector3 pos, const btVector3& delta, bool flatten) {
    btVector3 remaining = delta;
    for (int i = 0; i < 4; ++i) {
      const btScalar len = remaining.length();
      if (len < btScalar(1e-6)) break;
      const auto hit = w.SweepCharacter(self, pos, pos + remaining);
      if (!hit.hit) {
        pos += remaining;
        break;
      }
      const btVector3 dir = remaining / len;
      // Stops short of the hit by gap: a length of 1 with a hit at 0.4 and a gap of 0.01 travels
      // 0.39. A hit closer than gap gives 0, not a step back.
      const btScalar travel = std::max(btScalar(0), hit.fraction * len - gap);
      pos += dir * travel;
      note(hit.normal);
      btVector3 n = hit.normal;
      if (flatten) {
        n.setY(0);
        // A level floor or ceiling normal has nothing left once y is removed, so there is no wall
        // to slide along and the slide ends.
        if (n.length2() < btScalar(1e-8)) break;
        n.normalize();
      }
      const btVector3 left = remaining - dir * travel;
      // Removes the part of the leftover that goes into the surface: (0.6, 0, 0.6) against normal
      // (-1, 0, 0) leaves (0, 0, 0.6).
      remaining = left - n * left.dot(n);
      // Ends the slide once it would turn back against the requested delta, as it could between
      // the walls of a tight corner.
      if (remaining.dot(delta) <= 0) break;
    }
    return pos;
  };

  struct Landing {
    bool grounded = false;
    bool walkable = false;
    btVector3 normal{0, 1, 0};
  };
  // A steep contact normal is either a slope or the rim of something flat (the capsule's round bottom
  // on a step's edge): the surface just past the contact point tells which, and a rim only counts when
  // that surface is no higher than a step above where the walk began.
  const btScalar feetBelowCenter = self.dims.height * btScalar(0.5);
  btScalar walkFeetY = 0;
  auto walkableAt = [&](const btVector3& center, const SweepHitView& hit) {
    if (hit.normal.y() >= minGroundY) return true;
    btVector3 away = hit.point - center;
    away.setY(0);
    if (away.length2() < btScalar(1e-10)) return false;
    away.normalize();
    // Looks 2 cm beyond the contact, from 10 cm above it to 10 cm below. At a step's edge the ray
    // can meet the flat top; on a real slope it meets the steep face again.
    const btVector3 probe = hit.point + away * btScalar(0.02);
    btVector3 p, n;
    if (!w.ProbeSurface(self, probe + up * btScalar(0.1), probe - up * btScalar(0.1), p, n)) return false;
    return n.y() >= minGroundY && p.y() - walkFeetY <= btScalar(stepOffset_) + gap;
  };
  // Down by `down`, noticing ground up to skinWidth further; steep ground slides the rest of the way.
  auto stepDown = [&](btVector3 pos, btScalar down, Landing& land) {
    // The extra skinWidth_ detects ground but is not travelled. For down 0.3 and skinWidth_ 0.08
    // the sweep is 0.38 long; a hit at 0.9 with gap 0.01 would allow 0.332, but travel is capped
    // at 0.3.
    const btScalar probe = down + skinWidth_;
    const auto hit = w.SweepCharacter(self, pos, pos - up * probe);
    if (!hit.hit) return pos - up * down;
    const btScalar travel = std::min(down, std::max(btScalar(0), hit.fraction * probe - gap));
    pos -= up * travel;
    if (hit.normal.y() > btScalar(1e-3)) {
      land.grounded = true;
      land.normal = hit.normal;
      land.walkable = walkableAt(pos, {hit.normal, hit.point});
      flags = flags | CollisionFlags::Below;
    }
    const btScalar rest = down - travel;
    if (rest > btScalar(1e-6) && !land.walkable) {
      // Turns the unused descent into motion along the steep face: 0.1 down on normal (0.8, 0.6,
      // 0) becomes (0.048, -0.064, 0).
      btVector3 d = -up * rest;
      d -= hit.normal * d.dot(hit.normal);
      pos = slide(pos, d, false);
    }
    return pos;
  };

  btVector3 pos = w.Depenetrate(self, start);
  if (vy > 0) pos = slide(pos, up * vy, false);
  const btVector3 afterRise = pos;
  // Stepping needs sideways motion, and either ground from the previous Move or no upward motion,
  // so a character rising in mid-air is not lifted over ledges.
  const bool canStep = stepOffset_ > 0 && sideways.length2() > btScalar(1e-12) && (isGrounded_ || vy <= 0);

  bool blockedSideways = false;
  auto walk = [&](btScalar lift, Landing& land) {
    btVector3 p = afterRise;
    // walkableAt reads this during stepDown, so it must be set before the descent, from the height
    // before any lift.
    walkFeetY = p.y() - feetBelowCenter;
    if (lift > 0) {
      const auto hit = w.SweepCharacter(self, p, p + up * lift);
      lift = hit.hit ? std::max(btScalar(0), hit.fraction * lift - gap) : lift;
      p += up * lift;
    }
    const CollisionFlags beforeSlide = flags;
    // Cleared so that blockedSideways reflects this slide alone; the earlier flags are merged back
    // after it.
    flags = CollisionFlags::None;
    p = slide(p, sideways, true);
    blockedSideways = HasFlag(flags, CollisionFlags::Sides);
    flags = flags | beforeSlide;
    return stepDown(p, lift + std::max(btScalar(0), -vy), land);
  };

  Landing land;
  const CollisionFlags before = flags;
  pos = walk(canStep ? btScalar(stepOffset_) : btScalar(0), land);
  if (canStep) {
    // The lift is kept when it climbed onto walkable ground, or when nothing blocked the way. A lift that
    // ended higher on steep ground climbed a slope it may not; one that was blocked anyway may have been
    // stopped early by the capsule's rounded bottom on the obstacle's edge: walk again without it.
    const bool climbed = pos.y() > afterRise.y() + btScalar(1e-4);
    const bool badClimb = climbed && !land.walkable;
    if (badClimb || (!climbed && blockedSideways)) {
      const CollisionFlags liftedFlags = flags;
      const Landing liftedLand = land;
      // The second walk starts from the state before the first, so the lifted attempt's flags and
      // landing do not leak into its result.
      flags = before;
      land = Landing{};
      const btVector3 flat = walk(0, land);
      const btVector3 dir = sideways.normalized();
      // Progress is compared along the requested direction. The flat result wins ties within 1e-5,
      // and after a bad climb it is taken regardless.
      if (badClimb || (flat - afterRise).dot(dir) >= (pos - afterRise).dot(dir) - btScalar(1e-5)) {
        pos = flat;
      } else {
        flags = liftedFlags;
        land = liftedLand;
      }
    }
  }

  const Vector3 finalCenter = FromBt(pos);
  transform().SetPosition(finalCenter - offset);
  // The collision object is placed directly, so its interpolation pose is set along with its world
  // pose, and its AABB is refreshed so later queries find the capsule in its new place. version is
  // read after SetPosition, so it covers that write.
  self.pose = btTransform(btQuaternion::getIdentity(), pos);
  self.co->setWorldTransform(self.pose);
  self.co->setInterpolationWorldTransform(self.pose);
  w.world.updateSingleAabb(self.co.get());
  self.version = transform().worldVersion();
  const float dt = Time::deltaTime();
  // Measured from start, so the push-out counts too: 0.05 covered in 0.02 s is 2.5 per second. A
  // zero delta time gives zero instead of a division by zero.
  velocity_ = dt > 0 ? (finalCenter - FromBt(start)) / dt : Vector3::zero();
  isGrounded_ = land.grounded;
  flags_ = flags;
  return flags;
}

}  // namespace dl
