#pragma once
// The time-up banner: when the level time runs out it pops in with a twist and the time-up
// sound, stays for a moment, pops out the same way backwards and starts the result screen.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace lr {

class EndingSequence;

class TimeUpText final : public Component {
    LR_COMPONENT(TimeUpText)
public:
    void VisitFields(FieldVisitor& v) override;
    void Start() override;

    void PopIn();
    void PopOut();

    Vec3 startRotation;  // Euler degrees while hidden
    Vec3 endRotation;    // Euler degrees when fully shown
    float popInTime = 0.5f;
    float stallTime = 1.0f;
    Ref<EndingSequence> end;

private:
    void Pose(const Vec3& from, const Vec3& to, float c, float scale);
};

}  // namespace lr
