#include "sparse_visit_log.h"

#include "model/IPAddress.h"
#include "platform/DateTime.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace qfo {
namespace {

constexpr std::uint32_t Clients = 50'000;
// The robots are the first clients; each takes its share of the lines, in thousandths.
constexpr std::array<std::uint32_t, 3> RobotShares = {150, 100, 50};
// A line of a visitor continues one of the last visits started with this chance, in thousandths, and
// otherwise starts a visit of a client chosen at random, whose last visit is then days ago.
constexpr std::uint32_t ContinueShare = 300;
constexpr std::size_t RecentVisits = 64; // the visits started last, far fewer than the time-out apart
constexpr std::int64_t SpanSeconds = 30 * 86'400;
constexpr std::uint32_t FirstAddress = 0x0B00'0000; // 11.0.0.0
constexpr std::uint32_t AddressStep = 7919;

// splitmix64: the same numbers on every platform.
class TRandom {
public:
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
        z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
        z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
        return z ^ (z >> 31);
    }
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }

private:
    std::uint64_t state_ = 2015;
};

// "[dd/Mon/yyyy:hh:mm:ss +0000]" of a time in seconds after the log's start.
std::string DateField(std::int64_t seconds) {
    static constexpr std::array<const char*, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    TDateTime start = 0;
    TryEncodeDate(2015, 6, 1, start);
    const DateParts date = DecodeDate(start + static_cast<double>(seconds / 86'400));
    const std::int64_t inDay = seconds % 86'400;
    char text[40];
    std::snprintf(text, sizeof text, "[%02d/%s/%04d:%02d:%02d:%02d +0000]", date.day, Months[date.month - 1],
                  date.year, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return text;
}

std::uint32_t ChooseClient(TRandom& random, std::array<std::uint32_t, RecentVisits>& recent,
                           std::size_t& started) {
    std::uint32_t pick = random.Below(1000);
    for (std::uint32_t robot = 0; robot < RobotShares.size(); ++robot) {
        if (pick < RobotShares[robot])
            return robot;
        pick -= RobotShares[robot];
    }
    if (started > 0 && random.Below(1000) < ContinueShare)
        return recent[random.Below(static_cast<std::uint32_t>(std::min(started, RecentVisits)))];
    const auto visitor =
        static_cast<std::uint32_t>(RobotShares.size() + random.Below(Clients - RobotShares.size()));
    recent[started++ % RecentVisits] = visitor;
    return visitor;
}

} // namespace

void WriteSparseVisitLog(const std::vector<std::string>& source, long long count, std::ostream& out) {
    TRandom random;
    std::array<std::uint32_t, RecentVisits> recent{};
    std::size_t started = 0;
    for (long long i = 0; i < count; ++i) {
        const std::string& line = source[static_cast<std::size_t>(i) % source.size()];
        const std::size_t blank = line.find(' ');
        const std::size_t open = line.find('[');
        const std::size_t close = line.find(']', open);
        if (blank == std::string::npos || open == std::string::npos || close == std::string::npos ||
            open < blank) {
            out << line << '\n';
            continue;
        }
        TIPAddress address;
        address.SetIPv4(FirstAddress + ChooseClient(random, recent, started) * AddressStep);
        out << IPToStr(address) << line.substr(blank, open - blank) << DateField(i * SpanSeconds / count)
            << line.substr(close + 1) << '\n';
    }
}

} // namespace qfo
