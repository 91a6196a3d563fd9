#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace marivex {

// A multicast event. Handlers are added and removed one by one through the id that Add returns;
// a handler added twice runs twice. Handlers may add or remove handlers while the event is raised:
// a removed handler does not run again, an added one runs from the next raise on.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Add(Handler handler) {
    const Id id = ++lastId_;
    handlers_.push_back({id, std::move(handler)});
    return id;
  }

  void Remove(Id id) {
    for (Entry& entry : handlers_) {
      if (entry.id == id) {
        entry.id = 0;
        break;
      }
    }
    if (raising_ == 0) Compact();
  }

  void Clear() {
    for (Entry& entry : handlers_) entry.id = 0;
    if (raising_ == 0) Compact();
  }

  void Invoke(Args... args) {
    ++raising_;
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (handlers_[i].id != 0) handlers_[i].handler(args...);
    }
    if (--raising_ == 0) Compact();
  }

  std::size_t Count() const {
    std::size_t live = 0;
    for (const Entry& entry : handlers_) live += entry.id != 0 ? 1 : 0;
    return live;
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    Id id;
    Handler handler;
  };

  void Compact() {
    std::erase_if(handlers_, [](const Entry& entry) { return entry.id == 0; });
  }

  std::vector<Entry> handlers_;
  Id lastId_ = 0;
  int raising_ = 0;
};

}  // namespace marivex
