// Writes the tools' manual page from their declarations.
#include "tools/tool_manual.h"

#include "tools/typed_options.h"

namespace {

// Turns the command line's declarations into roff text and puts it into a page template.
// tool_manual builds one section per subcommand, a section adds an entry per declared option, and
// the declared texts pass through roff_text on the way. Version and sections then replace their
// markers; replace_all goes on searching after the text it put in, so a marker inside that text is
// not expanded again.
void replace_all(std::string& text, const std::string& marker, const std::string& with) {
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + with.size()))
        text.replace(at, marker.size(), with);
}

// A quoted argument of a request such as .B.
std::string roff_argument(const std::string& text) {
    std::string quoted = roff_text(text);
    // Must follow roff_text, which would turn the backslash of \(dq into \e.
    replace_all(quoted, "\"", "\\(dq");
    return "\"" + quoted + "\"";
}

std::string option_entry(const CLI::Option& option) {
    std::string text = option.get_description();
    const std::string default_text = option_default_text(option);
    if (!default_text.empty()) text += " (" + default_text + ")";
    if (option.get_required() && !is_positional(option)) text += " (required)";
    return ".TP\n.B " + roff_argument(option_usage_text(option)) + "\n" + roff_text(text) + ".\n";
}

std::string subcommand_section(const CLI::App& sub) {
    const std::string usage = usage_line(sub);
    std::string text = ".SS " + roff_argument(sub.get_name()) + "\n";
    // Drops the usage line's first word; with no space in it, npos + 1 is 0 and the whole line
    // stays.
    text += ".B " + roff_argument(usage.substr(usage.find(' ') + 1)) + "\n";
    text += ".PP\n" + roff_text(sub.get_description()) + "\n";
    for (const CLI::Option* option : declared_options(sub)) text += option_entry(*option);
    if (!sub.get_footer().empty()) text += ".PP\n" + roff_text(sub.get_footer()) + "\n";
    return text;
}

}  // namespace

std::string roff_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // roff takes a line starting with . or ' as a request; the zero-width \& makes it text, so
    // ".raw" becomes "\&.raw".
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string tool_manual(const ToolsCommandLine& line, const std::string& page_template,
                        const std::string& version) {
    std::string sections;
    for (const DeclaredSubcommand& s : line.subcommands) sections += subcommand_section(*s.app);
    // Drops one closing newline, so what follows the marker in the template continues the last
    // section's line.
    if (!sections.empty() && sections.back() == '\n') sections.pop_back();
    std::string page = page_template;
    replace_all(page, "@PROJECT_VERSION@", version);
    replace_all(page, "@FP_TOOLS_SUBCOMMANDS@", sections);
    return page;
}
