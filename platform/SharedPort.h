#pragma once

#include "platform/PortAddress.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// The first two of `ports` (i < j) that reach one port, if any: samePort, or two
// gateways on one TCP port whose hosts share an address ("localhost",
// "127.0.0.1" and "[::ffff:127.0.0.1]" are one host). Host names are looked up
// side by side, for `lookupMs` at most, and Ctrl-C ends the wait; a name not
// found by then is compared as typed.
std::optional<std::pair<std::size_t, std::size_t>>
firstSharedPort(const std::vector<PortAddress>& ports, int lookupMs);

} // namespace platform
