#pragma once
// Progress of a long piece of work, in percent (0 to 100). Returning false
// asks the work to stop; it then ends early and says so.

#include <functional>

namespace platform {

using Progress = std::function<bool(int percent)>;

} // namespace platform
