// The command line as a table: each argument list, the action it asks for, its exit code and what
// it prints on standard output and standard error. --check over maps that load and maps that
// fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "support.h"

namespace {

// The tests compare this text byte for byte: --help expects it alone on standard output, and each
// CLI_ERROR case expects it on standard error, right after the line that gives the reason. A
// change to the program's help text has to be made here too.
const char usage[] =
    "Usage: quendravil [MAP]\n"
    "       quendravil --check MAP\n"
    "       quendravil --help | --version\n"
    "Plays QUENDRAVIL in the room of MAP, a Tiled map (.tmx, .tmj or .json); without MAP, in\n"
    "the classroom.\n"
    "  --check MAP  load MAP with its tilesets, templates and pictures without a window, print\n"
    "               every problem, and exit with 0 when there is no error, 2 when there is\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n";

// What a stream received, read back from the temporary file behind it.
std::string Contents(FILE* f) {
    std::string text;
    fflush(f);
    // The stream was last written, and C allows reading from it only after a flush or a
    // reposition; without the rewind the read would start at the end and find nothing.
    rewind(f);
    char buf[256];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        text.append(buf, n);
    }
    return text;
}

struct Outcome {
    std::vector<std::string> args; // what opts.map points into
    CliOptions opts;
    int exitCode;
    std::string out;
    std::string err;
};

// Outcome is returned through a pointer, so that opts.map keeps pointing into its args.
void RunCommandLine(const std::vector<std::string>& args, Outcome* result) {
    Outcome& o = *result;
    o.args = args;
    // The parser gets the program's name first, as main does. The insert comes before any pointer
    // is taken, because it can move the strings and leave earlier pointers dangling.
    o.args.insert(o.args.begin(), "quendravil");
    std::vector<char*> argv;
    for (std::string& a : o.args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The closing null is left out of the count: {"--check", "hall.tmj"} makes four pointers and a
    // count of 3. The pointers lead into o.args, so that vector must stay unchanged for as long as
    // o.opts.map is read.
    ParseCommandLine((int)argv.size() - 1, argv.data(), &o.opts);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    o.exitCode = AnswerCommandLine(&o.opts, out, err);
    o.out = Contents(out);
    o.err = Contents(err);
    fclose(out);
    fclose(err);
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    CliAction action;
    const char* map; // the map taken, or nullptr
    int exitCode;
    std::string out;
    std::string err;
};

class CommandLine : public testing::TestWithParam<Case> {};

TEST_P(CommandLine, ActionExitCodeAndTexts) {
    const Case& c = GetParam();
    Outcome o;
    RunCommandLine(c.args, &o);
    EXPECT_EQ(o.opts.action, c.action);
    if (c.map == nullptr) {
        EXPECT_EQ(o.opts.map, nullptr);
    } else {
        ASSERT_NE(o.opts.map, nullptr);
        EXPECT_STREQ(o.opts.map, c.map);
    }
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.err, c.err);
}

// With 4096 letters and ".tmx" this is 4100 bytes, past the 4095 that the message names. It stands
// at namespace scope and before the table because the table keeps its c_str(), which has to stay
// valid until the last test has run.
const std::string longPath = std::string(4096, 'a') + ".tmx";

// CLI_PLAY and CLI_CHECK rows expect 0 and two empty streams; the report of a check is tested
// through CheckMapCommand below. When several maps are given, opts.map is still the first one.
const Case cases[] = {
    {"no_argument_plays_the_classroom", {}, CLI_PLAY, nullptr, 0, "", ""},
    {"a_map_is_played", {"rooms/hall.tmx"}, CLI_PLAY, "rooms/hall.tmx", 0, "", ""},
    {"help", {"--help"}, CLI_HELP, nullptr, 0, usage, ""},
    {"help_beside_a_map", {"hall.tmx", "--help"}, CLI_HELP, "hall.tmx", 0, usage, ""},
    {"version", {"--version"}, CLI_VERSION, nullptr, 0, "quendravil 0.2.0\n", ""},
    {"help_before_version", {"--version", "--help"}, CLI_HELP, nullptr, 0, usage, ""},
    {"check_takes_its_map", {"--check", "hall.tmj"}, CLI_CHECK, "hall.tmj", 0, "", ""},
    {"check_after_the_map", {"hall.tmj", "--check"}, CLI_CHECK, "hall.tmj", 0, "", ""},
    {"unknown_option",
     {"--fullscreen"},
     CLI_ERROR,
     nullptr,
     2,
     "",
     std::string("quendravil: unknown option \"--fullscreen\"\n") + usage},
    {"unknown_option_wins_over_help",
     {"--help", "-x"},
     CLI_ERROR,
     nullptr,
     2,
     "",
     std::string("quendravil: unknown option \"-x\"\n") + usage},
    {"two_maps",
     {"a.tmx", "b.tmj"},
     CLI_ERROR,
     "a.tmx",
     2,
     "",
     std::string("quendravil: more than one map given: \"a.tmx\" and \"b.tmj\"\n") + usage},
    {"three_maps_name_the_first_two",
     {"a.tmx", "b.tmj", "c.json"},
     CLI_ERROR,
     "a.tmx",
     2,
     "",
     std::string("quendravil: more than one map given: \"a.tmx\" and \"b.tmj\"\n") + usage},
    {"check_without_a_map",
     {"--check"},
     CLI_ERROR,
     nullptr,
     2,
     "",
     std::string("quendravil: --check needs a map\n") + usage},
    {"check_with_two_maps",
     {"--check", "a.tmx", "b.tmx"},
     CLI_ERROR,
     "a.tmx",
     2,
     "",
     std::string("quendravil: more than one map given: \"a.tmx\" and \"b.tmx\"\n") + usage},
    {"dash_dash_ends_the_options", {"--", "--help.tmx"}, CLI_PLAY, "--help.tmx", 0, "", ""},
    {"a_lone_dash_is_a_map", {"-"}, CLI_PLAY, "-", 0, "", ""},
    {"a_path_too_long",
     {longPath},
     CLI_ERROR,
     longPath.c_str(),
     2,
     "",
     std::string("quendravil: the map's path is longer than 4095 bytes\n") + usage},
};

// The row's name becomes part of the test's name. GoogleTest accepts no blanks or dashes there and
// no duplicates, so a new row needs a fresh name of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// --check on the shipped classroom and on files that cannot be a room.
struct CheckCase {
    const char* name;
    const char* map;
    int exitCode;
    const char* summary;
};

class CheckCommand : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckCommand, ExitCodeSummaryAndLines) {
    const CheckCase& c = GetParam();
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    // The table's paths are relative, so the result depends on the working directory: res/ and
    // res-temp/ have to be reachable from it.
    const int code = CheckMapCommand(c.map, out, err);
    const std::string outText = Contents(out);
    const std::string errText = Contents(err);
    fclose(out);
    fclose(err);
    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(outText, c.summary);
    if (c.exitCode == 0) {
        EXPECT_EQ(errText, "");
    } else {
        // Every problem is a line that starts with the map's path.
        ASSERT_FALSE(errText.empty());
        size_t at = 0;
        while (at < errText.size()) {
            const size_t end = errText.find('\n', at);
            // This also keeps the loop finite: with no newline left, end would be npos, end + 1
            // would wrap to 0 and the walk would start over.
            ASSERT_NE(end, std::string::npos) << errText;
            // The 2 counts the colon and the blank: for "res-temp/slope.png" the first 18 + 2 = 20
            // bytes of the line are compared.
            EXPECT_EQ(errText.compare(at, strlen(c.map) + 2, std::string(c.map) + ": "), 0)
                << errText.substr(at, end - at);
            at = end + 1;
        }
    }
}

// The summary is expected on standard output for failing maps too, with "1 error" in the singular
// and "0 errors" in the plural.
const CheckCase checks[] = {
    {"classroom", "res/rooms/classroom.tmj", 0, "res/rooms/classroom.tmj: 0 errors, 0 warnings\n"},
    {"missing_file", "res/rooms/no-such-room.tmj", 2,
     "res/rooms/no-such-room.tmj: 1 error, 0 warnings\n"},
    {"a_picture_is_not_a_map", "res-temp/slope.png", 2,
     "res-temp/slope.png: 1 error, 0 warnings\n"},
};

INSTANTIATE_TEST_SUITE_P(Maps, CheckCommand, testing::ValuesIn(checks),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
