#pragma once
// The few things the windowed front ends read from the running game to present it: the human
// leader's joystick (drawn under the finger, and the drag's reach) and the sound clips worth
// preparing. Reading only: nothing here changes the game.
#include <string>
#include <vector>

#include "app/world_marks.hpp"
#include "platform/core/object.hpp"

namespace lr {
class CarryObject;
class Context;
class CrowdLeader;
class FloatingJoystick;
class GameObject;
class PurchaseZone;
class SoundManager;
class ThrowTrigger;
}  // namespace lr

namespace lr::app {

// The human leader's floating joystick; null without a level or a leader that has one.
const FloatingJoystick* HumanJoystick(Context& context);
// Pixels of drag that deflect the human leader's joystick fully (a default without one).
float HumanJoystickRadius(Context& context);

// The player whose scoreboard row (the HUD's or the result screen's) holds the widget, found by the
// name the row shows; -1 when the widget is in no row or the row shows nobody in the roster.
int PlayerOfScoreboardRow(const GameObject* widget);

// The clip names of the scene's sound records, handed out once per sound manager, so a front end
// can make each clip before its first play.
class SoundClipWatch {
public:
    // The names when a sound manager is seen for the first time, empty otherwise.
    std::vector<std::string> TakeNew(Context& context);

private:
    Ref<SoundManager> seen_;
};

// Reads the marks of the running level once per displayed frame. The props, domes and pits of a
// level are found once (its human leader tells a new level); after that a read allocates nothing.
class MarkReader {
public:
    void Read(Context& context, WorldMarks& out);

private:
    void FindLandmarks(Context& context);

    Ref<CrowdLeader> landmarksFor_;
    std::vector<Ref<CarryObject>> props_;
    std::vector<Ref<PurchaseZone>> domes_;
    std::vector<Ref<ThrowTrigger>> pits_;
};

}  // namespace lr::app
