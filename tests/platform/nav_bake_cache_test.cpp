// Kept navigation bakes: a level baked again from memory or from a file gets the very mesh a fresh
// bake gives, other geometry or settings never reuse a bake, and a damaged file is baked over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "nav_fixture.hpp"
#include "platform/nav/nav_bake_cache.hpp"

namespace lr::test {
namespace {

namespace fs = std::filesystem;

const std::vector<NavInputBox> kWall{FlatBox({0, 1, 0}, {1, 2, 12})};

// What a mesh gives: its size and the corners of a path around the wall, bit for bit.
struct MeshPrint {
    int tiles = 0;
    int polygons = 0;
    std::vector<Vec3> corners;

    static MeshPrint Of(const NavScene& s) {
        MeshPrint p{s.world.TileCount(), s.world.PolygonCount(), {}};
        s.world.CalculatePath({-8, 0, 0}, {8, 0, 0}, p.corners);
        return p;
    }
    bool operator==(const MeshPrint& o) const {
        if (tiles != o.tiles || polygons != o.polygons || corners.size() != o.corners.size()) {
            return false;
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            if (std::memcmp(&corners[i], &o.corners[i], sizeof(Vec3)) != 0) {
                return false;
            }
        }
        return true;
    }
};

class NavBakeCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lootrun-nav-cache-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(dir_, ec)) {
            files.push_back(f.path());
        }
        return files;
    }
    fs::path dir_;
};

TEST_F(NavBakeCacheTest, RebakeFromMemoryOrFileGivesTheFreshMesh) {
    NavScene fresh;  // no cache folder: baked in memory only
    ASSERT_TRUE(fresh.BakeFloor({}, kWall));
    const MeshPrint expected = MeshPrint::Of(fresh);
    ASSERT_FALSE(expected.corners.empty());
    EXPECT_EQ(fresh.world.bakeCache().stats().baked, 1);
    EXPECT_TRUE(Files().empty());

    // The same level loaded again in the same context comes from memory.
    ASSERT_TRUE(fresh.BakeFloor({}, kWall));
    EXPECT_EQ(fresh.world.bakeCache().stats().fromMemory, 1);
    EXPECT_EQ(MeshPrint::Of(fresh), expected);

    // A later run with a folder: the first bakes and writes, the next reads it.
    NavScene writer;
    writer.world.SetBakeCacheFolder(dir_.string());
    ASSERT_TRUE(writer.BakeFloor({}, kWall));
    EXPECT_EQ(writer.world.bakeCache().stats().baked, 1);
    ASSERT_EQ(Files().size(), 1u);
    NavScene reader;
    reader.world.SetBakeCacheFolder(dir_.string());
    ASSERT_TRUE(reader.BakeFloor({}, kWall));
    EXPECT_EQ(reader.world.bakeCache().stats().fromFile, 1);
    EXPECT_EQ(reader.world.bakeCache().stats().baked, 0);
    EXPECT_EQ(MeshPrint::Of(reader), expected);

    // Agents walk the kept mesh as they walk a fresh one.
    NavMeshAgent* a = reader.Agent("A", {-8, 0, 0});
    NavMeshAgent* b = fresh.Agent("B", {-8, 0, 0});
    reader.Frames(1);
    fresh.Frames(1);
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    ASSERT_TRUE(b->SetDestination({8, 0, 0}));
    reader.Frames(90);
    fresh.Frames(90);
    const Vec3 pa = a->transform().position();
    const Vec3 pb = b->transform().position();
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof(Vec3)), 0);
}

TEST_F(NavBakeCacheTest, OtherGeometryOrSettingsBakeAfresh) {
    NavScene s;
    s.world.SetBakeCacheFolder(dir_.string());
    ASSERT_TRUE(s.BakeFloor({}, kWall));
    const MeshPrint walled = MeshPrint::Of(s);
    // The wall moved by a hair, no wall, a coarser voxel: each its own bake and file.
    ASSERT_TRUE(s.BakeFloor({}, {FlatBox({0.001f, 1, 0}, {1, 2, 12})}));
    ASSERT_TRUE(s.BakeFloor());
    EXPECT_NE(MeshPrint::Of(s), walled);
    s.world.settings.cellSize = 0.3f;
    ASSERT_TRUE(s.BakeFloor({}, kWall));
    EXPECT_EQ(s.world.bakeCache().stats().baked, 4);
    EXPECT_EQ(s.world.bakeCache().stats().fromMemory, 0);
    EXPECT_EQ(Files().size(), 4u);
    // Memory keeps the last few: the walled level at the first settings is read back from its file.
    s.world.settings.cellSize = NavBakeSettings{}.cellSize;
    ASSERT_TRUE(s.BakeFloor({}, kWall));
    EXPECT_EQ(s.world.bakeCache().stats().fromFile, 1);
    EXPECT_EQ(MeshPrint::Of(s), walled);
}

TEST_F(NavBakeCacheTest, DamagedOrForeignFilesAreBakedOver) {
    NavScene first;
    first.world.SetBakeCacheFolder(dir_.string());
    ASSERT_TRUE(first.BakeFloor({}, kWall));
    const MeshPrint expected = MeshPrint::Of(first);
    ASSERT_EQ(Files().size(), 1u);
    const fs::path file = Files()[0];
    std::vector<unsigned char> good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 64u);

    const auto flipped = [&good](size_t at) {
        std::vector<unsigned char> bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    const struct {
        std::vector<unsigned char> bytes;
        const char* what;
    } cases[] = {
        {{}, "empty"},
        {std::vector<unsigned char>(good.begin(),
                                    good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "cut short"},
        {flipped(3), "magic"},
        {flipped(good.size() / 2), "a layer's bytes"},
        {flipped(good.size() - 1), "the checksum"},
    };
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        NavScene s;
        s.world.SetBakeCacheFolder(dir_.string());
        ASSERT_TRUE(s.BakeFloor({}, kWall)) << c.what;
        EXPECT_EQ(s.world.bakeCache().stats().filesRefused, 1) << c.what;
        EXPECT_EQ(s.world.bakeCache().stats().baked, 1) << c.what;
        EXPECT_EQ(MeshPrint::Of(s), expected) << c.what;
    }
    // The last bake wrote a whole file again.
    NavScene after;
    after.world.SetBakeCacheFolder(dir_.string());
    ASSERT_TRUE(after.BakeFloor({}, kWall));
    EXPECT_EQ(after.world.bakeCache().stats().fromFile, 1);
}

TEST(NavBakeFile, DecodingChecksTheKeyAndEveryLayerAgainstItsHeader) {
    // A real bake's file, read back through the cache's own decoding.
    NavBakeCache::Entry entry;
    entry.key = NavBakeKey(NavBakeSettings{}, {NavScene::Floor()}, kWall);
    std::vector<unsigned char> bytes;
    {
        NavScene other;
        const fs::path dir = fs::temp_directory_path() / ("lootrun-nav-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        other.world.SetBakeCacheFolder(dir.string());
        ASSERT_TRUE(other.BakeFloor({}, kWall));
        std::ifstream in(dir / NavBakeFileName(entry.key), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        fs::remove_all(dir);
    }
    ASSERT_FALSE(bytes.empty()) << "the file is named by its key";
    ASSERT_TRUE(DecodeNavBake(bytes, entry.key, entry));
    EXPECT_FALSE(entry.layers.empty());
    EXPECT_EQ(EncodeNavBake(entry), bytes) << "encoding is the inverse of decoding";

    // Another level's key never takes this file.
    const std::vector<unsigned char> otherKey = NavBakeKey(NavBakeSettings{}, {NavScene::Floor()}, {});
    NavBakeCache::Entry untouched;
    EXPECT_FALSE(DecodeNavBake(bytes, otherKey, untouched));
    EXPECT_NE(NavBakeFileName(otherKey), NavBakeFileName(entry.key));

    // A layer whose header claims more cells than it holds, with a fresh checksum: refused.
    NavBakeCache::Entry bent = entry;
    bent.layers[0].resize(bent.layers[0].size() - 3);
    EXPECT_FALSE(DecodeNavBake(EncodeNavBake(bent), entry.key, untouched));
    bent = entry;
    bent.grid.tilesX = 0;
    EXPECT_FALSE(DecodeNavBake(EncodeNavBake(bent), entry.key, untouched));
}

}  // namespace
}  // namespace lr::test
