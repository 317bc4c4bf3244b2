/*
 * Turns one table of numbers into card objects, with ten stats stored twice on the card: as a line
 * of Russian text to display and as the plain number. MakeCharacterCards walks the table row by
 * row, takes the picture from PortraitSprite and allocates new objects at every call, so changing
 * one set leaves another untouched. Names and descriptions live in two separate lists built on
 * first use. Table, lists and portraits are tied together by the card index alone, so they must be
 * reordered together.
 */
#include "content/MenuCards.h"

#include <memory>

#include "content/MenuPortrait.h"
#include "engine/core/Format.h"

namespace dl::content {

namespace {

// The rows of kStats fill these members by position, so a new member needs its value at the same
// place in every row. Melee, shoot and reload are times in seconds, where smaller is faster: card
// 5 shoots at 0.2 against card 0's 0.3.
struct Stats {
  float speed, jump, shadow, nightEye, life, heal, regeneration, melee, shoot, reload;
  int price;
};

// Card 0 plays with the body's and the hub's own values.
constexpr Stats kStats[kCardCount] = {
    {6.0f, 1.2f, 0, 0, 100, 1.0f, 2, 0.3f, 0.3f, 0.25f, 0},
    {6.0f, 1.2f, 0, 1, 120, 1.0f, 2, 0.3f, 0.26f, 0.25f, 150},
    {6.5f, 1.3f, 2, 2, 100, 1.0f, 2, 0.3f, 0.3f, 0.22f, 300},
    {5.5f, 1.1f, 0, 0, 140, 1.5f, 3, 0.22f, 0.32f, 0.28f, 450},
    {7.0f, 1.6f, 1, 1, 90, 1.0f, 2, 0.28f, 0.3f, 0.25f, 600},
    {6.0f, 1.2f, 0, 0, 100, 1.0f, 2, 0.3f, 0.2f, 0.18f, 800},
    {5.0f, 1.0f, 3, 3, 200, 2.0f, 4, 0.35f, 0.35f, 0.3f, 0},
};

// The unit is appended as given, so it brings its own leading space, as " с" does.
std::string Stat(const char* name, float v, const char* unit = "") { return std::string(name) + ": " + FormatFloat(v) + unit; }

}  // namespace

const std::vector<std::string>& CardNames() {
  // The menu reads entries 0 to kCardCount - 1 without a bounds check, so this list and the one in
  // CardInfos must not become shorter than the table.
  static const std::vector<std::string> names{"Ковбой Джек", "Шериф", "Охотница", "Старатель",
                                              "Следопыт",    "Стрелок", "Зомби-ковбой"};
  return names;
}

const std::vector<std::string>& CardInfos() {
  static const std::vector<std::string> infos{
      "Бывалый погонщик: ни в чём не лучше других, ни в чём не хуже.",
      "Держит закон на линии: крепче других и быстрее стреляет.",
      "Ходит тихо и видит в темноте, быстро перезаряжает.",
      "Всю жизнь махал киркой: топор в его руках так и летает.",
      "Лёгкий на ногу: бегает быстрее и прыгает выше всех.",
      "Быстрее всех жмёт на спуск и перезаряжает.",
      "Медленный, но почти бессмертный. Награда ежедневных бонусов.",
  };
  return infos;
}

std::vector<CharacterDataRef> MakeCharacterCards() {
  std::vector<CharacterDataRef> cards;
  for (int i = 0; i < kCardCount; ++i) {
    const Stats& s = kStats[i];
    auto c = std::make_shared<CharacterData>();
    c->numPerson = i;
    c->imgPerson = PortraitSprite(i);
    c->speedRun = Stat("Скорость", s.speed);
    c->jump = Stat("Прыжок", s.jump);
    c->shadow = Stat("Скрытность", s.shadow);
    c->nightEye = Stat("Ночное зрение", s.nightEye);
    c->lifeMax = Stat("Здоровье", s.life);
    c->heal = Stat("Лечение", s.heal);
    c->regeneration = Stat("Регенерация", s.regeneration);
    c->melleeAttack = Stat("Удар", s.melee, " с");
    c->stooting = Stat("Выстрел", s.shoot, " с");
    c->reloadGun = Stat("Перезарядка", s.reload, " с");
    c->numSpeedRun = s.speed;
    c->numJump = s.jump;
    c->numShadow = s.shadow;
    c->numNightEye = s.nightEye;
    c->numLifeMax = s.life;
    c->numHeal = s.heal;
    c->numAmountRegeneration = s.regeneration;
    c->numMelleeAttack = s.melee;
    c->numStooting = s.shoot;
    c->numReloadGun = s.reload;
    c->price = s.price;
    cards.push_back(std::move(c));
  }
  return cards;
}

}  // namespace dl::content
