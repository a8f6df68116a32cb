#pragma once
// The more-games panel: promotes one of the maker's other games at a time with the pictures and
// links of the common document. Each opening shows the next game, and the position is stored
// ("LastShownMGIndex"), so the rotation goes on across runs. A game whose picture did not arrive
// is passed over. Lives with the start scene's services (its panel on the overlay), publishes
// itself in `instance` when created and starts hidden.
#include <vector>

#include "ads/AdPicture.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace engine {
class Image;
}

class LCMoreGames : public engine::Cloneable<LCMoreGames, engine::Behaviour> {
  public:
    static LCMoreGames* instance;
    static constexpr int kSlots = 10;

    ~LCMoreGames() override;

    engine::Ref<engine::GameObject> Panel;
    // Slot i: an object named "MGSlot" + i with an Image and a Button that calls MGBtnClick(i).
    std::vector<engine::Ref<engine::GameObject>> MGList;
    bool IsCreatedMGList = false;
    int MgListCount = 0;

    void CreateMGList(int count);
    void Open();
    void Close();
    void MGBtnClick(int index);
    bool isOpen() const;
    // The slot on screen, -1 when none.
    int shownSlot() const;

  protected:
    void onCreated() override;

  private:
    // The pictures the slots show, held here so a slot never outlives its picture.
    std::vector<AdPicture> pictures_;
};
