// Tween steps kept inside the descriptor: what they capture lives exactly as long as the step,
// through moves and replacement, whether it is kept in place or boxed; and "no step" stays empty.
#include "platform/tween/tween_callback.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace lr {
namespace {

// A step holding `token`, padded to `Pad` bytes so it is kept in place or boxed.
template <size_t Pad>
TweenCallback<void(float)> Holding(const std::shared_ptr<int>& token, float& seen) {
    std::array<char, Pad> pad{};
    return [token, pad, &seen](float t) { seen = t + static_cast<float>(*token + pad[0]); };
}

template <size_t Pad>
void CapturesLiveAsLongAsTheStep() {
    SCOPED_TRACE(Pad);
    auto token = std::make_shared<int>(1);
    float seen = 0.0f;
    {
        TweenCallback<void(float)> a = Holding<Pad>(token, seen);
        EXPECT_EQ(token.use_count(), 2);
        TweenCallback<void(float)> b = std::move(a);
        EXPECT_FALSE(a);
        ASSERT_TRUE(b);
        EXPECT_EQ(token.use_count(), 2);
        b(0.5f);
        EXPECT_FLOAT_EQ(seen, 1.5f);

        TweenCallback<void(float)> c = Holding<Pad>(token, seen);
        EXPECT_EQ(token.use_count(), 3);
        c = std::move(b);  // the step c held is released, b's moves over
        EXPECT_EQ(token.use_count(), 2);
        c(2.0f);
        EXPECT_FLOAT_EQ(seen, 3.0f);
        c = nullptr;
        EXPECT_FALSE(c);
        EXPECT_EQ(token.use_count(), 1);
        c = Holding<Pad>(token, seen);
    }
    EXPECT_EQ(token.use_count(), 1);  // the last one went with its holder
}

TEST(TweenCallback, CapturesLiveExactlyAsLongAsTheStepInPlaceOrBoxed) {
    CapturesLiveAsLongAsTheStep<1>();
    CapturesLiveAsLongAsTheStep<TweenCallback<void(float)>::kCapacity * 2>();
}

TEST(TweenCallback, NoStepStaysEmptyAndAFunctionIsCalledThrough) {
    EXPECT_FALSE(TweenCallback<void()>(std::function<void()>{}));
    EXPECT_FALSE(TweenCallback<void()>(static_cast<void (*)()>(nullptr)));
    EXPECT_FALSE(TweenCallback<void()>(nullptr));
    EXPECT_FALSE(TweenCallback<void()>());
    int calls = 0;
    TweenCallback<void()> step(std::function<void()>([&calls] { ++calls; }));
    ASSERT_TRUE(step);
    step();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lr
