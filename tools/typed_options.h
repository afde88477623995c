// The kinds of option the subcommands declare on their CLI11 subcommands,
// read as strictly as the tools always read them: whole numbers through
// parse_number (CLI11's own reading takes ' 5', '+5' and octal), choices
// exactly as written, paths as given.
//
// Each option's type name is what the help, the manual page and the bash
// completion show and read: "N" for a number; the choices joined by '|'
// ("title|scroller|credits"); for a path "DIR" or "FOLDER/" (folders), or a
// name with the endings it takes ("OUT.png", "IN.it|IN.xm",
// "FILE.{png,ppm,bin}"), or "FILE" / "IN" (any file). A positional argument
// carries the same text as its option text. The range of a number and the
// default (when there is one to show) are added to the option's help.
//
// Contract: the options keep references to the variables they fill, which
// must outlive the parse. Any thread, one parse at a time per CLI::App.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// --NAME N: a whole number within [low, high]. The value the variable holds
// now is shown as the default when it lies in that range.
CLI::Option* add_number_option(CLI::App& app, const std::string& name, int& value, int low, int high,
                               const std::string& description);
CLI::Option* add_number_option(CLI::App& app, const std::string& name, long long& value, long long low,
                               long long high, const std::string& description);

// --NAME with a value that passes `check` (which returns "" or what is wrong
// with the text), converted by `set` once it has passed; `type` as above.
CLI::Option* add_checked_option(CLI::App& app, const std::string& name, const std::string& type,
                                std::function<std::string(const std::string&)> check,
                                std::function<void(const std::string&)> set, const std::string& description);

// --NAME CHOICE: one of the choices' texts, which sets `value` to its value;
// the current value's text is shown as the default.
template <typename T>
CLI::Option* add_choice_option(CLI::App& app, const std::string& name, T& value,
                               std::vector<std::pair<std::string, T>> choices,
                               const std::string& description);

// --NAME PATH, a file or folder name as given.
CLI::Option* add_path_option(CLI::App& app, const std::string& name, std::string& value,
                             const std::string& type, const std::string& description);

// --data DIR: the folder of the demo's data files, kept only when given.
// data_folder gives it, or without it the folder the demo itself reads its
// data from (here, or the installed data).
CLI::Option* add_data_option(CLI::App& app, std::optional<std::string>& folder,
                             const std::string& description);
std::string data_folder(const std::optional<std::string>& given);

// A positional PATH argument, required; `text` names it in the usage line.
CLI::Option* add_path_argument(CLI::App& app, const std::string& text, std::string& value,
                               const std::string& description);

// Whether an option is positional (no '-' name), and the text that names it
// in the usage line, the help and the manual ("--fps N", "OUT.raw").
bool is_positional(const CLI::Option& option);
bool takes_value(const CLI::Option& option);  // false for a flag
std::string option_usage_text(const CLI::Option& option);

// "one of a|b|c": the text for a value that is none of the choices.
std::string choice_error(const std::string& text, const std::vector<std::string>& choices);

template <typename T>
CLI::Option* add_choice_option(CLI::App& app, const std::string& name, T& value,
                               std::vector<std::pair<std::string, T>> choices,
                               const std::string& description) {
    std::vector<std::string> names;
    std::string type, current;
    for (const auto& [text, choice] : choices) {
        names.push_back(text);
        type += (type.empty() ? "" : "|") + text;
        if (choice == value) current = text;
    }
    CLI::Option* option = add_checked_option(
        app, name, type,
        [names](const std::string& text) {
            for (const std::string& n : names)
                if (n == text) return std::string();
            return choice_error(text, names);
        },
        [&value, choices](const std::string& text) {
            for (const auto& [t, choice] : choices)
                if (t == text) value = choice;
        },
        description);
    option->default_str(current);
    return option;
}
