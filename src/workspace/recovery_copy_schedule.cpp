#include "workspace/recovery_copy_schedule.h"

namespace velmora {

bool RecoveryCopySchedule::due(std::uint64_t changes, Clock::time_point now) {
    if (changes == written_) {
        firstChange_.reset();
        return false;
    }
    if (!firstChange_) {
        firstChange_ = now;
        lastChange_ = now;
        seen_ = changes;
    } else if (changes != seen_) {
        lastChange_ = now;
        seen_ = changes;
    }
    if (now - lastChange_ < kQuiet && now - *firstChange_ < kLongestWait) return false;
    written_ = changes;
    firstChange_.reset();
    return true;
}

}  // namespace velmora
