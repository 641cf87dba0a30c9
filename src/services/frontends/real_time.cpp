/*
 * Implements TimeDevice with the host's clock and real sleeps, through one shared object.
 */
#include "services/frontends/real_time.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "services/platform.h"

namespace orv {
namespace {

class RealTime : public TimeDevice {
 public:
  std::int64_t nowMs() override {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&t, &local);
    std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    // The count since the epoch is shifted by the zone's offset: at UTC+1, 3,600,000 ms are added.
    return ms + static_cast<std::int64_t>(local.tm_gmtoff) * 1000;
  }
  void passTicks(int n) override {
    if (n <= 0) return;
    // At 18.2 ticks a second, 18 ticks sleep about 989 ms.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(n * 1e6 / 18.2)));
  }
};

}  // namespace

TimeDevice& realTime() {
  static RealTime t;
  return t;
}

}  // namespace orv
