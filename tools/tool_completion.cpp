// Writes the tools' bash completion from their declarations.
#include "tools/tool_completion.h"

#include <algorithm>
#include <cctype>

#include "tools/typed_options.h"

namespace {

// Builds one bash script from the options and arguments the subcommands declare. value_completion
// reads a type's display name and settles on fixed words, path kinds or nothing; offer turns that
// into a shell command; subcommand_case gathers these into one case branch; bash_completion sets
// the branches between a fixed head and tail. The names shown in the help thus drive the
// completion, and rewording a type name can change what the shell offers.
bool holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

void add_once(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// The endings a path type names: "OUT.png" or "FILE.{png,ppm,bin}".
std::vector<std::string> endings(const std::string& type) {
    std::vector<std::string> found;
    for (size_t i = 0; i < type.size(); ++i) {
        if (type[i] != '.') continue;
        // With a brace the scan starts two characters on and goes past commas:
        // "FILE.{png,ppm,bin}" gives png, ppm and bin. Without one it stops at the first character
        // that is no small letter or digit, so "IN.png OUT.raw" gives png, then raw from the next
        // point.
        const bool braced = i + 1 < type.size() && type[i + 1] == '{';
        std::string ending;
        for (size_t j = i + (braced ? 2 : 1); j < type.size(); ++j) {
            const char c = type[j];
            if (std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) {
                ending += c;
                continue;
            }
            if (!ending.empty()) add_once(found, ending);
            // Cleared before the break, so the store after the loop handles only an ending that
            // runs to the end of the text, as in "OUT.png".
            ending.clear();
            if (!braced || c != ',') break;
        }
        if (!ending.empty()) add_once(found, ending);
    }
    return found;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

// The shell commands that fill COMPREPLY for a value, then return.
std::string offer(const ValueCompletion& c) {
    if (!c.words.empty()) return "COMPREPLY=($(compgen -W \"" + joined(c.words) + "\" -- \"$cur\")); return";
    if (!c.paths.empty()) return "_fixedpoint_tools_paths \"$cur\" " + joined(c.paths) + "; return";
    // Neither words nor paths: the script has emptied COMPREPLY at its start, so returning at once
    // offers nothing.
    return "return";
}

std::string subcommand_case(const CLI::App& sub) {
    std::string options = "--help -h", values;
    // All positional arguments share one set, because the script does not work out which of them
    // the cursor is on.
    ValueCompletion arguments;
    for (const CLI::Option* option : declared_options(sub)) {
        const ValueCompletion c =
            value_completion(takes_value(*option) ? option->get_type_name() : "", is_positional(*option));
        if (is_positional(*option)) {
            for (const std::string& p : c.paths) add_once(arguments.paths, p);
            for (const std::string& w : c.words) add_once(arguments.words, w);
            continue;
        }
        options += " " + option->get_name();
        // Flags get no branch on $prev, as the word after a flag is not its value.
        if (takes_value(*option)) values += "            " + option->get_name() + ") " + offer(c) + " ;;\n";
    }
    std::string text = "    " + sub.get_name() + ")\n";
    // After a lone "--" each word is an argument, so both option tests are skipped. Inside, $prev
    // is tested before $cur: the word after an option that takes a value is that value, even if it
    // begins with a dash.
    text += "        if [[ -z $after_dashes ]]; then\n";
    if (!values.empty()) text += "            case $prev in\n" + values + "            esac\n";
    text += "            if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"" + options +
            "\" -- \"$cur\")); return; fi\n";
    text += "        fi\n";
    text += "        " + offer(arguments) + " ;;\n";
    return text;
}

}  // namespace

ValueCompletion value_completion(const std::string& type, bool positional) {
    ValueCompletion c;
    const bool named_path =
        holds(type, ".") || holds(type, "FILE") || holds(type, "DIR") || holds(type, "FOLDER");
    // "stretch|crop|pad" is a list of words to offer. A capital letter marks a placeholder such as
    // N, which nobody types as it stands, so a type with one is not split.
    const bool choices =
        holds(type, "|") && !named_path &&
        std::none_of(type.begin(), type.end(), [](char ch) { return std::isupper(ch) != 0; });
    if (choices) {
        for (size_t start = 0;;) {
            const size_t bar = type.find('|', start);
            // For "stretch|crop|pad" the bars are at 7 and 12, so the words start at 0, 8 and 13.
            // After the last bar find returns npos, and substr cuts the huge count down to the
            // rest of the text.
            c.words.push_back(type.substr(start, bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        return c;
    }
    // An option with some other type, such as a number, offers nothing, while a positional
    // argument goes on to paths even under a plain name like "IN".
    if (!named_path && !positional) return c;
    // Folders are offered with each kind of path, so that the user can step down to a file inside
    // one.
    c.paths.push_back("dirs");
    const std::vector<std::string> found = endings(type);
    c.paths.insert(c.paths.end(), found.begin(), found.end());
    const bool folder_only = (holds(type, "DIR") || holds(type, "FOLDER")) && !holds(type, "FILE");
    // Any file is offered only when no ending is known and the type does not ask for a folder
    // alone: "OUT.png" gives dirs and png, "DIR" gives dirs, "IN" gives dirs and files.
    if (found.empty() && !folder_only) c.paths.push_back("files");
    return c;
}

std::string bash_completion(const ToolsCommandLine& line) {
    std::string names;
    // Each name ends in a space, which also parts the last one from the "help" that follows it in
    // the script.
    for (const DeclaredSubcommand& s : line.subcommands) names += s.app->get_name() + " ";
    // The path helper sets IFS to a newline so that names with blanks stay whole when compgen's
    // output is split.
    std::string script =
        "# bash completion of fixedpoint-tools, made by its build from the tool's own declarations.\n"
        "\n"
        "# CUR KIND...: folders (dirs), any file (files) or files with an ending.\n"
        "_fixedpoint_tools_paths() {\n"
        "    local cur=$1 kind IFS=$'\\n'\n"
        "    shift\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    for kind in \"$@\"; do\n"
        "        case $kind in\n"
        "        dirs) COMPREPLY+=($(compgen -d -- \"$cur\")) ;;\n"
        "        files) COMPREPLY+=($(compgen -f -- \"$cur\")) ;;\n"
        "        *) COMPREPLY+=($(compgen -f -X \"!*.$kind\" -- \"$cur\")) ;;\n"
        "        esac\n"
        "    done\n"
        "}\n"
        "\n"
        "_fixedpoint_tools() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} after_dashes= i\n"
        "    COMPREPLY=()\n"
        "    if [[ $COMP_CWORD -eq 1 ]]; then\n"
        "        COMPREPLY=($(compgen -W \"" +
        names +
        "help --help -h --version\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    for ((i = 2; i < COMP_CWORD; i++)); do [[ ${COMP_WORDS[i]} == -- ]] && after_dashes=1; done\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const DeclaredSubcommand& s : line.subcommands) script += subcommand_case(*s.app);
    script += "    help)\n        COMPREPLY=($(compgen -W \"" + names + "\" -- \"$cur\")) ;;\n";
    script +=
        "    esac\n"
        "}\n"
        "complete -F _fixedpoint_tools fixedpoint-tools\n";
    return script;
}
