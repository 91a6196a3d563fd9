#include <charconv>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

class MemoryStore final : public KeyValueStore {
 public:
  int GetInt(std::string_view key, int defaultValue) const override {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&found->second)) return *value;
    const std::string& text = std::get<std::string>(found->second);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "42" gives 42, while "42x", "+42" and "3000000000" (beyond a
    // 32-bit int) give the default.
    return error == std::errc() && end == text.data() + text.size() ? value : defaultValue;
  }

  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    auto found = values_.find(key);
    if (found == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
  }

  void SetInt(std::string_view key, int value) override { Put(key, Value(value)); }

  void SetString(std::string_view key, std::string_view value) override {
    Put(key, Value(std::string(value)));
  }

  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }

  void DeleteKey(std::string_view key) override {
    auto found = values_.find(key);
    // Erased through the iterator because std::map::erase takes a string_view key only from C++23.
    if (found != values_.end()) values_.erase(found);
  }

  std::vector<std::string> KeysStartingWith(std::string_view prefix) const override {
    std::vector<std::string> keys;
    for (auto it = values_.lower_bound(prefix);
         it != values_.end() && std::string_view(it->first).starts_with(prefix); ++it) {
      keys.push_back(it->first);
    }
    return keys;
  }

 private:
  using Value = std::variant<int, std::string>;

  void Put(std::string_view key, Value value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
      values_.emplace(std::string(key), std::move(value));
    } else {
      found->second = std::move(value);
    }
  }

  // std::less<> lets lookups take a string_view without building a string.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace

std::unique_ptr<KeyValueStore> MakeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

}  // namespace marivex
