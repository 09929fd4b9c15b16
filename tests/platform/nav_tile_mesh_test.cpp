// Carving rebuilds: a tile whose walkable areas a change leaves as they were is put back as it was,
// and the mesh is then the very one that building every queued tile again gives, byte for byte.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nav_fixture.hpp"
#include "platform/nav/nav_tile_mesh.hpp"

namespace lr::test {
namespace {

// Every built tile of the mesh: its reference and all its bytes.
struct TileBytes {
    dtTileRef ref = 0;
    std::vector<unsigned char> data;
    bool operator==(const TileBytes&) const = default;
};

std::vector<TileBytes> Snapshot(const NavTileMesh& tiles) {
    std::vector<TileBytes> out;
    const dtNavMesh& mesh = *tiles.mesh();
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (t != nullptr && t->header != nullptr) {
            out.push_back({mesh.getTileRef(t), {t->data, t->data + t->dataSize}});
        }
    }
    return out;
}

// The corner where four tiles meet nearest the floor's middle.
Vec3 TileCorner(const NavTileMesh& tiles) {
    const dtNavMesh& mesh = *tiles.mesh();
    const float* origin = mesh.getParams()->orig;
    const float size = mesh.getParams()->tileWidth;
    return {origin[0] + size * std::round(-origin[0] / size), 0.0f,
            origin[2] + size * std::round(-origin[2] / size)};
}

struct Case {
    std::string name;
    // Queues changes on a mesh already carved by `before`, with the tile corner at hand.
    std::function<void(NavTileMesh&, const Vec3&, std::vector<uint32_t>&)> before;
    std::function<void(NavTileMesh&, const Vec3&, std::vector<uint32_t>&)> change;
    int reusedAtLeast = 1;
};

const Vec3 kHalf{0.5f, 0.5f, 0.5f};

TEST(NavTileMesh, UnchangedTilesArePutBackAsABuildWouldMakeThem) {
    const std::vector<Case> cases = {
        {"a hole inside a larger one is filled",
         [](NavTileMesh& t, const Vec3& c, std::vector<uint32_t>& held) {
             held.push_back(t.AddBox(c, {3, 1, 3}, 0.0f));
             held.push_back(t.AddBox(c + Vec3{0.5f, 0, 0.5f}, kHalf, 0.0f));
         },
         [](NavTileMesh& t, const Vec3&, std::vector<uint32_t>& held) { t.Remove(held[1]); }, 4},
        {"a box is taken out and put back where it was in one flush",
         [](NavTileMesh& t, const Vec3& c, std::vector<uint32_t>& held) {
             held.push_back(t.AddBox(c, {1, 1, 2}, 0.3f));
         },
         [](NavTileMesh& t, const Vec3& c, std::vector<uint32_t>& held) {
             t.Remove(held[0]);
             held[0] = t.AddBox(c, {1, 1, 2}, 0.3f);
         },
         4},
        {"a turned box whose bounds only graze the diagonal tile goes",
         [](NavTileMesh& t, const Vec3& c, std::vector<uint32_t>& held) {
             held.push_back(t.AddBox(c + Vec3{0.6f, 0, 0.6f}, kHalf, 0.785398f));
         },
         [](NavTileMesh& t, const Vec3&, std::vector<uint32_t>& held) { t.Remove(held[0]); }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<TileBytes> result[2];
        NavTileMesh::CarveCounts counts[2];
        for (const bool reuse : {false, true}) {
            NavTileMesh tiles;
            tiles.reuseUnchangedTiles = reuse;
            std::string error;
            ASSERT_TRUE(tiles.Build(NavBakeSettings{}, {NavScene::Floor()}, {}, error)) << error;
            const Vec3 corner = TileCorner(tiles);
            std::vector<uint32_t> held;
            k.before(tiles, corner, held);
            EXPECT_TRUE(tiles.Flush());
            const NavTileMesh::CarveCounts start = tiles.carveCounts();
            k.change(tiles, corner, held);
            EXPECT_TRUE(tiles.Flush()) << "the tiles were replaced, so polygon references changed";
            counts[reuse] = {tiles.carveCounts().built - start.built,
                             tiles.carveCounts().reused - start.reused};
            result[reuse] = Snapshot(tiles);
        }
        EXPECT_EQ(counts[0].reused, 0);
        EXPECT_GE(counts[1].reused, k.reusedAtLeast);
        EXPECT_EQ(counts[1].built + counts[1].reused, counts[0].built) << "the same tiles were replaced";
        EXPECT_TRUE(result[0] == result[1]) << "same tiles, references and bytes";
    }
}

}  // namespace
}  // namespace lr::test
