// Tiled offers a room's classes and their properties: the project that the adventure and the
// template game ship names an object types file, and Tiled 1.8.2 itself, reading that file from
// a configuration folder of its own, gives a bare object of each class (its type alone) every
// property of the class with the engine's default when it exports with types resolved.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "support.h"
#include "tiled_support.h"

namespace {

// A property as Tiled writes it into a TMX map: its type ("string" when Tiled writes none) and
// its value.
typedef std::map<std::string, std::pair<std::string, std::string>> Properties;

// Each class with every property the engine reads from it and the engine's default, as the
// room builder takes them: an empty string is a property not written.
const std::map<std::string, Properties>& Classes() {
    static const std::map<std::string, Properties> classes = {
        {"wall", {{"if", {"string", ""}}}},
        {"slope", {{"corner", {"string", ""}}, {"if", {"string", ""}}}},
        {"interactable",
         {{"chain1", {"string", ""}},
          {"chain2", {"string", ""}},
          {"chain3", {"string", ""}},
          {"chain4", {"string", ""}},
          {"chain5", {"string", ""}},
          {"chain6", {"string", ""}},
          {"chain7", {"string", ""}},
          {"chain8", {"string", ""}},
          {"speaker", {"string", ""}},
          {"if", {"string", ""}},
          {"set", {"string", ""}}}},
        {"player", {{"facing", {"string", "down"}}}},
        {"door",
         {{"room", {"file", ""}},
          {"to", {"string", ""}},
          {"facing", {"string", ""}},
          {"if", {"string", ""}},
          {"set", {"string", ""}}}},
        {"trigger", {{"set", {"string", ""}}, {"if", {"string", ""}}}},
    };
    return classes;
}

// A map with one bare object of each class, named after it: a point for the player, rectangles
// for the rest.
std::string BareObjects() {
    std::string map = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
                      "renderorder=\"right-down\" width=\"4\" height=\"4\" tilewidth=\"20\" "
                      "tileheight=\"20\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"10\">\n"
                      " <objectgroup id=\"1\" name=\"objects\">\n";
    int id = 1;
    for (const auto& c : Classes()) {
        map += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + c.first + "\" type=\"" +
               c.first + "\" x=\"20\" y=\"20\"" +
               (c.first == "player" ? "><point/></object>\n" : " width=\"20\" height=\"20\"/>\n");
    }
    return map + " </objectgroup>\n</map>\n";
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Game {
    const char* folder;  // under the repository
    const char* project; // its Tiled project
};

const Game GAMES[] = {
    {"res/adventure", "adventure.tiled-project"},
    {"res/template", "game.tiled-project"},
};

class TiledTypes : public testing::TestWithParam<Game> {};

std::string GameName(const testing::TestParamInfo<Game>& info) {
    return std::string(info.param.folder).substr(4);
}

TEST_P(TiledTypes, ABareObjectGetsItsClassDefaults) {
    const std::filesystem::path folder = SourcePath(GetParam().folder);
    // The project names the types file beside it.
    const nlohmann::json project =
        nlohmann::json::parse(ReadText(folder / GetParam().project), nullptr, false);
    ASSERT_TRUE(project.is_object()) << GetParam().project << " is not JSON";
    ASSERT_EQ(project.value("objectTypesFile", ""), "objecttypes.xml");
    const std::filesystem::path types = folder / "objecttypes.xml";
    ASSERT_TRUE(std::filesystem::is_regular_file(types)) << types;

    // Tiled's command line reads the types file from its data folder (a project is an editor's).
    ScratchFolder scratch;
    const std::filesystem::path data = scratch.path / "data";
    std::filesystem::create_directories(data / "tiled");
    std::filesystem::copy_file(types, data / "tiled" / "objecttypes.xml");
    std::filesystem::create_directories(scratch.path / "config");
    const std::filesystem::path bare = scratch.path / "bare.tmx";
    std::ofstream(bare) << BareObjects();
    const std::filesystem::path resolved = scratch.path / "resolved.tmx";
    const ToolRun run = RunTiledTool({"tiled", "--export-map", "--resolve-types-and-properties",
                                      bare.string(), resolved.string()},
                                     scratch.path,
                                     {{"XDG_DATA_HOME", data.string()},
                                      {"XDG_CONFIG_HOME", (scratch.path / "config").string()}});
    ASSERT_NE(run.status, 127) << "tiled is not installed (make test installs it)";
    ASSERT_EQ(run.status, 0) << run.output;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(resolved.c_str())) << ReadText(resolved);
    std::map<std::string, Properties> got;
    for (pugi::xml_node o : doc.child("map").child("objectgroup").children("object")) {
        Properties& props = got[o.attribute("type").value()];
        for (pugi::xml_node p : o.child("properties").children("property")) {
            const std::string type = p.attribute("type") ? p.attribute("type").value() : "string";
            props[p.attribute("name").value()] = {type, p.attribute("value").value()};
        }
    }
    for (const auto& c : Classes()) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(got.count(c.first), 1u);
        EXPECT_EQ(got[c.first], c.second);
    }
    EXPECT_EQ(got.size(), Classes().size());
}

INSTANTIATE_TEST_SUITE_P(Games, TiledTypes, testing::ValuesIn(GAMES), GameName);

// The template game's copies are the adventure's, so that a game made from it offers the same.
TEST(TiledTypeFiles, TheTemplatesAreTheAdventures) {
    EXPECT_TRUE(ReadText(SourcePath("res/template/objecttypes.xml")) ==
                ReadText(SourcePath("res/adventure/objecttypes.xml")))
        << "res/template/objecttypes.xml differs from res/adventure's";
    EXPECT_TRUE(ReadText(SourcePath("res/template/game.tiled-project")) ==
                ReadText(SourcePath("res/adventure/adventure.tiled-project")))
        << "res/template/game.tiled-project differs from res/adventure/adventure.tiled-project";
}

} // namespace
