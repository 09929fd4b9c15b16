#pragma once
// The process heap set up for a game's load: a level builds thousands of small objects at once,
// and on a fresh process every 4 KiB page they land on costs the kernel a fault.

namespace lr::app {

// Once per process: the C heap grows in one reserve whose pages the kernel may hand out 2 MiB at
// a time, and keeps what is freed for the next allocation instead of giving it back. Nothing
// changes but where blocks live; a heap that cannot reserve stays as it was.
void PrepareProcessHeap();

}  // namespace lr::app
