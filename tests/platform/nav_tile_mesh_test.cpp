// Carving rebuilds: a tile whose walkable areas a change leaves as they were is put back as it was,
// and the mesh is then the very one that building every queued tile again gives, byte for byte.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "nav_fixture.hpp"
#include "platform/nav/nav_bake_cache.hpp"
#include "platform/nav/nav_tile_mesh.hpp"

namespace lr::test {
namespace {

// Every built tile of the mesh: its reference and all its bytes.
struct TileBytes {
    // Equality covers this as well as the bytes. A Detour tile reference packs the slot index with
    // a salt that changes when the slot's tile is removed, so a tile put back under another
    // reference counts as different even when its data is identical.
    dtTileRef ref = 0;
    std::vector<unsigned char> data;
    bool operator==(const TileBytes&) const = default;
};

// Walks the slots in index order and copies the bytes, so a snapshot outlives its mesh and two
// snapshots match only when the same tiles sit in the same slots. The mesh must already exist: a
// null mesh() is not handled.
std::vector<TileBytes> Snapshot(const NavTileMesh& tiles) {
    std::vector<TileBytes> out;
    const dtNavMesh& mesh = *tiles.mesh();
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        // getTile hands back a slot even when it is empty; a null header marks one without a tile.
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
    // Rounds the distance from the origin to world zero to a whole number of tiles. With an origin
    // of -20 and tiles 6 wide, 20 / 6 = 3.33 rounds to 3, giving -20 + 18 = -2. The width serves
    // for z too, so tiles are taken to be square.
    return {origin[0] + size * std::round(-origin[0] / size), 0.0f,
            origin[2] + size * std::round(-origin[2] / size)};
}

struct Case {
    std::string name;
    // Queues changes on a mesh already carved by `before`, with the tile corner at hand.
    std::function<void(NavTileMesh&, const Vec3&, std::vector<uint32_t>&)> before;
    // Gets the same list of handles that `before` filled, so it can remove a box by the handle it
    // was given.
    std::function<void(NavTileMesh&, const Vec3&, std::vector<uint32_t>&)> change;
    // A lower bound: 4 where the change straddles the corner and so touches four tiles, 1 where
    // only the diagonal tile is expected to come out the same.
    int reusedAtLeast = 1;
};

const Vec3 kHalf{0.5f, 0.5f, 0.5f};

// Runs each case twice from scratch, once building every queued tile and once with reuse on, then
// compares the two meshes. The plain run is the reference.
TEST(NavTileMesh, UnchangedTilesArePutBackAsABuildWouldMakeThem) {
    const std::vector<Case> cases = {
        {"a hole inside a larger one is filled",
         [](NavTileMesh& t, const Vec3& c, std::vector<uint32_t>& held) {
             held.push_back(t.AddBox(c, {3, 1, 3}, 0.0f));
             // Reaches at most 1 from the corner on x and z, well within the larger box, so
             // removing it alone uncovers no floor.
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
             // As half sizes, 0.5 turned by 45 degrees gives bounds reaching 0.707 from the
             // centre. That is past the corner, 0.6 away on each axis, while the turned square
             // itself stops short of it.
             held.push_back(t.AddBox(c + Vec3{0.6f, 0, 0.6f}, kHalf, 0.785398f));
         },
         [](NavTileMesh& t, const Vec3&, std::vector<uint32_t>& held) { t.Remove(held[0]); }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<TileBytes> result[2];
        NavTileMesh::CarveCounts counts[2];
        // The flag doubles as the index below: slot 0 holds the plain run, slot 1 the one with
        // reuse.
        for (const bool reuse : {false, true}) {
            NavTileMesh tiles;
            tiles.reuseUnchangedTiles = reuse;
            std::string error;
            ASSERT_TRUE(tiles.Build(NavBakeSettings{}, {NavScene::Floor()}, {}, error)) << error;
            const Vec3 corner = TileCorner(tiles);
            std::vector<uint32_t> held;
            k.before(tiles, corner, held);
            // Flushed apart from the change, so that the second flush deals with the change alone.
            EXPECT_TRUE(tiles.Flush());
            // The counts run on over the mesh's life, so the change's share is the difference from
            // here.
            const NavTileMesh::CarveCounts start = tiles.carveCounts();
            k.change(tiles, corner, held);
            EXPECT_TRUE(tiles.Flush()) << "the tiles were replaced, so polygon references changed";
            counts[reuse] = {tiles.carveCounts().built - start.built,
                             tiles.carveCounts().reused - start.reused};
            result[reuse] = Snapshot(tiles);
        }
        EXPECT_EQ(counts[0].reused, 0);
        EXPECT_GE(counts[1].reused, k.reusedAtLeast);
        // A queued tile is either built or reused: if the plain run builds 4, then 1 built and 3
        // reused also add up.
        EXPECT_EQ(counts[1].built + counts[1].reused, counts[0].built) << "the same tiles were replaced";
        EXPECT_TRUE(result[0] == result[1]) << "same tiles, references and bytes";
    }
}

// A load: the floor baked, props standing on it carved in, the polygons made.
struct Loaded {
    std::vector<TileBytes> tiles;
    NavTileMesh::CarveCounts counts;
};

// The mesh lives only for this call, so whatever a later load takes over comes through the cache.
// Passing the same cache again tests its memory; a new cache on the same folder tests its files.
Loaded Load(NavBakeCache& cache, const std::vector<Vec3>& props) {
    NavTileMesh mesh;
    std::string error;
    // Polygons wait until FinishBuild, so the boxes added in between are carved before any are
    // made. EXPECT is used because ASSERT cannot return from a function with a result.
    EXPECT_TRUE(mesh.Build(NavBakeSettings{}, {NavScene::Floor()}, {}, error,
                           NavTileMesh::Polygons::AfterCarving, &cache))
        << error;
    for (const Vec3& p : props) {
        EXPECT_NE(mesh.AddBox(p, {0.4f, 0.5f, 0.3f}, 0.5f), 0u);
    }
    EXPECT_TRUE(mesh.FinishBuild());
    return {Snapshot(mesh), mesh.carveCounts()};
}

TEST(NavTileMesh, PropsCarvedAtLoadAreKeptForTheNextLoad) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lootrun-nav-carve-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // More props than one batch of the carving cache takes: two batches, each kept by itself.
    std::vector<Vec3> props;
    for (int i = 0; i < 70; ++i) {
        props.push_back({-18.0f + 0.52f * static_cast<float>(i), 0.0f, (i % 2 == 0 ? -4.0f : 5.0f)});
    }
    // Lists the folder afresh at each call, picking names that start with the prefix. It throws if
    // the folder does not exist, so a load has to write there first.
    const auto carveFiles = [&dir] {
        std::vector<fs::path> files;
        for (const auto& f : fs::directory_iterator(dir)) {
            if (f.path().filename().string().rfind("carve-", 0) == 0) {
                files.push_back(f.path());
            }
        }
        return files;
    };

    NavBakeCache writer;
    writer.SetFolder(dir.string());
    const Loaded fresh = Load(writer, props);
    EXPECT_EQ(fresh.counts.kept, 0);
    ASSERT_EQ(carveFiles().size(), 2u);

    // A new cache has nothing in memory, so it can only find the batches in the folder.
    NavBakeCache reader;
    reader.SetFolder(dir.string());
    const Loaded fromFiles = Load(reader, props);
    EXPECT_EQ(reader.stats().carvesFromFile, 2);
    EXPECT_GT(fromFiles.counts.kept, 0);
    EXPECT_EQ(fromFiles.counts.kept + fromFiles.counts.built, fresh.counts.built) << "every carved tile kept";
    EXPECT_TRUE(fromFiles.tiles == fresh.tiles) << "same tiles, references and bytes";
    const Loaded fromMemory = Load(reader, props);
    EXPECT_EQ(reader.stats().carvesFromMemory, 2);
    EXPECT_TRUE(fromMemory.tiles == fresh.tiles);

    // A prop moved by a hair is another load: nothing kept is taken.
    std::vector<Vec3> moved = props;
    // Only one prop moves, yet nothing may be kept from either batch.
    moved[0].x += 0.001f;
    NavBakeCache other;
    other.SetFolder(dir.string());
    EXPECT_EQ(Load(other, moved).counts.kept, 0);

    // Damaged files are refused and carved over.
    for (const bool cut : {false, true}) {
        for (const fs::path& f : carveFiles()) {
            std::vector<char> bytes;
            {
                // The inner scope closes the file before it is opened again for writing.
                std::ifstream in(f, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (cut) {
                bytes.resize(bytes.size() / 2);
            } else {
                // Flips one bit and leaves the length alone, so a size check would not notice.
                bytes[bytes.size() / 2] ^= 0x10;
            }
            std::ofstream(f, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        // A new cache again, since one that had already loaded these props could answer from
        // memory and never open the damaged files.
        NavBakeCache damaged;
        damaged.SetFolder(dir.string());
        const Loaded again = Load(damaged, props);
        EXPECT_GE(damaged.stats().carveFilesRefused, 2) << (cut ? "cut short" : "a flipped byte");
        EXPECT_TRUE(again.tiles == fresh.tiles);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lr::test
