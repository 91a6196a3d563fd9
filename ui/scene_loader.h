#pragma once

#include <string_view>

namespace marivex {

// Loads a scene in the background in place of the current one; the application supplies it.
class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  virtual void LoadSceneAsync(std::string_view sceneName) = 0;
  // About the last load started: done once the new scene stands, progress 0..1.
  virtual bool LoadDone() const = 0;
  virtual float LoadProgress() const = 0;
};

}  // namespace marivex
