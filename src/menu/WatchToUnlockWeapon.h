#pragma once
// The video-for-weapon offer: every watched video counts one down; at zero the weapon's flag
// "Gun" + GunNum + "UnLocked" is stored (1). The count lives in the offer (a new menu visit starts
// it again); the flag stays.
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

class WatchToUnlockWeapon : public engine::Cloneable<WatchToUnlockWeapon, engine::Behaviour> {
  public:
    int TotalViews = 3;  // videos still to watch
    int GunNum = 1;
    engine::Ref<engine::Text> WatchText;  // "Watch N videos\nto unlock"

    // Counts one watched video.
    void CheckCount();
    // Asks for a rewarded video; a video watched to the end counts.
    void WatchVideo();

    bool unlocked() const;

  protected:
    void onStarted() override;

  private:
    void showCount();
};
