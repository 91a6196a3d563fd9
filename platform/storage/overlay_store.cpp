#include <set>
#include <string>
#include <vector>

#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

class OverlayStore final : public KeyValueStore {
 public:
  explicit OverlayStore(std::unique_ptr<KeyValueStore> below)
      : below_(std::move(below)), changes_(MakeMemoryStore()) {}

  int GetInt(std::string_view key, int defaultValue) const override {
    // HasKey decides, not the value: after SetString("coins", "x") over a stored 5, GetInt gives
    // the default, not the 5 below.
    if (changes_->HasKey(key)) return changes_->GetInt(key, defaultValue);
    return IsDeleted(key) ? defaultValue : below_->GetInt(key, defaultValue);
  }

  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    if (changes_->HasKey(key)) return changes_->GetString(key, defaultValue);
    return IsDeleted(key) ? std::string(defaultValue) : below_->GetString(key, defaultValue);
  }

  void SetInt(std::string_view key, int value) override {
    Undelete(key);
    changes_->SetInt(key, value);
  }

  void SetString(std::string_view key, std::string_view value) override {
    Undelete(key);
    changes_->SetString(key, value);
  }

  bool HasKey(std::string_view key) const override {
    return changes_->HasKey(key) || (!IsDeleted(key) && below_->HasKey(key));
  }

  void DeleteKey(std::string_view key) override {
    changes_->DeleteKey(key);
    // Without the mark, the value in below_ would show through again.
    deleted_.emplace(key);
  }

  std::vector<std::string> KeysStartingWith(std::string_view prefix) const override {
    std::set<std::string> keys;
    for (std::string& key : below_->KeysStartingWith(prefix)) {
      if (!IsDeleted(key)) keys.insert(std::move(key));
    }
    for (std::string& key : changes_->KeysStartingWith(prefix)) keys.insert(std::move(key));
    return {keys.begin(), keys.end()};
  }

 private:
  bool IsDeleted(std::string_view key) const { return deleted_.find(key) != deleted_.end(); }

  void Undelete(std::string_view key) {
    const auto found = deleted_.find(key);
    if (found != deleted_.end()) deleted_.erase(found);
  }

  std::unique_ptr<KeyValueStore> below_;
  std::unique_ptr<KeyValueStore> changes_;
  std::set<std::string, std::less<>> deleted_;  // keys of `below_` deleted in this session
};

}  // namespace

// `below` must not be null: reads that find neither a change nor a mark go through it.
std::unique_ptr<KeyValueStore> MakeOverlayStore(std::unique_ptr<KeyValueStore> below) {
  return std::make_unique<OverlayStore>(std::move(below));
}

}  // namespace marivex
