// The subcommand table of fixedpoint-tools, its help and usage texts, and the
// handling of one call.
#include "tools/command_line.h"

#include <cstdio>
#include <exception>
#include <new>
#include <set>
#include <sstream>

#include "tools/typed_options.h"

namespace {

// One line per subcommand, each declared in its own command file.
const struct {
    const char* name;
    // Adds the options to `sub` and returns the function that make_tools_command_line stores
    // beside it, to be called after parsing.
    SubcommandRun (*declare)(CLI::App& sub);
} subcommand_table[] = {
    {"frame", frame_command},
    {"measure-frames", measure_frames_command},
    {"preview", preview_command},
    {"song-check", song_check_command},
    {"song-times", song_times_command},
    {"banana", banana_command},
    {"title", title_command},
    {"scroller", scroller_command},
    {"credits", credits_command},
    {"compose", compose_command},
    {"mo3", mo3_command},
    {"raw", raw_command},
    {"png", png_command},
    {"scene", scene_command},
    {"scene-info", scene_info_command},
    {"capture", capture_command},
};

const char program[] = "fixedpoint-tools";
constexpr size_t text_width = 100;

const char program_usage[] =
    "usage: fixedpoint-tools SUBCOMMAND [ARGS]\n"
    "       fixedpoint-tools SUBCOMMAND --help | -h\n"
    "       fixedpoint-tools help SUBCOMMAND\n"
    "       fixedpoint-tools --help | --version\n";

// `text` in lines of at most text_width, the later ones after `indent`
// blanks; the first continues a line already `column` characters long.
std::string wrap(const std::string& text, size_t indent, size_t column) {
    // Reading word by word turns line breaks and runs of blanks in the text into single blanks.
    std::string out, word;
    std::istringstream words(text);
    for (bool first = true; words >> word; first = false) {
        // The 1 is the blank before the word: at column 95 a word of 4 letters still fits (100),
        // one of 5 starts a new line. The first word never breaks, and a word longer than a line
        // is left whole.
        if (!first && column + 1 + word.size() > text_width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out;
}

// The option's line in the help: its usage text, then its description.
std::string option_help(const CLI::Option& option, size_t name_width) {
    std::string name = "  " + option_usage_text(option);
    std::string description = option.get_description();
    const std::string default_text = option_default_text(option);
    if (!default_text.empty()) description += " (" + default_text + ")";
    // Only options get this mark; for arguments the usage line tells it by the absence of
    // brackets.
    if (option.get_required() && !is_positional(option)) description += " (required)";
    // At least two blanks must part the name from its description. A longer name gets a line of
    // its own, which also keeps the subtraction below from going under zero.
    if (name.size() + 2 > name_width)
        return name + "\n" + std::string(name_width, ' ') + wrap(description, name_width, name_width) + "\n";
    name.append(name_width - name.size(), ' ');
    return name + wrap(description, name_width, name_width) + "\n";
}

// A subcommand that runs out of memory (a huge or endless input under a
// memory limit) or meets any other exception ends with one line, not an abort.
int run_guarded(const DeclaredSubcommand& s) {
    // bad_alloc has to be caught first, because it is a std::exception too and the wider handler
    // would take it.
    try {
        return s.run();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s %s: out of memory\n", program, s.app->get_name().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s %s: %s\n", program, s.app->get_name().c_str(), e.what());
    }
    return 1;
}

// The subcommand named in the parsed call, or null if the call named none. It also works after a
// failed parse, which is how refuse and the help handling use it.
const CLI::App* selected_subcommand(const ToolsCommandLine& line) {
    const std::vector<CLI::App*> chosen = line.app->get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

// A wrong call: what is wrong in one line, then the usage line.
int refuse(const ToolsCommandLine& line, const CLI::ParseError& error) {
    const CLI::App* sub = selected_subcommand(line);
    std::string what = error.what();
    const std::vector<std::string> extra = sub != nullptr ? sub->remaining() : line.app->remaining();
    // What the call holds that nothing takes comes first: it is what a user
    // mistyped, even when something required is missing too.
    if (!extra.empty()) {
        const std::string& first = extra.front();
        bool takes_paths = false;
        if (sub != nullptr)
            for (const CLI::Option* option : declared_options(*sub)) takes_paths |= is_positional(*option);
        if (sub == nullptr)
            what = "unknown subcommand '" + first + "'";
        else if (first.size() > 1 && first[0] == '-')
            what = "unknown option " + first +
                   (takes_paths && (first[1] != '-' || first.find_first_of("./") != std::string::npos)
                        ? " (a path that begins with '-' goes after --)"
                        : "");
        else
            what = "unexpected argument '" + first + "'";
    }
    // An argument by the text of its usage line: "OUT.mo3 is required".
    if (sub != nullptr)
        for (const CLI::Option* option : declared_options(*sub)) {
            const std::string name = option->get_name();
            // The blank is compared too, so a name that merely begins a longer word does not
            // match.
            if (is_positional(*option) && what.compare(0, name.size() + 1, name + " ") == 0)
                what = option_usage_text(*option) + what.substr(name.size());
        }
    // program_usage ends with its own line break, usage_line does not, hence the two formats.
    if (sub == nullptr) {
        std::fprintf(stderr, "%s: %s\n%s", program, what.c_str(), program_usage);
    } else {
        std::fprintf(stderr, "%s %s: %s\n%s\n", program, sub->get_name().c_str(), what.c_str(),
                     usage_line(*sub).c_str());
    }
    return usage_error;
}

}  // namespace

// The options without the help flags, which the usage line leaves out and subcommand_help prints
// by itself. The pointers belong to `sub` and last as long as it does.
std::vector<const CLI::Option*> declared_options(const CLI::App& sub) {
    std::vector<const CLI::Option*> options;
    for (const CLI::Option* option : sub.get_options())
        if (option != sub.get_help_ptr() && option != sub.get_help_all_ptr()) options.push_back(option);
    return options;
}

std::string option_default_text(const CLI::Option& option) {
    if (option.get_required() || option.get_default_str().empty()) return "";
    return "default: " + option.get_default_str();
}

// Required items stand bare and optional ones in brackets. The result has no line break at its
// end, and program_help relies on its "usage: PROGRAM " beginning.
std::string usage_line(const CLI::App& sub) {
    std::string text = std::string("usage: ") + program + " " + sub.get_name();
    // Options already shown as part of an earlier choice. CLI11 records an exclusion on both
    // sides, so --loop is found from --seconds and must not appear a second time.
    std::set<const CLI::Option*> done;
    for (const CLI::Option* option : declared_options(sub)) {
        if (done.count(option) != 0) continue;
        std::string item = option_usage_text(*option);
        // Options that exclude each other are one choice: [--seconds S | --loop].
        bool choice = false;
        for (const CLI::Option* other : option->get_excludes()) {
            if (done.insert(other).second) {
                item += " | " + option_usage_text(*other);
                choice = true;
            }
        }
        if (choice || !option->get_required()) item = "[" + item + "]";
        text += " " + item;
    }
    return text;
}

std::string subcommand_help(const CLI::App& sub) {
    std::string help = usage_line(sub) + "\n\n" + wrap(sub.get_description(), 0, 0) + "\n";
    std::vector<const CLI::Option*> arguments, options;
    for (const CLI::Option* option : declared_options(sub))
        (is_positional(*option) ? arguments : options).push_back(option);
    const std::string help_flag = "  -h, --help";
    // Widths are counted without the two leading blanks, which the 4 added below takes in again.
    size_t width = help_flag.size() - 2;
    for (const CLI::Option* option : declared_options(sub))
        width = std::max(width, option_usage_text(*option).size());
    // The 4 is two blanks before the name and two after. At the cap the column is 32, so usage
    // texts of up to 28 characters share a line with their description. The least is 10 + 4 = 14,
    // which leaves two blanks after the 12 characters of the help flag.
    width = std::min<size_t>(width, 28) + 4;
    if (!arguments.empty()) {
        help += "\narguments:\n";
        for (const CLI::Option* option : arguments) help += option_help(*option, width);
    }
    help += "\noptions:\n";
    help += help_flag + std::string(width - help_flag.size(), ' ') + "prints this help and exits\n";
    for (const CLI::Option* option : options) help += option_help(*option, width);
    if (!sub.get_footer().empty()) help += "\n" + wrap(sub.get_footer(), 0, 0) + "\n";
    return help;
}

std::string program_help(const ToolsCommandLine& line) {
    std::string help = program_usage;
    help += "subcommands:\n";
    for (const DeclaredSubcommand& s : line.subcommands) {
        const std::string usage = usage_line(*s.app);
        // The search starts at 7, the length of "usage: ", and finds the blank after the program
        // name, so "usage: fixedpoint-tools frame ..." leaves "frame ...". This needs a program
        // name without blanks.
        help += "  " + usage.substr(usage.find(' ', 7) + 1) + "\n";
        help += "      " + wrap(s.app->get_description(), 6, 6) + "\n";
    }
    help += wrap(
                "Numbers are whole numbers, decimal or 0x hex, with an optional '-' and nothing around them. "
                "A path that begins with '-' is taken as a path only after --. Exit codes: 0 done, 1 failed, "
                "2 a wrong call (what is wrong, then the usage line), 130 a capture stopped by Ctrl-C.",
                0, 0) +
            "\n";
    return help;
}

ToolsCommandLine make_tools_command_line() {
    ToolsCommandLine line;
    line.app = std::make_unique<CLI::App>("make and inspect the data of the Fixed Point demo", program);
    CLI::App& app = *line.app;
    // Without a subcommand the parse fails, and run_tools_command_line answers with refuse and the
    // general usage text.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string(program) + " " + FP_VERSION);
    std::vector<std::string> names;
    for (const auto& entry : subcommand_table) {
        CLI::App* sub = app.add_subcommand(entry.name);
        // The app owns `sub` and lives on the heap, so this pointer stays valid when `line` is
        // returned.
        line.subcommands.push_back({sub, entry.declare(*sub)});
        names.push_back(entry.name);
    }
    // `help` is not put into line.subcommands: program_help does not list it, and
    // run_tools_command_line handles it after its search for a subcommand to run.
    CLI::App* help = app.add_subcommand("help");
    help->description("Prints the help of one subcommand, or without one the list of them all.");
    help->footer("Writes no file.");
    std::string choices;
    for (const std::string& name : names) choices += (choices.empty() ? "" : "|") + name;
    // The setter below keeps its own share of the string, so the parse, which happens after this
    // function has returned, still writes where line.help_topic points.
    std::shared_ptr<std::string> topic = line.help_topic;
    add_checked_option(
        *help, "SUBCOMMAND", choices,
        [names](const std::string& name) {
            for (const std::string& n : names)
                if (n == name) return std::string();
            return "unknown subcommand '" + name + "'";
        },
        [topic](const std::string& name) { *topic = name; }, "the subcommand to show");
    return line;
}

// Help and version go to stdout with exit code 0, a wrong call to stderr with usage_error. The
// handlers for help and version must stand before the one for ParseError, which is their base
// class in CLI11 and would catch them as errors.
int run_tools_command_line(ToolsCommandLine& line, int argc, char** argv) {
    try {
        line.app->parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* sub = selected_subcommand(line);
        std::fputs(sub != nullptr ? subcommand_help(*sub).c_str() : program_help(line).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return 0;
    } catch (const CLI::ParseError& error) {
        // A call that asks for help gets it, whatever else it holds.
        const CLI::App* sub = selected_subcommand(line);
        // An error can end the parse before CLI11 acts on the help flag, but the flag has been
        // counted by then. The subcommand is asked first, so its own help wins over the general
        // one.
        if (sub != nullptr && sub->get_help_ptr()->count() > 0) {
            std::fputs(subcommand_help(*sub).c_str(), stdout);
            return 0;
        }
        if (line.app->get_help_ptr()->count() > 0) {
            std::fputs(program_help(line).c_str(), stdout);
            return 0;
        }
        return refuse(line, error);
    }
    const CLI::App* sub = selected_subcommand(line);
    for (const DeclaredSubcommand& s : line.subcommands) {
        if (s.app != sub) continue;
        const int code = run_guarded(s);
        // A subcommand that finds its values wrong prints only the reason, as capture does, and
        // the usage line is added here. Calls that fail in the parse never get this far, since
        // refuse prints both.
        if (code == usage_error) std::fprintf(stderr, "%s\n", usage_line(*sub).c_str());
        return code;
    }
    // help [SUBCOMMAND]
    for (const DeclaredSubcommand& s : line.subcommands)
        if (s.app->get_name() == *line.help_topic) {
            std::fputs(subcommand_help(*s.app).c_str(), stdout);
            return 0;
        }
    std::fputs(program_help(line).c_str(), stdout);
    return 0;
}
