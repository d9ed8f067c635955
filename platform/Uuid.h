#pragma once
// Random identifiers for samples and temporary folders.

#include <string>

namespace kep::platform {

// A version 4 UUID in its 36-character form with upper-case hex digits
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
std::string newUuidString();

} // namespace kep::platform
