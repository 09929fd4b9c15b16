// The floor of the crowded city's frame: the work no engine can skip, done in plain arrays. 16
// leaders walk, each steers its crowd to its ring points (every figure moves and turns), and a
// uniform grid of free figures and props, rebuilt every frame, answers each leader's search for the
// nearest prop it can staff and the free figures it claims in passing. Same counts as
// BM_ScaledFrame (bench/scaled_level.hpp): half the figures in the starting crowds, half free, 500
// props on a 160 m city. BM_ScaledFrame over BM_Floor at a count is how far the game's frame is
// from this floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/scaled_level.hpp"
#include "crowd/ring_layout.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"

namespace lr {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kCell = 4.0f;
constexpr float kDetectRadius = 6.0f;
constexpr float kFigureSpeed = 7.0f;
constexpr float kLeaderSpeed = 6.0f;

struct FloorCity {
    // Figures: position, facing, owner (-1 free) and ring slot.
    std::vector<Vec3> pos;
    std::vector<Quat> facing;
    std::vector<int16_t> owner;
    std::vector<int32_t> slot;
    // Leaders: position, heading angle, members, ring points.
    std::vector<Vec3> leader;
    std::vector<float> heading;
    std::vector<std::vector<int32_t>> members;
    std::vector<std::vector<RingPoint>> rings;
    // Props: position and whether taken.
    std::vector<Vec3> prop;
    std::vector<uint8_t> taken;
    // The grid of free figures and free props: cell starts and their entries (counting sort).
    int side = 0;
    std::vector<int32_t> cellStart;
    std::vector<int32_t> entries;  // figure index, or -(prop index + 1)
    std::vector<int32_t> cellOf;
    float chosenDistance = 0.0f;  // kept so the search is not optimised away

    explicit FloorCity(int figures) {
        Random draws(0x5ca1edULL);
        const float half = bench::kCitySize * 0.5f;
        const int perCrowd = figures / (2 * bench::kLeaders);
        leader.resize(bench::kLeaders);
        heading.resize(bench::kLeaders);
        members.resize(bench::kLeaders);
        rings.resize(bench::kLeaders);
        for (int i = 0; i < bench::kLeaders; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(bench::kLeaders);
            leader[static_cast<size_t>(i)] = {half * 0.6f * std::cos(a), 0.0f, half * 0.6f * std::sin(a)};
            heading[static_cast<size_t>(i)] = a;
            for (int k = 0; k < perCrowd; ++k) {
                members[static_cast<size_t>(i)].push_back(static_cast<int32_t>(pos.size()));
                pos.push_back(leader[static_cast<size_t>(i)]);
                owner.push_back(static_cast<int16_t>(i));
                slot.push_back(k);
            }
            members[static_cast<size_t>(i)].reserve(static_cast<size_t>(figures));
        }
        while (static_cast<int>(pos.size()) < figures) {
            pos.push_back({(draws.Value01() * 2.0f - 1.0f) * (half - 2.0f), 0.0f,
                           (draws.Value01() * 2.0f - 1.0f) * (half - 2.0f)});
            owner.push_back(-1);
            slot.push_back(-1);
        }
        facing.assign(pos.size(), Quat::Identity());
        for (int n = 0; n < bench::kProps; ++n) {
            prop.push_back({(draws.Value01() * 2.0f - 1.0f) * (half - 10.0f), 0.0f,
                            (draws.Value01() * 2.0f - 1.0f) * (half - 10.0f)});
        }
        taken.assign(prop.size(), 0);
        side = static_cast<int>(std::ceil(bench::kCitySize / kCell));
        cellStart.assign(static_cast<size_t>(side * side + 1), 0);
        entries.resize(pos.size() + prop.size());
        cellOf.resize(pos.size() + prop.size());
        for (auto& ring : rings) {
            ring.reserve(static_cast<size_t>(figures));
        }
    }

    int CellIndex(const Vec3& p) const {
        const float half = bench::kCitySize * 0.5f;
        const int cx = std::clamp(static_cast<int>((p.x + half) / kCell), 0, side - 1);
        const int cz = std::clamp(static_cast<int>((p.z + half) / kCell), 0, side - 1);
        return cz * side + cx;
    }

    void BuildGrid() {
        std::fill(cellStart.begin(), cellStart.end(), 0);
        const size_t figures = pos.size();
        for (size_t i = 0; i < figures + prop.size(); ++i) {
            const bool free = i < figures ? owner[i] < 0 : taken[i - figures] == 0;
            cellOf[i] = free ? CellIndex(i < figures ? pos[i] : prop[i - figures]) : -1;
            if (free) {
                ++cellStart[static_cast<size_t>(cellOf[i]) + 1];
            }
        }
        for (size_t c = 1; c < cellStart.size(); ++c) {
            cellStart[c] += cellStart[c - 1];
        }
        std::vector<int32_t>& fill = cellOf;  // reused as each entry's place once counted
        for (size_t i = 0; i < figures + prop.size(); ++i) {
            if (fill[i] >= 0) {
                const int32_t at = cellStart[static_cast<size_t>(fill[i])]++;
                entries[static_cast<size_t>(at)] =
                    i < figures ? static_cast<int32_t>(i) : -static_cast<int32_t>(i - figures) - 1;
            }
        }
        // The starts moved on by one cell while filling: shift them back.
        for (size_t c = cellStart.size() - 1; c > 0; --c) {
            cellStart[c] = cellStart[c - 1];
        }
        cellStart[0] = 0;
    }

    void Frame(int frame) {
        const float t = static_cast<float>(frame) * 0.004f;
        for (int i = 0; i < bench::kLeaders; ++i) {
            float& a = heading[static_cast<size_t>(i)];
            a += 0.01f + 0.002f * static_cast<float>(i % 3);
            Vec3& l = leader[static_cast<size_t>(i)];
            l.x += std::cos(a + t) * kLeaderSpeed * kDt;
            l.z += std::sin(a + t) * kLeaderSpeed * kDt;
            // Its crowd to its ring points.
            std::vector<int32_t>& crowd = members[static_cast<size_t>(i)];
            LayoutRings(static_cast<int>(crowd.size()), 0.6f, {6.0f, 14.0f}, rings[static_cast<size_t>(i)]);
            const float c = std::cos(a);
            const float s = std::sin(a);
            for (size_t k = 0; k < crowd.size(); ++k) {
                const RingPoint& rp = rings[static_cast<size_t>(i)][k];
                const float lx = std::cos(rp.angle) * rp.radius;
                const float lz = std::sin(rp.angle) * rp.radius;
                const Vec3 goal{l.x + c * lx - s * lz, 0.0f, l.z + s * lx + c * lz};
                const auto f = static_cast<size_t>(crowd[k]);
                const Vec3 d = goal - pos[f];
                const float dist = d.Length();
                if (dist > 1e-5f) {
                    pos[f] += d * (std::min(dist, kFigureSpeed * kDt) / dist);
                    facing[f] = Quat::LookRotation(d);
                }
            }
        }
        // Each leader's search through the grid of what is free near it.
        BuildGrid();
        const float half = bench::kCitySize * 0.5f;
        for (int i = 0; i < bench::kLeaders; ++i) {
            const Vec3& l = leader[static_cast<size_t>(i)];
            const int x0 = std::max(0, static_cast<int>((l.x - kDetectRadius + half) / kCell));
            const int x1 = std::min(side - 1, static_cast<int>((l.x + kDetectRadius + half) / kCell));
            const int z0 = std::max(0, static_cast<int>((l.z - kDetectRadius + half) / kCell));
            const int z1 = std::min(side - 1, static_cast<int>((l.z + kDetectRadius + half) / kCell));
            float best = 1e30f;
            for (int z = z0; z <= z1; ++z) {
                for (int x = x0; x <= x1; ++x) {
                    const auto cell = static_cast<size_t>(z * side + x);
                    for (int32_t e = cellStart[cell]; e < cellStart[cell + 1]; ++e) {
                        const int32_t id = entries[static_cast<size_t>(e)];
                        const Vec3& p =
                            id >= 0 ? pos[static_cast<size_t>(id)] : prop[static_cast<size_t>(-id - 1)];
                        const float d = HorizontalDistance(l, p);
                        if (d > kDetectRadius) {
                            continue;
                        }
                        if (id < 0) {
                            best = std::min(best, d);
                        } else if (owner[static_cast<size_t>(id)] < 0) {
                            owner[static_cast<size_t>(id)] = static_cast<int16_t>(i);
                            members[static_cast<size_t>(i)].push_back(id);
                        }
                    }
                }
            }
            chosenDistance += best < 1e30f ? best : 0.0f;
        }
    }
};

void BM_Floor(benchmark::State& state) {
    FloorCity city(static_cast<int>(state.range(0)));
    int frame = 0;
    for (int i = 0; i < 120; ++i) {
        city.Frame(frame++);  // as BM_ScaledFrame warms its city
    }
    for (auto _ : state) {
        city.Frame(frame++);
    }
    benchmark::DoNotOptimize(city.chosenDistance);
    state.counters["figures"] = static_cast<double>(city.pos.size());
}
BENCHMARK(BM_Floor)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

}  // namespace
}  // namespace lr
