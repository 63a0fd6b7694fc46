// The download's progress lines on standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelune::update {

// "downloaded <bytes so far> from Some(<total>)" or "... from None", and a line feed.
std::string progress_line(std::uint64_t downloaded_bytes, std::optional<std::uint64_t> total);

// The running byte total of one download, from 0.
class DownloadProgress {
public:
    // Counts the chunk just received, then writes its progress line.
    void on_chunk(std::size_t chunk_length, std::optional<std::uint64_t> total);
    // Writes "download finished".
    void on_finished() const;

private:
    std::uint64_t downloaded_bytes_ = 0;
};

}  // namespace mirelune::update
