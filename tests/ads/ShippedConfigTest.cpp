// The shipped configuration documents parse and apply in full.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/XMLReader.h"
#include "platform/core/Log.h"

namespace {
// Loads each of the eight shipped category documents from the source tree, parses it and checks
// that both this game's element and the common one are present.
std::string read(const std::string& name) {
    std::ifstream in(engine::strCat(DS_SOURCE_DIR, "/content/config/", name));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(ShippedConfig, EveryCategoryDocumentNamesThisGame) {
    for (const char* doc : {"Driving.xml", "Simulation.xml", "Action.xml", "Racing.xml", "Casual.xml", "Tapping.xml",
                            "Match3.xml", "Innovative.xml"}) {
        pugi::xml_document d;
        std::string why;
        // A file that cannot be read arrives here as an empty string, which fails this or the next
        // checks.
        ASSERT_TRUE(XMLReader::parse(read(doc), d, &why)) << doc << ": " << why;
        EXPECT_TRUE(d.child("games").child("com.quillmoor.dinostomp")) << doc;
        EXPECT_TRUE(d.child("games").child("common")) << doc;
    }
}
