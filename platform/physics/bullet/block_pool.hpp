#pragma once
// Engine-internal: Bullet's small heap blocks come from a pool, so a collider that joins the world
// mid-match (a prop picked up or put down, a spawned crowd member) takes its broad-phase proxy and
// tree node from blocks freed earlier instead of asking the heap. Bullet's allocator is one for
// the whole process; blocks are kept in slabs, and a block the pool did not hand out (made before
// it was installed, or too large for it) goes back to the C heap.
namespace lr {

// Routes Bullet's allocations through the pool from now on; calling it again does nothing.
void UseBulletBlockPool();

}  // namespace lr
