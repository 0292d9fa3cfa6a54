// A pass that read part of its file in chunks and then reads it again in
// sequence must not raise a percentage lower than one already raised: while
// a floor is set, lower percentages are held back. The pass's progress
// function is restored when the floor goes.
#pragma once

#include <cstdint>
#include <functional>

namespace zev {

class ProgressFloor {
 public:
  explicit ProgressFloor(std::function<void(int16_t)>& fire) : fire_(fire) {}
  ~ProgressFloor() { Drop(); }
  ProgressFloor(const ProgressFloor&) = delete;
  ProgressFloor& operator=(const ProgressFloor&) = delete;

  // Lets every percentage through again (the pass is over).
  void Drop() {
    if (set_) fire_ = std::move(saved_);
    set_ = false;
  }

  // Holds back every percentage below floor from now on (nothing for a
  // negative floor or when no progress is raised).
  void Raise(int16_t floor) {
    if (floor < 0 || set_ || !fire_) return;
    set_ = true;
    floor_ = floor;
    saved_ = std::move(fire_);
    fire_ = [this](int16_t percent) {
      if (percent >= floor_) saved_(percent);
    };
  }

 private:
  std::function<void(int16_t)>& fire_;
  std::function<void(int16_t)> saved_;
  int16_t floor_ = 0;
  bool set_ = false;
};

}  // namespace zev
