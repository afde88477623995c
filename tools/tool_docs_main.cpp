// fp_tool_docs: writes the manual page and the bash completion of
// fixedpoint-tools from its declarations, for the build.
//   fp_tool_docs manual TEMPLATE.1.in VERSION OUT.1
//   fp_tool_docs completion OUT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/command_line.h"
#include "tools/tool_completion.h"
#include "tools/tool_manual.h"

namespace {

// Takes a command word, makes the matching text from the declarations that make_tools_command_line
// gives, and writes it to the file named last. The exit code tells the build what happened: 0 when
// the output was written, 1 when a file could not be read or written, 2 for a wrong command or
// argument count.
bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffered text, so the test below also sees a write that fails only then.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "fp_tool_docs: cannot write \"%s\"\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const ToolsCommandLine line = make_tools_command_line();
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "manual" && argc == 5) {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string page_template((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        // Reading through the iterators leaves the stream's state alone, so !in stands for a
        // failed open; an empty template counts as unreadable too.
        if (!in || page_template.empty()) {
            std::fprintf(stderr, "fp_tool_docs: cannot read \"%s\"\n", argv[2]);
            return 1;
        }
        return write_text(argv[4], tool_manual(line, page_template, argv[3])) ? 0 : 1;
    }
    if (what == "completion" && argc == 3) return write_text(argv[2], bash_completion(line)) ? 0 : 1;
    std::fprintf(stderr, "usage: fp_tool_docs manual TEMPLATE.1.in VERSION OUT.1 | completion OUT\n");
    return 2;
}
