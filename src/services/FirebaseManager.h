#pragma once
// The analytics wrapper. Lives with the start scene's services, publishes itself in `instance`
// on its first frame (cleared again if its object dies) and sends named events without
// parameters. Scene code tests `FirebaseManager::instance` before every call.
//
// Every event goes through logEvent(), which appends it to the event log
// (engine::services::EventLog, $XDG_DATA_HOME/dinostomp/events.jsonl). A log that cannot be
// written costs one log line per event and nothing else. Unit tests of other classes derive and
// override logEvent to see the events.
#include <string>

#include "platform/core/Behaviour.h"

class FirebaseManager : public engine::Cloneable<FirebaseManager, engine::Behaviour> {
  public:
    static FirebaseManager* instance;

    FirebaseManager();
    ~FirebaseManager() override;

    // "Levelstart_" / "LevelCompleted_" / "LevelFailed_" followed by the 1-based level number.
    void Levelstart(int num);
    void Levelcomplete(int num);
    void Levelfail(int num);
    // "RatePopupClicked" when clicked, otherwise "RatePopupClosed".
    void RatePopup(bool clicked);
    // Does nothing.
    void buttonClick(const std::string& btnName);

    // Collection is switched on once the back end's check (its folder exists) has run, on the
    // frame after the first. Events sent before then are recorded all the same.
    bool collectionEnabled() const { return collectionEnabled_; }

  protected:
    void onStarted() override;
    virtual void logEvent(const std::string& name);

  private:
    void CheckDependencies();
    bool collectionEnabled_ = false;
};
