#pragma once
// The coroutine library under one name for every toolchain the game builds with: the browser
// build's standard library (libc++ 13) still keeps it in std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace lr::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace lr::co
#else
#include <experimental/coroutine>
namespace lr::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace lr::co
#endif
