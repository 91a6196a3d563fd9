#pragma once

#include <memory>

#include "platform/gfx/particle_effect.h"
#include "platform/scene/node_registry.h"
#include "platform/ui/graphic.h"

namespace marivex::ui {

class SpriteAtlas;

// A particle effect drawn on the UI (a burst over the milestone bar, sparks on an unlocked
// item): the particle system of the scenes, simulated in its object's local space with lengths
// in reference units, drawn as soft discs or as a picture of the atlas. It plays when its
// object becomes active (unless told not to) and when Play is called; it moves on the game clock
// (AdvanceUiParticles, once per frame) and stands still while hidden.
class UiParticles final : public Graphic {
 public:
  static constexpr const char* kWidgetName = "UiParticles";
  explicit UiParticles(UiObject& owner, const ParticleSettings& settings = {});
  ~UiParticles() override;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  ParticleEffect& effect() { return *effect_; }
  const ParticleEffect& effect() const { return *effect_; }
  void Play() { effect_->Play(); }
  void Stop() { effect_->Stop(); }

  // Null draws soft discs.
  void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
  const Sprite* sprite() const { return sprite_; }

  // The first advance of an effect that plays on activation and was made shown starts it.
  void Advance(float seconds);
  void OnActiveChanged(bool activeInHierarchy) override;
  void Draw(UiDrawBuilder& builder) const override;

 private:
  NodeRegistry scene_;  // holds the one node the effect lives on
  Node* node_ = nullptr;
  ParticleEffect* effect_ = nullptr;
  const Sprite* sprite_ = nullptr;
  bool advanced_ = false;
};

// Moves every particle effect under `root` that is active by `seconds` of game time.
void AdvanceUiParticles(UiObject& root, float seconds);

}  // namespace marivex::ui
