#pragma once
// Reads the two configuration documents into the orchestrator (AdManager::instance): the common
// document ("allcomman.xml": pop-up levels, coins, rotation lists, texts, delays, the share
// link, the pages that show adverts, the promoted games) and the category document (the menu
// advert picture and link, the more-games and exit pages). Lives in the start scene beside
// AdManager; when created it starts both downloads, which run side by side with each other and
// with the start scene. Nothing is kept between runs: a document that cannot be had leaves the
// values AdManager holds.
//
// Documents are parsed with pugixml's default options, which read no document type declaration
// and load no external entity.
//
// The common document is applied element by element, in a fixed order. An element is applied only
// when every attribute it needs is there and parses (integers in 32 bits, lists of integers
// joined by "_", delays finite and >= 0, coins >= 0, numbers always with "."): a list is never
// left empty or cut short. The first element that fails stops the reading: the elements before it
// stay applied, the ones after it are not. "moregames" is optional.
#include <string>

#include <pugixml.hpp>

#include "ads/AdManager.h"
#include "platform/core/Behaviour.h"

class XMLReader : public engine::Cloneable<XMLReader, engine::Behaviour> {
  public:
    static XMLReader* instance;

    XMLReader() = default;
    XMLReader(const XMLReader& o) : Cloneable(o) {}
    ~XMLReader() override;

    pugi::xml_node MainNode;        // root "GameData" of the common document
    pugi::xml_node MainMenuAdNode;  // root "games" of the category document
    pugi::xml_node MoreGamesNode;   // "moregames" of the common document
    int NextMGIndex = 0;

    // The steps of the common document, in the order they are applied.
    enum class Step { PopUpLvls, Coins, AdType, Desc, Addelay, ShareLink, AdIn, MoreGames, Done };
    struct CommonResult {
        Step stoppedAt = Step::Done;  // the step that failed, or Done
        std::string why;
        int promotedGames = 0;  // entries of the promoted-game lists
        bool ok() const { return stoppedAt == Step::Done; }
    };
    // Applies a parsed common document's root to `ads`. Does not start any download.
    static CommonResult ApplyAllCommon(pugi::xml_node root, AdManager& ads);
    // Applies the category document's root: the element named `appId`, else "common". False
    // (nothing applied) when neither is there.
    static bool ApplyMenuAd(pugi::xml_node root, const std::string& appId, AdManager& ads);
    // Parses `text` as an XML document; false with pugixml's reason.
    static bool parse(const std::string& text, pugi::xml_document& doc, std::string* why);
    static const char* stepName(Step s);

    // The routines of the two downloads (started when the reader is created).
    void LoadAllCommonXML();
    void LoadMenuAdXML();
    // Applied to AdManager::instance, then the promoted-game pictures / the menu advert picture.
    void ReadAllCommonXmlData();
    void ReadMenuAdXmlData();
    void LoadMenuAd();
    void DownloadImg(std::string url, int Index);
    int IsFoundMGLink(int Index) const;

    // Both documents were handled (applied, or given up on); tests and the start benchmark wait
    // for it. Picture downloads may still run.
    bool documentsDone() const { return commonDone_ && menuAdDone_; }

  protected:
    void onCreated() override;

  private:
    pugi::xml_document common_, menuAd_;
    bool commonDone_ = false, menuAdDone_ = false;
    int chain_ = 0;  // bumped when the promoted-game lists are replaced: an older chain stops
};
