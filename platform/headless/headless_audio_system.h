#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

namespace marivex {

// Sound without a sound device: the state of AudioSystem plus a record of the last plays, so a
// test or the autopilot can see which clip went to which source.
class HeadlessAudioSystem : public AudioSystem {
 public:
  struct PlayRecord {
    std::size_t source = 0;
    std::string clip;
  };

  static constexpr std::size_t kHistoryLimit = 256;  // plays kept; older ones are dropped

  HeadlessAudioSystem();

  // The plays kept, oldest first.
  std::vector<PlayRecord> history() const;
  std::size_t totalPlays() const { return totalPlays_; }
  void ClearHistory();

 protected:
  void OnPlay(AudioSource& source) override;

 private:
  std::vector<PlayRecord> ring_;  // kHistoryLimit records, the oldest at next_ once full
  std::size_t next_ = 0;
  std::size_t kept_ = 0;
  std::size_t totalPlays_ = 0;
};

}  // namespace marivex
