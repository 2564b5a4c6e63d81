/*
 * Writes the catalogue as JSON text by walking the recordings and their WAV images side by side,
 * so both must have the same order and wavs at least as many entries.
 */
#include "Manifest.h"

#include "WavFile.h"

#include <sstream>

namespace pomwick::soundmaker
{
std::string manifest(const std::array<Recording, 15>& all, const std::vector<std::vector<std::uint8_t>>& wavs)
{
    std::ostringstream out;
    out << "{\n  \"version\": 1,\n"
        << "  \"status\": \"Every recording is synthesised by tools/pomwick-make-sounds; run it to make them "
           "again.\",\n"
        << "  \"sampleRate\": 48000,\n  \"assets\": [\n";
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const Recording& r = all[i];
        std::string identifier = r.file;
        // Each file name needs a dot: object0.wav becomes object0_wav.
        identifier[identifier.find('.')] = '_';
        // Takes off a 44-byte header and counts two bytes a frame, so 96044 bytes give 48000
        // frames.
        const std::size_t frames = (wavs[i].size() - 44) / 2;
        out << "    {\"file\": \"" << r.file << "\", \"id\": \"" << identifier << "\", \"name\": \"" << r.name
            << "\", ";
        // A negative note marks a recording without one, and the field is left out.
        if (r.originalNote >= 0)
            out << "\"originalNote\": " << r.originalNote << ", ";
        out << "\"material\": \"" << r.material << "\", \"frames\": " << frames << ", \"fnv1a\": \""
            << fnv1a(wavs[i]) << "\", \"source\": {\"kind\": \"synthesised\", \"recipe\": \"" << r.name
            << "\"}}" << (i + 1 < all.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
    return out.str();
}
} // namespace pomwick::soundmaker
