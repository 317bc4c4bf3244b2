/*
 * Gives a frame image one child per card, where a child is a stack of flat shapes coloured from
 * that card's row in kLooks. PortraitSprite supplies the link: its name is the same "Portrait"
 * plus index that BuildFigure gives the child, and it carries the background colour. From then on
 * the sprite alone is in control. Code that assigns a new one needs no call here, since
 * PortraitView compares the name on each late update and switches the children over.
 */
#include "content/MenuPortrait.h"

#include "content/Kit.h"
#include "content/MenuCards.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace dl::content {

namespace {

enum class Hat { Cowboy, Bowler, Headband };

// The six flags at the end are given by position in kLooks: the sheriff's false, true, false,
// true, false, false means a moustache and a badge and nothing else. A flag adds shapes in
// BuildFigure; torn adds two dark patches to the coat and a line on the head.
struct Look {
  Color background, skin, eyes, hair, coat, shirt, hat;
  Hat hatKind;
  bool longHair, moustache, beard, badge, bandana, torn;
};

constexpr Color kSkin = Color::FromBytes(226, 184, 146);
constexpr Color kEyes = Color::FromBytes(40, 30, 25);

const Look kLooks[kCardCount] = {
    // the cowboy
    {Color::FromBytes(150, 190, 220), kSkin, kEyes, Color::FromBytes(100, 64, 36), Color::FromBytes(140, 90, 50),
     Color::FromBytes(225, 215, 185), Color::FromBytes(185, 145, 92), Hat::Cowboy, false, true, false, false, false,
     false},
    // the sheriff
    {Color::FromBytes(200, 170, 120), kSkin, kEyes, Color::FromBytes(150, 150, 150), Color::FromBytes(60, 70, 95),
     Color::FromBytes(230, 230, 230), Color::FromBytes(35, 32, 30), Hat::Cowboy, false, true, false, true, false,
     false},
    // the huntress
    {Color::FromBytes(120, 160, 110), kSkin, Color::FromBytes(50, 90, 60), Color::FromBytes(150, 70, 38),
     Color::FromBytes(120, 82, 50), Color::FromBytes(210, 190, 150), Color::FromBytes(105, 96, 58), Hat::Cowboy, true,
     false, false, false, false, false},
    // the prospector
    {Color::FromBytes(190, 150, 110), kSkin, kEyes, Color::FromBytes(175, 175, 170), Color::FromBytes(160, 52, 40),
     Color::FromBytes(90, 70, 50), Color::FromBytes(70, 60, 50), Hat::Bowler, false, false, true, false, false, false},
    // the tracker
    {Color::FromBytes(210, 140, 90), Color::FromBytes(190, 135, 95), kEyes, Color::FromBytes(25, 22, 20),
     Color::FromBytes(190, 150, 100), Color::FromBytes(150, 110, 70), Color::FromBytes(190, 40, 30), Hat::Headband,
     true, false, false, false, false, false},
    // the gunslinger
    {Color::FromBytes(110, 110, 130), kSkin, kEyes, Color::FromBytes(40, 30, 25), Color::FromBytes(38, 38, 44),
     Color::FromBytes(120, 30, 30), Color::FromBytes(20, 20, 22), Hat::Cowboy, false, false, false, false, true,
     false},
    // the zombie cowboy
    {Color::FromBytes(80, 70, 90), Color::FromBytes(130, 168, 105), Color::FromBytes(220, 40, 30),
     Color::FromBytes(60, 70, 50), Color::FromBytes(92, 82, 70), Color::FromBytes(150, 140, 110),
     Color::FromBytes(100, 90, 72), Hat::Cowboy, false, false, false, false, false, true},
};

// Scales the colour channels and keeps the alpha, so an opaque colour stays opaque; a smaller f
// gives a darker shade.
Color Darker(Color c, float f = 0.7f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// A shape placed by fractions of the frame: centre (fx, fy) from the bottom left, size (fw, fh).
void Shape(SceneObject& figure, const char* name, float fx, float fy, float fw, float fh, Color color, bool round) {
  RectTransform& r = Ui(figure, name, {fx, fy}, {0, 0}, {0, 0});
  // The anchors move to two opposite corners of the shape and sizeDelta is zero, so the rectangle
  // is exactly the span between them and scales with the frame. The head, centred at (0.5, 0.49)
  // with size (0.42, 0.36), runs from (0.29, 0.31) to (0.71, 0.67).
  r.anchorMin = {fx - fw * 0.5f, fy - fh * 0.5f};
  r.anchorMax = {fx + fw * 0.5f, fy + fh * 0.5f};
  r.sizeDelta = {0, 0};
  AddImage(r.gameObject(), color, round ? "PortraitCircle" : "PortraitPiece").raycastTarget = false;
}

// Later siblings are drawn over earlier ones, so the order of the calls is the layering: long hair
// behind the coat, the mouth over the beard, the hat last. The card must lie within 0 to
// kCardCount - 1, because kLooks is indexed without a check.
void BuildFigure(SceneObject& frame, int card) {
  const Look& l = kLooks[card];
  RectTransform& fr = Ui(frame, "Portrait" + std::to_string(card), {0.5f, 0.5f}, {0, 0}, {0, 0});
  Fill(fr);
  SceneObject& f = fr.gameObject();
  if (l.longHair) Shape(f, "HairBack", 0.5f, 0.44f, 0.52f, 0.4f, l.hair, false);
  Shape(f, "Coat", 0.5f, 0.13f, 0.88f, 0.32f, l.coat, false);
  Shape(f, "Shirt", 0.5f, 0.19f, 0.22f, 0.24f, l.shirt, false);
  if (l.torn) {
    Shape(f, "Tear1", 0.28f, 0.16f, 0.08f, 0.12f, Darker(l.coat, 0.4f), false);
    Shape(f, "Tear2", 0.72f, 0.1f, 0.1f, 0.08f, Darker(l.coat, 0.4f), false);
  }
  if (l.badge) Shape(f, "Badge", 0.33f, 0.19f, 0.1f, 0.085f, Color::FromBytes(235, 200, 60), true);
  Shape(f, "Neck", 0.5f, 0.32f, 0.15f, 0.1f, Darker(l.skin, 0.9f), false);
  Shape(f, "Head", 0.5f, 0.49f, 0.42f, 0.36f, l.skin, true);
  Shape(f, "EyeL", 0.415f, 0.51f, 0.065f, 0.05f, l.eyes, true);
  Shape(f, "EyeR", 0.585f, 0.51f, 0.065f, 0.05f, l.eyes, true);
  if (l.beard) Shape(f, "Beard", 0.5f, 0.385f, 0.36f, 0.17f, l.hair, true);
  Shape(f, "Mouth", 0.5f, 0.415f, 0.12f, 0.022f, Color::FromBytes(120, 50, 40), false);
  if (l.moustache) Shape(f, "Moustache", 0.5f, 0.44f, 0.2f, 0.035f, l.hair, false);
  // Covers heights 0.35 to 0.46 and so hides the mouth at 0.404 to 0.426, which is why it comes
  // later; the eyes, from 0.485 up, stay visible.
  if (l.bandana) Shape(f, "Bandana", 0.5f, 0.405f, 0.43f, 0.11f, l.shirt, false);
  if (l.torn) Shape(f, "Stitches", 0.6f, 0.58f, 0.12f, 0.015f, Darker(l.skin, 0.5f), false);
  switch (l.hatKind) {
    case Hat::Cowboy:
      Shape(f, "HatCrown", 0.5f, 0.73f, 0.34f, 0.15f, l.hat, false);
      Shape(f, "HatBand", 0.5f, 0.675f, 0.34f, 0.03f, Darker(l.hat, 0.5f), false);
      Shape(f, "HatBrim", 0.5f, 0.65f, 0.72f, 0.045f, l.hat, false);
      break;
    case Hat::Bowler:
      Shape(f, "HatCrown", 0.5f, 0.7f, 0.38f, 0.2f, l.hat, true);
      Shape(f, "HatBrim", 0.5f, 0.64f, 0.52f, 0.04f, l.hat, false);
      break;
    case Hat::Headband:
      Shape(f, "Hair", 0.5f, 0.64f, 0.42f, 0.1f, l.hair, true);
      Shape(f, "Headband", 0.5f, 0.6f, 0.44f, 0.045f, l.hat, false);
      Shape(f, "Feather", 0.69f, 0.71f, 0.05f, 0.17f, Color::FromBytes(240, 235, 220), false);
      break;
  }
}

}  // namespace

Sprite PortraitSprite(int card) {
  // An index outside the table borrows card 0's background, but the name keeps the given number:
  // PortraitSprite(9) is named "Portrait9", which matches no child, so the frame shows its
  // background without a figure.
  const int i = card >= 0 && card < kCardCount ? card : 0;
  return Sprite{"Portrait" + std::to_string(card), kLooks[i].background};
}

void PortraitView::OnLateUpdate() { Refresh(); }

// Cheap enough for every frame, as the children are walked only when the name differs from the
// last one handled. A missing image or sprite counts as the empty name. The direct children are
// matched by name, so anything else placed under the frame would be hidden too.
void PortraitView::Refresh() {
  const Image* frame = GetComponent<Image>();
  const std::string want = frame && frame->sprite ? frame->sprite->name : std::string();
  if (want == shown_) return;
  shown_ = want;
  for (int i = 0, n = gameObject().ChildCount(); i < n; ++i) {
    SceneObject* c = gameObject().Child(i);
    c->SetActive(c->name() == want);
  }
}

Image& BuildPortrait(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
  RectTransform& r = Ui(parent, name, anchor, position, size);
  Image& frame = r.gameObject().AddComponent<Image>();
  // The sprite and the figures must be in place before Refresh. shown_ starts empty, "Portrait0"
  // differs from it, and that difference makes the first call hide the other six; a figure added
  // later would stay visible until the sprite changed.
  frame.sprite = PortraitSprite(0);
  frame.raycastTarget = false;
  for (int i = 0; i < kCardCount; ++i) BuildFigure(r.gameObject(), i);
  r.gameObject().AddComponent<PortraitView>().Refresh();
  return frame;
}

}  // namespace dl::content
