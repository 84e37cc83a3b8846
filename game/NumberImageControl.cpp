/*
 * Turns a number into its decimal digits, scales the control by their count, then hands each digit
 * to one image of a pool that grows and never shrinks.
 */
#include "game/NumberImageControl.h"

#include <algorithm>
#include <string>

#include "platform/ui/RectTransform.h"

float NumberImageControl::ScaleFor(int digits) {
  if (digits <= 2) return 1;
  // Each digit past the second takes 0.15 off: three digits give 0.85, five give 0.55, and from
  // eight on the scale stays at 0.1.
  return std::max(kMinScale, 1 - 0.15f * static_cast<float>(digits - 2));
}

void NumberImageControl::SetupNumber(int number) {
  std::string digits;
  // A minus sign is not kept: -42 is drawn as 42 and sized as two digits.
  for (char c : std::to_string(number))
    if (c >= '0' && c <= '9') digits += c;
  const float s = ScaleFor(static_cast<int>(digits.size()));
  transform().localScale = platform::Vector3(s, s, 0);
  platform::GameObject* parent = numberTrans ? numberTrans.get() : gameObject();
  while (numberImageList.size() < digits.size()) {
    platform::Image* image = platform::Instantiate(numberTemplate.get(), parent);
    if (!image) return;  // no template: logged by Instantiate
    numberImageList.emplace_back(image);
  }
  // Hiding all images first clears leftovers: going from 1000 to 50 leaves two of the four hidden
  // for later use.
  for (auto& image : numberImageList)
    if (auto* i = image.get()) i->gameObject()->SetActive(false);
  for (size_t i = 0; i < digits.size(); ++i) {
    platform::Image* image = numberImageList[i].get();
    if (!image) continue;
    image->gameObject()->SetActive(true);
    const size_t digit = static_cast<size_t>(digits[i] - '0');
    const platform::Sprite* sprite = digit < numberSprites.size() ? numberSprites[digit].get() : nullptr;
    if (!sprite) continue;
    image->set_sprite(sprite->name());
    // The image takes its sprite's size, so digits of different widths keep their proportions.
    platform::RectTransform::Of(image->gameObject())->set_sizeDelta({sprite->rect().width, sprite->rect().height});
  }
}

void NumberImageControl::RemapReferences(const platform::CloneMap& map) {
  numberTrans = map.Map(numberTrans);
  numberTemplate = map.Map(numberTemplate);
  for (auto& image : numberImageList) image = map.Map(image);
}
