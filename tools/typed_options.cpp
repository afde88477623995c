// The tools' option kinds on CLI11: numbers through the strict parser,
// choices, paths.
#include "tools/typed_options.h"

#include "frame/demo_data.h"
#include "platform/os/executable_path.h"
#include "tools/number_argument.h"

namespace {

// A check in CLI11's form: "" when the text passes, else what is wrong.
CLI::Validator validator(std::function<std::string(const std::string&)> check) {
    // CLI11 lets a validator rewrite the text; the check takes it as const, so the option receives
    // it as typed.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

// Both public overloads come here, so int and long long share one range text and one default rule.
// The check parses into a scratch v and the setter parses the same text again into value, so a
// refused text leaves value as it was.
template <typename T>
CLI::Option* add_number(CLI::App& app, const std::string& name, T& value, T low, T high,
                        const std::string& description) {
    const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    const T shown = value;
    CLI::Option* option = add_checked_option(
        app, name, "N",
        [low, high, range](const std::string& text) {
            T v{};
            return parse_number(text.c_str(), low, high, v) ? std::string()
                                                            : "'" + text + "' is not " + range;
        },
        [&value, low, high](const std::string& text) { parse_number(text.c_str(), low, high, value); },
        description + "; " + range);
    // A start value outside the range gets no default text: with a range of 1 to 100, a variable
    // holding 25 shows 25 and one holding 0 shows nothing.
    if (shown >= low && shown <= high) option->default_str(std::to_string(shown));
    return option;
}

}  // namespace

CLI::Option* add_number_option(CLI::App& app, const std::string& name, int& value, int low, int high,
                               const std::string& description) {
    return add_number(app, name, value, low, high, description);
}

CLI::Option* add_number_option(CLI::App& app, const std::string& name, long long& value, long long low,
                               long long high, const std::string& description) {
    return add_number(app, name, value, low, high, description);
}

CLI::Option* add_checked_option(CLI::App& app, const std::string& name, const std::string& type,
                                std::function<std::string(const std::string&)> check,
                                std::function<void(const std::string&)> set, const std::string& description) {
    CLI::Option* option = app.add_option_function<std::string>(name, set, description);
    option->type_name(type);
    // CLI11 runs validators before the callback, which is why set may convert without testing the
    // text again; a non-empty result ends the parse with that message.
    option->check(validator(std::move(check)));
    return option;
}

CLI::Option* add_path_option(CLI::App& app, const std::string& name, std::string& value,
                             const std::string& type, const std::string& description) {
    return app.add_option(name, value, description)->type_name(type);
}

CLI::Option* add_data_option(CLI::App& app, std::optional<std::string>& folder,
                             const std::string& description) {
    // The callback writes folder only when --data is on the command line, so an empty optional
    // means it was not given; data_folder relies on that.
    return app
        .add_option_function<std::string>(
            "--data", [&folder](const std::string& text) { folder = text; }, description)
        ->type_name("DIR");
}

std::string data_folder(const std::optional<std::string>& given) {
    // Tests for presence, not for content: a given empty string is returned as it is.
    return given ? *given : demo_data_folder(executable_folder());
}

// The CLI11 name is cut at the first of . | / or space: "IN.it|IN.xm" gives IN and "FOLDER/" gives
// FOLDER, while a text with none of them is used whole. The full text is kept as option text and
// type name for the help and the completion.
CLI::Option* add_path_argument(CLI::App& app, const std::string& text, std::string& value,
                               const std::string& description) {
    // The name without the endings: CLI11 names positionals by it in its messages.
    const std::string name = text.substr(0, text.find_first_of(".|/ "));
    return app.add_option(name, value, description)->required()->option_text(text)->type_name(text);
}

bool takes_value(const CLI::Option& option) {
    // A flag has type size 0 in CLI11. An option with an empty type name counts as one too, so
    // option_usage_text adds no trailing space for it.
    return option.get_type_size() != 0 && !option.get_type_name().empty();
}

bool is_positional(const CLI::Option& option) {
    return option.get_lnames().empty() && option.get_snames().empty();
}

std::string option_usage_text(const CLI::Option& option) {
    if (is_positional(option))
        return option.get_option_text().empty() ? option.get_name() : option.get_option_text();
    const std::string name = option.get_name();
    return takes_value(option) ? name + " " + option.get_type_name() : name;
}

std::string choice_error(const std::string& text, const std::vector<std::string>& choices) {
    std::string list;
    // The bar goes in only once the list has text, so a, b and c give a|b|c.
    for (const std::string& c : choices) list += (list.empty() ? "" : "|") + c;
    return "'" + text + "' is not one of " + list;
}
