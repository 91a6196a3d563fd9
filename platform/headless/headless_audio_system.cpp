#include "platform/headless/headless_audio_system.h"

namespace marivex {

std::vector<HeadlessAudioSystem::PlayRecord> HeadlessAudioSystem::history() const {
  if (ring_.size() < kHistoryLimit) return ring_;
  std::vector<PlayRecord> ordered;
  ordered.reserve(ring_.size());
  for (std::size_t i = 0; i < ring_.size(); ++i)
    ordered.push_back(ring_[(next_ + i) % ring_.size()]);
  return ordered;
}

void HeadlessAudioSystem::ClearHistory() {
  ring_.clear();
  next_ = 0;
}

void HeadlessAudioSystem::OnPlay(AudioSource& source) {
  ++totalPlays_;
  PlayRecord record{source.index(), source.clip()->name};
  if (ring_.size() < kHistoryLimit) {
    ring_.push_back(std::move(record));
    return;
  }
  ring_[next_] = std::move(record);
  next_ = (next_ + 1) % kHistoryLimit;
}

}  // namespace marivex
