#pragma once
// Names of the core progress keys in the preference store. The texts are the stored key names
// and must never change: the odd letter endings are part of the names, and "UnLckLevels2F" /
// "LevelScoreF" and "SelectedDinoG" / "TotalScoreG" are distinct keys.
#include <string>

class MyGameprefs {
  public:
    inline static const std::string GameMode = "GameModeA";
    inline static const std::string GameTheme = "GameThemeB";
    inline static const std::string Current1Level = "CurrentThemeLevelC";
    inline static const std::string Current2Level = "CurrentThemeLevelD";
    inline static const std::string UnLckLevels1 = "UnLckLevels1E";
    inline static const std::string UnLckLevels2 = "UnLckLevels2F";
    inline static const std::string SelectedDino = "SelectedDinoG";
    inline static const std::string UnLckDino1 = "dino1";
    inline static const std::string UnLckDino2 = "dino2";
    inline static const std::string UnLckDino3 = "dino3";
    inline static const std::string UnLckDino4 = "dino4";
    inline static const std::string UnLckDino5 = "dino5";
    inline static const std::string UnLckDino6 = "dino6";
    inline static const std::string UnLckDino7 = "dino7";
    inline static const std::string UnLckDino8 = "dino8";
    inline static const std::string UnLckDino9 = "dino9";
    inline static const std::string UnLckDino10 = "dino10";
    inline static const std::string LevelScore = "LevelScoreF";
    inline static const std::string TotalScore = "TotalScoreG";
    inline static const std::string Coinns = "coins";
    inline static const std::string UnLckdLevels = "UnLckdLevelsH";
};
