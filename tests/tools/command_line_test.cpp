// fixedpoint-tools' command line, run as a program over every subcommand its
// declarations hold: help that writes nothing, refusals that name what is
// wrong, numbers read strictly, paths after --, and the manual page and the
// bash completion the build makes from the same declarations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "assets/raw_image_writer.h"
#include "tests/support/temp_folder.h"
#include "tools/command_line.h"
#include "tools/typed_options.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every subcommand the tool declares, "help" too.
std::vector<const CLI::App*> every_subcommand(const ToolsCommandLine& line) {
    std::vector<const CLI::App*> subs;
    for (const CLI::App* sub : line.app->get_subcommands({})) subs.push_back(sub);
    return subs;
}

class CommandLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        top = make_temp_folder("command_line_test");
        ASSERT_FALSE(top.empty());
        folder = top / "work";
        fs::create_directory(folder);
    }
    void TearDown() override { fs::remove_all(top); }

    // Runs the tool in the work folder (its output goes beside that folder);
    // the exit code, standard output in `out` and standard error in `err`.
    int run(const std::string& args) {
        const std::string command = "cd '" + folder.string() + "' && '" FIXEDPOINT_TOOLS "' " + args + " >'" +
                                    (top / "out").string() + "' 2>'" + (top / "err").string() +
                                    "' </dev/null";
        const int status = std::system(command.c_str());
        out = read_text(top / "out");
        err = read_text(top / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        return names;
    }
    // What the completion offers for `words` (the last one being completed).
    std::vector<std::string> complete(const std::string& words) {
        const std::string script = "source '" TOOLS_COMPLETION "'; COMP_WORDS=(fixedpoint-tools " + words +
                                   "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _fixedpoint_tools; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
        std::ofstream(top / "complete.sh") << script;
        EXPECT_EQ(std::system(("cd '" + folder.string() + "' && bash '" + (top / "complete.sh").string() +
                               "' >'" + (top / "out").string() + "'")
                                  .c_str()),
                  0);
        std::vector<std::string> offered;
        std::istringstream lines(read_text(top / "out"));
        for (std::string l; std::getline(lines, l);)
            if (!l.empty()) offered.push_back(l);
        return offered;
    }

    fs::path top, folder;
    std::string out, err;
};

// Every subcommand, read from the declarations: --help, -h and help NAME
// print the usage line, every option with its default, and what it writes;
// an unknown option is named with the usage line. Neither writes a file.
TEST_F(CommandLineTest, EverySubcommandsHelpAndRefusalWriteNothing) {
    const ToolsCommandLine line = make_tools_command_line();
    for (const CLI::App* sub : every_subcommand(line)) {
        const std::string name = sub->get_name(), usage = usage_line(*sub);
        SCOPED_TRACE(name);
        std::vector<std::string> forms = {name + " --help", name + " -h"};
        if (name != "help") forms.push_back("help " + name);
        for (const std::string& form : forms) {
            ASSERT_EQ(run(form), 0) << form << "\n" << err;
            EXPECT_EQ(out.substr(0, usage.size() + 1), usage + "\n") << form;
            EXPECT_EQ(err, "") << form;
            // The help wraps its lines: compare word by word.
            std::string words;
            std::istringstream text(out);
            for (std::string word; text >> word;) words += word + " ";
            out = words;
            for (const CLI::Option* option : declared_options(*sub)) {
                EXPECT_TRUE(has(out, option_usage_text(*option))) << form << ": " << option->get_name();
                EXPECT_TRUE(has(out, option_default_text(*option))) << form << ": " << option->get_name();
            }
            EXPECT_TRUE(has(out, sub->get_footer())) << form << "\n" << out;
        }
        EXPECT_EQ(run(name + " --no-such-option"), 2);
        EXPECT_TRUE(has(err, "unknown option --no-such-option\n" + usage + "\n")) << err;
        EXPECT_EQ(out, "");
        EXPECT_TRUE(files().empty()) << files().front();
    }
    // The program's help lists every subcommand but "help" with its usage.
    ASSERT_EQ(run("--help"), 0);
    for (const DeclaredSubcommand& s : line.subcommands)
        EXPECT_TRUE(has(out, "\n  " + usage_line(*s.app).substr(24) + "\n")) << s.app->get_name();
}

// Wrong calls: one line naming what is wrong, the usage line, exit code 2.
TEST_F(CommandLineTest, WrongCallsNameWhatIsWrong) {
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        {"frame --tick 5", "fixedpoint-tools frame: --position is required\n"},
        {"frame --tick 5 --position 0 --start-tick 0 --out f.jpg",
         "fixedpoint-tools frame: --out: 'f.jpg' must end in .png, .ppm or .bin\n"},
        {"compose", "fixedpoint-tools compose: OUT.it is required\n"},
        {"compose a.it b.it", "fixedpoint-tools compose: unexpected argument 'b.it'\n"},
        {"mo3 a.it b.mo3 --pack best",
         "fixedpoint-tools mo3: --pack: 'best' is not one of literal|greedy|optimal\n"},
        {"raw a.png b.raw", "fixedpoint-tools raw: --layer is required\n"},
        {"png a.raw b.png", "fixedpoint-tools png: --layer or --width is needed\n"},
        {"song-times -x.it",
         "fixedpoint-tools song-times: unknown option -x.it (a path that begins with '-' goes "
         "after --)\n"},
        {"banana", "fixedpoint-tools banana: OUT.3dr is required\n"},
        {"no-such-subcommand", "fixedpoint-tools: unknown subcommand 'no-such-subcommand'\n"},
        {"help no-such-subcommand",
         "fixedpoint-tools help: SUBCOMMAND: unknown subcommand 'no-such-subcommand'\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.says) << c.args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'),
                  std::string(c.args) == "no-such-subcommand" ? 5 : 2)
            << c.args << "\n"
            << err;
    }
    EXPECT_TRUE(files().empty()) << files().front();
}

// A path that begins with '-' is a path only after --.
TEST_F(CommandLineTest, DashedPathsComeAfterTwoDashes) {
    EXPECT_EQ(run("banana -x.3dr"), 2);
    EXPECT_TRUE(files().empty());
    ASSERT_EQ(run("banana -- -x.3dr"), 0) << err;
    EXPECT_EQ(files(), std::vector<std::string>{"-x.3dr"});
    EXPECT_EQ(run("scene-info -- -x.3dr"), 0) << out;
    EXPECT_TRUE(has(out, "vertices")) << out;
}

// Numbers stay as strict as the tools' own parser where CLI11 alone is laxer:
// '010' is ten (not octal eight), and blanks, signs and exponents are refused.
TEST_F(CommandLineTest, NumbersAreReadByTheStrictParser) {
    RawImage image;
    image.indices.assign(40, 1);
    ASSERT_TRUE(write_raw_image_file((top / "in.raw").c_str(), image));
    ASSERT_EQ(run("png ../in.raw ../out.png --width 010"), 0) << err;
    EXPECT_TRUE(has(out, "out.png: 10x4")) << out;
    ASSERT_EQ(run("png ../in.raw ../out.png --width 0x8"), 0) << err;
    EXPECT_TRUE(has(out, "out.png: 8x5")) << out;
    for (const char* width : {"' 8'", "'8 '", "+8", "1e1", "0x", "08x", "0", "1048577"}) {
        EXPECT_EQ(run(std::string("png ../in.raw ../bad.png --width ") + width), 2) << width;
        EXPECT_TRUE(has(err, "is not a whole number from 1 to 1048576")) << width << "\n" << err;
    }
    EXPECT_FALSE(fs::exists(top / "bad.png"));
}

// The manual page holds every subcommand and every option, with its default.
TEST_F(CommandLineTest, ManualPageHoldsEveryOption) {
    std::string page = read_text(TOOLS_MANUAL);
    ASSERT_FALSE(page.empty());
    for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
    const ToolsCommandLine line = make_tools_command_line();
    for (const DeclaredSubcommand& s : line.subcommands) {
        SCOPED_TRACE(s.app->get_name());
        EXPECT_TRUE(has(page, ".SS \"" + s.app->get_name() + "\"\n"));
        EXPECT_TRUE(has(page, usage_line(*s.app).substr(7)));
        for (const CLI::Option* option : declared_options(*s.app)) {
            EXPECT_TRUE(has(page, ".B \"" + option_usage_text(*option) + "\"\n")) << option->get_name();
            EXPECT_TRUE(has(page, option_default_text(*option))) << option->get_name();
        }
    }
    EXPECT_TRUE(has(page, ".B 130\n"));
}

TEST_F(CommandLineTest, CompletionOffersSubcommandsOptionsChoicesAndFiles) {
    EXPECT_EQ(complete("ca"), std::vector<std::string>{"capture"});
    EXPECT_EQ(complete("raw x --layer ''"), (std::vector<std::string>{"credits", "scroller", "title"}));
    EXPECT_EQ(complete("capture --f"), (std::vector<std::string>{"--fade", "--fps"}));
    EXPECT_EQ(complete("help sc"), (std::vector<std::string>{"scene", "scene-info", "scroller"}));
    // Files by their endings, and folders to go into.
    fs::create_directory(folder / "pictures");
    for (const char* name : {"a.png", "b.ppm", "c.txt", "-d.png"}) std::ofstream(folder / name) << "x";
    EXPECT_EQ(complete("raw ''"), (std::vector<std::string>{"-d.png", "a.png", "pictures"}));
    EXPECT_EQ(complete("frame --out ''"), (std::vector<std::string>{"-d.png", "a.png", "b.ppm", "pictures"}));
    EXPECT_EQ(complete("frame --data ''"), std::vector<std::string>{"pictures"});
    EXPECT_TRUE(complete("frame --tick ''").empty());
    // After --, a word that begins with '-' is a path.
    EXPECT_EQ(complete("raw -- -"), std::vector<std::string>{"-d.png"});
    EXPECT_EQ(complete("raw -"), (std::vector<std::string>{"--dither", "--fit", "--frames", "--help",
                                                           "--layer", "--projection", "-h"}));
}

}  // namespace
