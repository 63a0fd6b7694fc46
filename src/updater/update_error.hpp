// The software-update component's error: one of 24 kinds, an optional payload and a message.
#pragma once

#include "support/quoted_text.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace updater {

enum class UpdateErrorKind {
    EmptyEndpoints,
    Io,
    Semver,
    Serialization,
    ReleaseNotFound,
    UnsupportedArch,
    UnsupportedOs,
    FailedToDetermineExtractPath,
    UrlParse,
    HttpClient,
    TargetNotFound,
    Network,
    Minisign,
    Base64,
    SignatureUtf8,
    Extract,
    TempDirNotOnSameMountPoint,
    BinaryNotFoundInArchive,
    InvalidUpdaterFormat,
    Http,
    InvalidHeaderValue,
    InvalidHeaderName,
    InsecureTransportProtocol,
    WindowShell,
};

inline constexpr int kUpdateErrorKindCount = 24;

std::string_view kind_name(UpdateErrorKind kind);

// An error of another component carried as the payload: its own kind name (for the
// diagnostic text) and its message.
struct CarriedError {
    std::string kind;     // e.g. "NotFound", "InvalidSignature"
    std::string message;  // e.g. "No such file or directory (os error 2)"

    friend bool operator==(const CarriedError&, const CarriedError&) = default;
};

class UpdateError {
public:
    // A kind without payload.
    explicit UpdateError(UpdateErrorKind kind);
    // A kind whose payload is a text (TargetNotFound, Network, SignatureUtf8).
    static UpdateError with_text(UpdateErrorKind kind, std::string text);
    // A kind whose payload is another component's error.
    static UpdateError carrying(UpdateErrorKind kind, std::string carried_kind, std::string message);

    UpdateErrorKind kind() const { return kind_; }
    const std::optional<std::string>& text_payload() const { return text_; }
    const std::optional<CarriedError>& carried() const { return carried_; }

    // The message text, used wherever the error is shown as text.
    std::string message() const;
    // The diagnostic text: the kind's name, then the payload's diagnostic in parentheses
    // (a text payload between double quotes), e.g. Network("Download request failed ...").
    std::string diagnostic() const;

    friend bool operator==(const UpdateError&, const UpdateError&) = default;

private:
    UpdateErrorKind kind_;
    std::optional<std::string> text_;
    std::optional<CarriedError> carried_;
};

// Writes `text` between double quotes with backslash escapes.
inline std::string quoted_diagnostic(std::string_view text) { return support::quoted_text(text); }

}  // namespace updater
