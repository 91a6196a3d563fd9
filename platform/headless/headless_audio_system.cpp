#include "platform/headless/headless_audio_system.h"

namespace marivex {

namespace {

constexpr std::size_t kClipNameCapacity = 48;  // characters kept without a new allocation

}  // namespace

// The ring and its texts are made once, so recording a play never allocates.
HeadlessAudioSystem::HeadlessAudioSystem() : ring_(kHistoryLimit) {
  for (PlayRecord& record : ring_) record.clip.reserve(kClipNameCapacity);
}

std::vector<HeadlessAudioSystem::PlayRecord> HeadlessAudioSystem::history() const {
  std::vector<PlayRecord> ordered;
  ordered.reserve(kept_);
  const std::size_t oldest = kept_ < kHistoryLimit ? 0 : next_;
  for (std::size_t i = 0; i < kept_; ++i) ordered.push_back(ring_[(oldest + i) % kHistoryLimit]);
  return ordered;
}

void HeadlessAudioSystem::ClearHistory() {
  kept_ = 0;
  next_ = 0;
}

void HeadlessAudioSystem::OnPlay(AudioSource& source) {
  ++totalPlays_;
  PlayRecord& record = ring_[next_];
  record.source = source.index();
  record.clip.assign(source.clip()->name);
  next_ = (next_ + 1) % kHistoryLimit;
  if (kept_ < kHistoryLimit) ++kept_;
}

}  // namespace marivex
