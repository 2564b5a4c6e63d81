// pomwick-make-sounds OUTPUT_FOLDER: synthesises the sound catalogue's fifteen recordings and its
// manifest ("content.json") into OUTPUT_FOLDER. The output is the same on every run.
#include "Manifest.h"
#include "Recordings.h"
#include "WavFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
// Replaces the file at `path`, in binary mode so that no byte is translated as a line ending. A
// file that cannot be opened also gives false, because the stream keeps its failed state through
// the write.
bool write(const std::filesystem::path& path, const char* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    using namespace pomwick::soundmaker;
    if (argc != 2)
    {
        std::fprintf(stderr, "Usage: pomwick-make-sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error is not looked at here: without the folder, the first write into it fails and is
    // reported.
    std::filesystem::create_directories(folder, error);

    // Keeps each WAV image, in the order of `recordings()`, because the manifest is made from both
    // lists together.
    std::vector<std::vector<std::uint8_t>> wavs;
    for (const Recording& r : recordings())
    {
        wavs.push_back(wavFile(render(r), static_cast<std::uint32_t>(sampleRate)));
        const auto& bytes = wavs.back();
        if (!write(folder / r.file, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        {
            std::fprintf(stderr, "Could not write %s.\n", (folder / r.file).c_str());
            return 1;
        }
    }
    // Comes last, so the manifest is written only once all the sounds are in place.
    const std::string text = manifest(recordings(), wavs);
    if (!write(folder / "content.json", text.data(), text.size()))
    {
        std::fprintf(stderr, "Could not write the manifest.\n");
        return 1;
    }
    return 0;
}
