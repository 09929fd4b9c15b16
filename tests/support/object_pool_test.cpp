// The object pool: holders named after their templates, first-in first-out reuse, unlimited
// growth, particles that restart on every hand-out and return themselves after their life span
// (strictly), and scene reloads that never hand out an object of the previous scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/particle_effect.hpp"
#include "support/object_pool.hpp"
#include "support/pool_queue.hpp"
#include "support/poolable_particle.hpp"

namespace lr {
namespace {

// The order matters in both lists: a template's index is also the value of its kind, used to pick
// holders and cast to the enums below. Reordering the names without the enums would pair kinds
// with the wrong templates.
const char* const kNormalNames[] = {"CashOutEffect", "ObjectInfo", "DomeUI", "CirclePoint"};
const char* const kParticleNames[] = {"BuffYellow", "BuffGreen", "CashBurst"};

// Puts the pool's templates into the scene and the pool itself, as a level file would.
ObjectPool* BuildPoolScene(Context& context, float lifeSpan) {
    Scene& scene = context.scene();
    // The pool's template lists are filled only after the component has been added, while its
    // holders are built from those lists. Keeping everything between BeginLoad and EndLoad lets
    // the holders be built from complete lists.
    scene.BeginLoad();
    for (const char* name : kNormalNames) {
        scene.templates()[name] = scene.CreatePrototype(name);
    }
    for (size_t i = 0; i < std::size(kParticleNames); ++i) {
        auto proto = scene.CreatePrototype(kParticleNames[i]);
        // Much longer than the life spans used here, so an effect is still playing when its object
        // goes back to the pool.
        proto->AddComponent<ParticleEffect>()->duration = 5.0f;
        auto* poolable = proto->AddComponent<PoolableParticle>();
        // Each particle template carries its own kind, which a particle needs to return itself to
        // the right queue.
        poolable->myObj = static_cast<ParticleObject>(i);
        poolable->lifeSpan = lifeSpan;
        scene.templates()[kParticleNames[i]] = proto;
    }
    auto* pool = scene.CreateObject("Object Pool")->AddComponent<ObjectPool>();
    for (const char* name : kNormalNames) {
        pool->normalObjects.push_back(scene.FindTemplate(name));
    }
    for (const char* name : kParticleNames) {
        pool->particleObjects.push_back(scene.FindTemplate(name));
    }
    scene.EndLoad();
    return pool;
}

// Builds the same pool scene on every load, so a reload gives a new pool with the same kinds. The
// index is ignored because there is just one scene.
class PoolScenes final : public SceneSource {
public:
    size_t SceneCount() const override { return 1; }
    bool LoadScene(Context& context, size_t /*index*/, std::string& /*error*/) override {
        BuildPoolScene(context, 1.0f);
        return true;
    }
};

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four steps make the life span of 1.0 with no rounding, which lets tests compare life and
        // span for equality.
        context.time().fixedStep = 0.25f;  // exact in binary, so life spans add up exactly
        pool = BuildPoolScene(context, 1.0f);
    }
    Context context;
    ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, CreationBuildsOneNamedHolderPerKindAndQueuesNothing) {
    EXPECT_EQ(ObjectPool::instance(context), pool);
    ASSERT_EQ(pool->normalHolders.size(), std::size(kNormalNames));
    ASSERT_EQ(pool->particleHolders.size(), std::size(kParticleNames));
    // Holders become children of the pool in list order, normal kinds first and particle kinds
    // after them. With four normal kinds, the first particle holder is child 4.
    std::vector<std::string> expected;
    for (const char* n : kNormalNames) {
        expected.push_back(std::string(n) + " Holder");
    }
    for (const char* n : kParticleNames) {
        expected.push_back(std::string(n) + " Holder");
    }
    const Transform& root = pool->transform();
    ASSERT_EQ(root.childCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(root.GetChild(i)->gameObject().name, expected[i]);
    }
    for (size_t i = 0; i < std::size(kNormalNames); ++i) {
        EXPECT_EQ(pool->normalHolders[i].Get(), root.GetChild(i));
        EXPECT_EQ(ObjectPool::QueuedCount(context, static_cast<NormalObject>(i)), 0u);
    }
    EXPECT_EQ(pool->particleHolders[0].Get(), root.GetChild(std::size(kNormalNames)));
}

TEST_F(ObjectPoolTest, EmptyQueueAlwaysMakesANewActiveInstanceUnderTheHolder) {
    const NormalObject kind = NormalObject::CirclePoint;
    const Transform* holder = pool->normalHolders[static_cast<size_t>(kind)].Get();
    std::vector<GameObject*> taken;
    for (int i = 0; i < 40; ++i) {
        GameObject* obj = ObjectPool::GetNormalObject(context, kind);
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(obj->activeSelf());
        EXPECT_EQ(obj->name, "CirclePoint");
        EXPECT_EQ(obj->transform().parent(), holder);
        // Nothing is handed back during the loop, so every request must make a new object. A
        // pointer seen twice would mean that one object has two users.
        for (const GameObject* earlier : taken) {
            EXPECT_NE(obj, earlier);
        }
        taken.push_back(obj);
    }
    EXPECT_EQ(holder->childCount(), taken.size());
}

TEST_F(ObjectPoolTest, HandedBackObjectsComeOutOldestFirstAndKeepTheirParent) {
    const NormalObject kind = NormalObject::DomeUI;
    GameObject* a = ObjectPool::GetNormalObject(context, kind);
    GameObject* b = ObjectPool::GetNormalObject(context, kind);
    GameObject* c = ObjectPool::GetNormalObject(context, kind);
    GameObject* leader = context.scene().CreateObject("Leader");
    b->transform().SetParent(&leader->transform());

    // b goes back before a although a was made first, so the order in which they come out shows
    // that the time of handing back counts, not the age of the object.
    ObjectPool::DisableNormalObject(context, kind, b);
    ObjectPool::DisableNormalObject(context, kind, a);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), &leader->transform()) << "handing back keeps the parent";
    EXPECT_EQ(ObjectPool::QueuedCount(context, kind), 2u);

    EXPECT_EQ(ObjectPool::GetNormalObject(context, kind), b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), &leader->transform()) << "reuse does not re-parent";
    EXPECT_EQ(ObjectPool::GetNormalObject(context, kind), a);
    GameObject* fresh = ObjectPool::GetNormalObject(context, kind);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    // c was never handed back and is still in use, so the pool must not give it out again.
    EXPECT_NE(fresh, c);
    EXPECT_EQ(ObjectPool::QueuedCount(context, kind), 0u);
}

// Room given to a queue up front, while its ring has wrapped round (its oldest entry is not at the
// front) or is still empty, keeps every queued object in order, and never shrinks it.
TEST_F(ObjectPoolTest, RoomGivenToAQueueKeepsItsObjectsOldestFirst) {
    struct Case {
        const char* name;
        int handedBack;  // before the room is given
        int taken;
        size_t room;
    };
    const Case cases[] = {
        {"an empty queue", 0, 0, 12},
        {"a wrapped ring", 8, 5, 12},
        {"less room than it has", 8, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the two cases with 8 handed back and 5 taken, 3 objects remain. The two pushes before
        // Reserve make that 5 and the last six make it 11. In the first case, 2 and then 14 pushes
        // give 16, more than the room of 12, so the queue also has to grow past what was reserved.
        PoolQueue queue;
        std::vector<GameObject*> expected;
        std::vector<GameObject*> objects;
        for (int i = 0; i < 16; ++i) {
            objects.push_back(context.scene().CreateObject("Queued"));
        }
        size_t next = 0;
        for (int i = 0; i < c.handedBack; ++i) {
            queue.Push(objects[next]);
            expected.push_back(objects[next++]);
        }
        for (int i = 0; i < c.taken; ++i) {
            // Expected mirrors the queue with its oldest entry in front, so each pop is checked
            // against a plain list.
            EXPECT_EQ(queue.PopOldest(), expected.front());
            expected.erase(expected.begin());
        }
        for (int i = 0; i < 2; ++i) {  // the ring wraps round past its front
            queue.Push(objects[next]);
            expected.push_back(objects[next++]);
        }
        // Comes while objects are queued, holding 2, 5 and 5 in the three cases, so the entries
        // must keep their order if the ring is moved to a larger store. A room of 2 is below the 5
        // already held and must drop none of them.
        queue.Reserve(c.room);
        while (next < objects.size()) {
            queue.Push(objects[next]);
            expected.push_back(objects[next++]);
        }
        EXPECT_EQ(queue.size(), expected.size());
        for (GameObject* obj : expected) {
            EXPECT_EQ(queue.PopOldest(), obj);
        }
        EXPECT_TRUE(queue.empty());
    }
    // A kind outside the pool's lists, or a context without a pool, has no queue to give room to.
    ObjectPool::Reserve(context, static_cast<ParticleObject>(std::size(kParticleNames)), 4);
    Context bare;
    ObjectPool::Reserve(bare, NormalObject::CirclePoint, 4);
    EXPECT_EQ(ObjectPool::QueuedCount(bare, NormalObject::CirclePoint), 0u);
}

TEST_F(ObjectPoolTest, KindsKeepSeparateQueues) {
    GameObject* marker = ObjectPool::GetNormalObject(context, NormalObject::CirclePoint);
    ObjectPool::DisableNormalObject(context, NormalObject::CirclePoint, marker);
    GameObject* label = ObjectPool::GetNormalObject(context, NormalObject::DomeUI);
    // With a marker waiting in its own queue, a request for another kind must still make a new
    // object instead of taking the marker.
    EXPECT_NE(label, marker);
    EXPECT_EQ(label->name, "DomeUI");
    EXPECT_EQ(ObjectPool::GetNormalObject(context, NormalObject::CirclePoint), marker);
}

TEST_F(ObjectPoolTest, EveryParticleHandOutPlaysFromTheBeginning) {
    const ParticleObject kind = ParticleObject::CashBurst;
    GameObject* burst = ObjectPool::GetParticleObject(context, kind);
    ASSERT_NE(burst, nullptr);
    auto* fx = burst->GetComponent<ParticleEffect>();
    EXPECT_EQ(burst->transform().parent(), pool->particleHolders[static_cast<size_t>(kind)].Get());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->time(), 0.0f);
    context.RunFrames(2);
    ASSERT_GT(fx->time(), 0.0f);
    // The play count tells a restart from a resume: each hand-out must raise it by one, in
    // addition to setting the effect's time back to 0.
    const uint32_t starts = fx->playCount();

    // Handed back while still playing, then out again: restarted, not resumed.
    ObjectPool::DisableParticleObject(context, kind, burst);
    EXPECT_EQ(ObjectPool::GetParticleObject(context, kind), burst);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->time(), 0.0f);
    EXPECT_EQ(fx->playCount(), starts + 1);

    // Handed back after the effect has stopped by itself: started again as well.
    fx->Stop();
    ObjectPool::DisableParticleObject(context, kind, burst);
    EXPECT_EQ(ObjectPool::GetParticleObject(context, kind), burst);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->playCount(), starts + 2);
}

TEST_F(ObjectPoolTest, ParticleGoesBackOnlyOnceItsLifeExceedsItsSpan) {
    const ParticleObject kind = ParticleObject::BuffEffect_yellow;
    GameObject* sparkle = ObjectPool::GetParticleObject(context, kind);
    auto* poolable = sparkle->GetComponent<PoolableParticle>();
    const float dt = context.time().fixedStep;
    // 1.0 / 0.25 gives 4 frames. After them life is exactly 1.0, which does not exceed the span,
    // so the particle stays out. The fifth frame takes it past the span, and it is switched off,
    // queued and its life set back to 0.
    const int framesToSpan = static_cast<int>(poolable->lifeSpan / dt);
    // The second pass uses the same object again, so life left over from the first use would send
    // it back too early.
    for (int use = 0; use < 2; ++use) {
        context.RunFrames(static_cast<uint64_t>(framesToSpan));
        EXPECT_EQ(poolable->life, poolable->lifeSpan) << "use " << use;
        EXPECT_TRUE(sparkle->activeSelf()) << "exactly at its span it stays out, use " << use;
        context.RunFrame();
        EXPECT_FALSE(sparkle->activeSelf()) << "use " << use;
        EXPECT_EQ(poolable->life, 0.0f);
        EXPECT_EQ(ObjectPool::QueuedCount(context, kind), 1u);
        context.RunFrames(3);  // inactive: no more steps, life stays at 0
        EXPECT_EQ(poolable->life, 0.0f);
        // Takes the particle out again for the next pass and shows that it really was in the
        // queue. The queue count of 1 above also rules out its being queued twice.
        ASSERT_EQ(ObjectPool::GetParticleObject(context, kind), sparkle);
    }
}

TEST_F(ObjectPoolTest, QueuedObjectDestroyedMeanwhileIsNeverHandedOut) {
    const NormalObject kind = NormalObject::CirclePoint;
    GameObject* leader = context.scene().CreateObject("Leader");
    GameObject* doomed = ObjectPool::GetNormalObject(context, kind);
    GameObject* survivor = ObjectPool::GetNormalObject(context, kind);
    doomed->transform().SetParent(&leader->transform());
    // Queued first, so the destroyed object would be next in line. The pool has to pass over it
    // and go on to the survivor.
    ObjectPool::DisableNormalObject(context, kind, doomed);
    ObjectPool::DisableNormalObject(context, kind, survivor);
    context.scene().Destroy(leader);  // takes the queued marker with it
    // Gives the scene a frame to carry out the destruction before the queue is asked.
    context.RunFrame();
    EXPECT_EQ(ObjectPool::GetNormalObject(context, kind), survivor);
    // Both entries are now used up, the dead one without being handed out, so this request has to
    // make a new object.
    GameObject* next = ObjectPool::GetNormalObject(context, kind);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_NE(next, survivor);
}

TEST_F(ObjectPoolTest, RequestsWithoutAPoolOrOutsideItsKindsGetNothing) {
    // A scene that lists fewer templates than there are kinds.
    pool->particleObjects.resize(std::size(kParticleNames) - 1);
    // CashBurst is the third particle kind and only two are left in the list, so the request gives
    // null. A kind still inside the list works as before.
    EXPECT_EQ(ObjectPool::GetParticleObject(context, ParticleObject::CashBurst), nullptr);
    EXPECT_NE(ObjectPool::GetParticleObject(context, ParticleObject::BuffEffect_yellow), nullptr);
    // A null object is ignored. If it were queued, a later request could take it for a waiting
    // entry.
    ObjectPool::DisableNormalObject(context, NormalObject::CirclePoint, nullptr);
    EXPECT_EQ(ObjectPool::QueuedCount(context, NormalObject::CirclePoint), 0u);
    {
        Context bare;  // no pool here
        EXPECT_EQ(ObjectPool::instance(bare), nullptr);
        EXPECT_EQ(ObjectPool::GetNormalObject(bare, NormalObject::CirclePoint), nullptr);
        EXPECT_EQ(ObjectPool::GetParticleObject(bare, ParticleObject::CashBurst), nullptr);
    }
}

TEST_F(ObjectPoolTest, ParticleTemplatesCarryTheirKindAndLifeSpanIntoInstances) {
    auto proto = context.scene().CreatePrototype("Sparks");
    auto* authored = proto->AddComponent<PoolableParticle>();
    authored->myObj = ParticleObject::CashBurst;
    authored->lifeSpan = 0.75f;
    const auto* copy = context.scene().Instantiate(*proto)->GetComponent<PoolableParticle>();
    EXPECT_EQ(copy->myObj, authored->myObj);
    EXPECT_EQ(copy->lifeSpan, authored->lifeSpan);
    // The kind and the life span are copied from the template, but each instance begins its own
    // life at 0.
    EXPECT_EQ(copy->life, 0.0f);
}

TEST(ObjectPoolReload, NoObjectOfThePreviousSceneIsHandedOut) {
    Context context;
    context.SetSceneSource(std::make_shared<PoolScenes>());
    ASSERT_TRUE(context.LoadSceneNow(0));
    // A Ref tests false once its object is gone, so it can be checked after the reload, when a
    // plain pointer to the old pool would dangle.
    const Ref<ObjectPool> oldPool = ObjectPool::instance(context);
    const NormalObject kind = NormalObject::CirclePoint;
    GameObject* kept = ObjectPool::GetNormalObject(context, kind);
    GameObject* dropped = ObjectPool::GetNormalObject(context, kind);
    // One handed-back object even outlives the load: it went to an object kept across loads.
    GameObject* keeper = context.scene().CreateObject("Keeper");
    context.scene().DontDestroyOnLoad(keeper);
    // Under the keeper, kept survives the load although it came from the old pool, whereas dropped
    // stays under its holder and goes with the scene. The old queue thus holds one object that
    // lives on and one that does not.
    kept->transform().SetParent(&keeper->transform());
    ObjectPool::DisableNormalObject(context, kind, kept);
    ObjectPool::DisableNormalObject(context, kind, dropped);
    const Ref<GameObject> keptRef = kept;

    ASSERT_TRUE(context.LoadSceneNow(0));
    EXPECT_FALSE(oldPool);
    ASSERT_NE(ObjectPool::instance(context), nullptr);
    EXPECT_TRUE(keptRef) << "the kept object lives on";
    // The queue belongs to the new pool and starts empty. Being alive is not enough for kept to be
    // reused, since it was handed back to the pool of the previous scene.
    EXPECT_EQ(ObjectPool::QueuedCount(context, kind), 0u);
    GameObject* fresh = ObjectPool::GetNormalObject(context, kind);
    ASSERT_NE(fresh, nullptr);
    // Comparing addresses is meaningful for kept because it is still alive and its memory cannot
    // have been given to the new object. The same comparison with dropped would prove nothing, as
    // its address may be used again.
    EXPECT_NE(fresh, kept);
    EXPECT_EQ(fresh->transform().parent(),
              ObjectPool::instance(context)->normalHolders[static_cast<size_t>(kind)].Get());
}

}  // namespace
}  // namespace lr
