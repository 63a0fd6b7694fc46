// Failures of the minisign decoders and the verifier.
#pragma once

#include <string>

namespace updater {

struct MinisignError {
    std::string kind;     // "InvalidEncoding", "UnsupportedAlgorithm", "KeyIdMismatch", ...
    std::string message;
};

}  // namespace updater
