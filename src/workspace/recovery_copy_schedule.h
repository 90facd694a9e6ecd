#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace velmora {

// When the recovery copy is written again: shortly after the project
// changed. A copy waits until no change has come for a moment, so a burst
// of changes (a drag, a run of clicks) costs one copy, but never longer than
// a little after the first change it does not hold yet, so steady work is
// covered too. A crash then loses at most the last second or so, and the
// time the copy takes.
//
// The window looks at the project's change count a few times a second and
// writes the copy when due() says so.
class RecoveryCopySchedule {
  public:
    using Clock = std::chrono::steady_clock;
    // How long the project stays unchanged before a copy is written.
    static constexpr std::chrono::milliseconds kQuiet{500};
    // How long a change waits at most for its copy.
    static constexpr std::chrono::milliseconds kLongestWait{1000};
    // How often the window looks.
    static constexpr std::chrono::milliseconds kLookEvery{200};

    // `changes`: the count as it stands, which the last copy (or none,
    // nothing being changed yet) holds.
    explicit RecoveryCopySchedule(std::uint64_t changes) : written_(changes) {}

    // The change count at `now`; true when a copy is due, which is then
    // taken to be written.
    bool due(std::uint64_t changes, Clock::time_point now);

  private:
    std::uint64_t written_;  // the count the last copy holds
    std::uint64_t seen_ = 0;
    std::optional<Clock::time_point> firstChange_;  // not yet in a copy
    Clock::time_point lastChange_{};
};

}  // namespace velmora
