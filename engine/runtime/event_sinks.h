// Registered event sinks of a component. Events are raised synchronously on
// the calling thread, to every sink in turn; a sink that throws is ignored
// and the next one is still called, and nothing escapes into the component's
// noexcept operations.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace zev {

template <typename Sink>
class EventSinks {
 public:
  // Registers a sink; returns its cookie (> 0), or 0 for a null sink.
  int32_t Advise(Sink* sink) {
    if (sink == nullptr) return 0;
    const int32_t cookie = next_cookie_++;
    sinks_.emplace_back(cookie, sink);
    return cookie;
  }

  // Removes the sink of that cookie; an unknown cookie does nothing.
  void Unadvise(int32_t cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        return;
      }
    }
  }

  // Calls fn(sink) for every sink registered when the call starts.
  template <typename Fn>
  void Fire(Fn&& fn) noexcept {
    const auto snapshot = sinks_;  // a handler may unadvise while we walk
    for (const auto& entry : snapshot) {
      try {
        fn(*entry.second);
      } catch (...) {
        // A failing sink must not stop the others nor the operation.
      }
    }
  }

  bool Empty() const { return sinks_.empty(); }

 private:
  std::vector<std::pair<int32_t, Sink*>> sinks_;
  int32_t next_cookie_ = 1;
};

// Marks a component busy for the length of one operation; an operation that
// finds the flag set (entered again from an event handler) does nothing.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace zev
