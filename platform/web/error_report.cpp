// How an error is shown on a web page: on the browser's console and in the
// page's message line, which the page script owns.
#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/console/ptc.h"

// clang-format off
EM_JS(void, page_report_error, (const char* text), {
    Module.fpReportError(UTF8ToString(text));
});
// clang-format on

namespace ptc {

void Error::report() const {
    std::fprintf(stderr, "%s\n", text_.c_str());
    page_report_error(text_.c_str());
}

}  // namespace ptc
