#include "app/update/download_progress.hpp"

#include "support/console.hpp"

namespace mirelune::update {

std::string progress_line(std::uint64_t downloaded_bytes, std::optional<std::uint64_t> total) {
    std::string line = "downloaded " + std::to_string(downloaded_bytes) + " from ";
    line += total ? "Some(" + std::to_string(*total) + ")" : std::string("None");
    line += '\n';
    return line;
}

void DownloadProgress::on_chunk(std::size_t chunk_length, std::optional<std::uint64_t> total) {
    downloaded_bytes_ += chunk_length;
    support::print_stdout(progress_line(downloaded_bytes_, total));
}

void DownloadProgress::on_finished() const { support::print_stdout("download finished\n"); }

}  // namespace mirelune::update
