#include "archive/WalkParts.h"

#include <algorithm>
#include <atomic>

namespace {
// Below a few mebibytes a walk takes well under a millisecond: a thread would cost
// more than it saves.
constexpr qint64 defaultLeastRunBytes = qint64(4) << 20;
constexpr int mostCores = 4;
std::atomic<int> mostOverride{0};
std::atomic<qint64> leastOverride{0};
} // namespace

int WalkParts::mostRuns()
{
    if (const int most = mostOverride.load())
        return most;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, mostCores);
}

qint64 WalkParts::leastRunBytes()
{
    const qint64 least = leastOverride.load();
    return least > 0 ? least : defaultLeastRunBytes;
}

int WalkParts::runsFor(qint64 records, int recordSize, int most)
{
    if (records <= 1 || recordSize <= 0 || most <= 1)
        return 1;
    const qint64 byBytes = records * recordSize / leastRunBytes();
    return int(std::clamp<qint64>(std::min<qint64>(byBytes, records), 1, most));
}

void WalkParts::setLimits(int most, qint64 leastBytes)
{
    mostOverride = std::max(0, most);
    leastOverride = std::max<qint64>(0, leastBytes);
}
