/*
 * Image commands that keep images in the sending page view's resource table. new, from_bytes and
 * from_path each create an ImageResource charged under ResourceMeasure::ImageBytes and reply with
 * its id; rgba and size look an image up by "rid". Encoded input follows a fixed order: read the
 * header, charge for the declared size, decode, resize the charge to the decoded pixels, then
 * store. That way an oversized or unknown image is refused before the decoder runs.
 */
#include "lumen/core_plugins/image/image_commands.hpp"

#include "lumen/bridge/command_args.hpp"
#include "lumen/bridge/command_reply.hpp"
#include "lumen/core_plugins/image/image_header.hpp"
#include "lumen/core_plugins/image/image_resource.hpp"
#include "lumen/core_plugins/image/own_folders.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <variant>

namespace lumen {

namespace {

using Outcome = CommandOutcome;

CommandError failure(std::string text) { return CommandError::text(std::move(text)); }

ResourceTable& resources(const CommandInvocation& invocation) { return invocation.message.page_view->resources(); }

// Four bytes per pixel, computed in 64 bits; a 2048 x 2048 image gives 16,777,216.
std::uint64_t rgba_bytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

// The charge moves into the resource, so its bytes stay counted for as long as the resource lives.
// A failed table insertion passes on the table's error message.
Outcome store(const CommandInvocation& invocation, IconImage image, ResourceCharge pixels) {
    auto id = resources(invocation).add(std::make_shared<ImageResource>(std::move(image), std::move(pixels)));
    if (!id) return base::err(failure(id.error().message()));
    return nlohmann::json(*id);
}

// Because the header is read first, a missing decoder is reported only for a PNG or ICO whose
// header is acceptable.
Outcome decode_and_store(const ImageServices& services, const CommandInvocation& invocation,
                         std::span<const std::uint8_t> bytes) {
    auto header = read_image_header(bytes);
    if (!header) return base::err(failure(std::move(header).error()));
    if (services.decoder == nullptr) return base::err(failure("images cannot be decoded: no image library is loaded"));
    // Room for the largest image the header declares, before anything is decoded.
    auto pixels = resources(invocation).charge(ResourceMeasure::ImageBytes, rgba_bytes(header->width, header->height));
    if (!pixels) return base::err(failure(pixels.error().message()));
    auto image = services.decoder->decode(bytes);
    if (!image) return base::err(failure("the image does not decode: " + image.error()));
    // The charge is resized to the decoded RGBA length, which may differ from the declared size.
    // If the bound cannot hold the new amount, the image is dropped and the error returned.
    if (auto held = pixels->resize(image->rgba().size()); !held) return base::err(failure(held.error().message()));
    return store(invocation, std::move(image).value(), std::move(pixels).value());
}

// The size is checked before the data length, so zero or oversized dimensions fail even when the
// byte count matches. For example, width 2 and height 3 need 24 bytes; 23 bytes gives "the RGBA
// data holds 23 bytes, a 2x3 image needs 24". Exactly that many bytes are charged.
Outcome new_image(const CommandInvocation& invocation) {
    const CommandArgs args(invocation);
    auto rgba = args.required<std::vector<std::uint8_t>>("rgba");
    if (!rgba) return base::err(std::move(rgba).error());
    auto width = args.required<std::uint32_t>("width");
    if (!width) return base::err(std::move(width).error());
    auto height = args.required<std::uint32_t>("height");
    if (!height) return base::err(std::move(height).error());
    if (auto size = check_image_size(*width, *height); !size) return base::err(failure(std::move(size).error()));
    const std::uint64_t expected = rgba_bytes(*width, *height);
    if (rgba->size() != expected) {
        return base::err(failure("the RGBA data holds " + std::to_string(rgba->size()) + " bytes, a " +
                                 std::to_string(*width) + "x" + std::to_string(*height) + " image needs " +
                                 std::to_string(expected)));
    }
    auto pixels = resources(invocation).charge(ResourceMeasure::ImageBytes, expected);
    if (!pixels) return base::err(failure(pixels.error().message()));
    return store(invocation, IconImage{std::move(rgba).value(), *width, *height}, std::move(pixels).value());
}

Outcome image_from_bytes(const ImageServices& services, const CommandInvocation& invocation) {
    // The page sends the bytes as the raw payload, or as the member "bytes".
    if (const auto* raw = std::get_if<CommandBytes>(&invocation.message.payload)) {
        return decode_and_store(services, invocation, *raw);
    }
    auto bytes = CommandArgs(invocation).required<std::vector<std::uint8_t>>("bytes");
    if (!bytes) return base::err(std::move(bytes).error());
    return decode_and_store(services, invocation, *bytes);
}

// A failed is_regular_file query also reports "not a regular file". The size limit (64 << 20, or
// 67,108,864 bytes) is checked before the buffer is allocated. Only the size stat'd earlier is
// read, and a shorter read fails, so a file that shrinks in between is refused.
base::Result<std::vector<std::uint8_t>, std::string> read_image_file(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return base::err(std::string("not a regular file"));
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return base::err(error.message());
    if (size > kMaxImageFileBytes) {
        return base::err("the file holds " + std::to_string(size) + " bytes, at most " +
                         std::to_string(kMaxImageFileBytes) + " are read");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return base::err(std::string("the file cannot be opened"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return base::err(std::string("the file cannot be read"));
    return bytes;
}

// The page's path must resolve inside one of the application's own folders before anything is
// read. Read errors quote the path as the page gave it.
Outcome image_from_path(const ImageServices& services, const CommandInvocation& invocation) {
    auto path = CommandArgs(invocation).required<std::string>("path");
    if (!path) return base::err(std::move(path).error());
    auto file = resolve_own_file(services.own_folders, *path);
    if (!file) return base::err(failure(std::move(file).error()));
    auto bytes = read_image_file(*file);
    if (!bytes) return base::err(failure("the image file " + *path + " cannot be read: " + bytes.error()));
    return decode_and_store(services, invocation, *bytes);
}

// Reads "rid" and asks the table for an ImageResource under it, passing on the table's error
// message when the lookup fails.
base::Result<std::shared_ptr<ImageResource>, CommandError> image_argument(const CommandInvocation& invocation) {
    auto rid = CommandArgs(invocation).required<ResourceId>("rid");
    if (!rid) return base::err(std::move(rid).error());
    auto image = resources(invocation).get<ImageResource>(*rid);
    if (!image) return base::err(failure(image.error().message()));
    return std::move(image).value();
}

Outcome image_rgba(const CommandInvocation& invocation) {
    auto image = image_argument(invocation);
    if (!image) return base::err(std::move(image).error());
    const auto pixels = (*image)->image().rgba();
    // Copies the pixels into a byte vector, so the reply is a JSON array with one number per
    // channel byte.
    return nlohmann::json(std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
}

Outcome image_size(const CommandInvocation& invocation) {
    auto image = image_argument(invocation);
    if (!image) return base::err(std::move(image).error());
    const IconImage& pixels = (*image)->image();
    return nlohmann::json{{"width", pixels.width}, {"height", pixels.height}};
}

}  // namespace

bool handle_image_command(const ImageServices& services, CommandInvocation& invocation) {
    const std::string& name = invocation.message.name;
    // This placeholder is overwritten by every branch that sends a reply. An unknown name returns
    // false before anything is sent.
    Outcome outcome = base::err(failure(""));
    if (name == "new") {
        outcome = new_image(invocation);
    } else if (name == "from_bytes") {
        outcome = image_from_bytes(services, invocation);
    } else if (name == "from_path") {
        outcome = image_from_path(services, invocation);
    } else if (name == "rgba") {
        outcome = image_rgba(invocation);
    } else if (name == "size") {
        outcome = image_size(invocation);
    } else {
        return false;
    }
    send_command_reply(invocation.replier, std::move(outcome));
    return true;
}

}  // namespace lumen
