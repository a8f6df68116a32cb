#pragma once
// The analytics wrapper. Lives with the start scene's services, publishes itself in `instance`
// on its first frame (cleared again if its object dies) and sends named events without
// parameters. Scene code tests `FirebaseManager::instance` before every call.
//
// Every event goes through logEvent(); the back end that records it arrives with the analytics
// work, until then an event is only written to the debug log. Tests derive and override
// logEvent to see the events.
#include <string>

#include "platform/core/Behaviour.h"

class FirebaseManager : public engine::Cloneable<FirebaseManager, engine::Behaviour> {
  public:
    static FirebaseManager* instance;

    FirebaseManager() = default;
    ~FirebaseManager() override;

    // "Levelstart_" / "LevelCompleted_" / "LevelFailed_" followed by the 1-based level number.
    void Levelstart(int num);
    void Levelcomplete(int num);
    void Levelfail(int num);
    // "RatePopupClicked" when clicked, otherwise "RatePopupClosed".
    void RatePopup(bool clicked);
    // Does nothing.
    void buttonClick(const std::string& btnName);

  protected:
    void onStarted() override;
    virtual void logEvent(const std::string& name);
};
