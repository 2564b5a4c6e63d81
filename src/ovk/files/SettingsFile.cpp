#include "ovk/files/SettingsFile.h"

#include "ovk/files/AtomicFileWriter.h"
#include "ovk/files/BoundedXml.h"
#include "ovk/files/InputFile.h"
#include "ovk/files/StrictUtf8.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace ovk::files
{
namespace
{
constexpr auto documentTag = "PROPERTIES";
constexpr auto valueTag = "VALUE";
constexpr auto nameAttribute = "name";
constexpr auto valueAttribute = "val";

// The final target of a chain of symbolic links (relative links read from their own folder); the
// path itself when it is not a link. A loop ends after 40 links, as the system's own lookup does.
juce::File followLinks(const juce::File& file)
{
    std::filesystem::path path(file.getFullPathName().toStdString());
    std::error_code error;
    for (int i = 0; i < 40 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)); ++i)
    {
        const auto next = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return juce::File(juce::String(path.lexically_normal().string()));
}

// The values of a properties document, or false when the text is not one.
bool readValues(const juce::MemoryBlock& bytes, juce::StringPairArray& values)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    if (bytes.isEmpty() || !isStrictUtf8(data, bytes.getSize()))
        return false;
    const auto document = BoundedXml::parse(juce::String::fromUTF8(data, static_cast<int>(bytes.getSize())));
    if (document == nullptr || !document->hasTagName(documentTag))
        return false;
    for (auto* element : document->getChildWithTagNameIterator(valueTag))
    {
        const auto name = element->getStringAttribute(nameAttribute);
        if (name.isEmpty())
            continue;
        if (auto* child = element->getFirstChildElement())
            values.set(name, child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            values.set(name, element->getStringAttribute(valueAttribute));
    }
    return true;
}

// "NAME (unreadable 2026-01-31 12.00.00).EXT" beside the file, not yet taken.
juce::File keptName(const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    return file
        .getSiblingFile(file.getFileNameWithoutExtension() + " (unreadable " + stamp + ")" +
                        file.getFileExtension())
        .getNonexistentSibling();
}
} // namespace

SettingsFile::SettingsFile(const juce::File& f, const juce::String& description, bool ignoreCaseOfKeyNames,
                           bool onlyRead)
    : juce::PropertySet(ignoreCaseOfKeyNames),
      targetFile(followLinks(f)),
      ignoreCase(ignoreCaseOfKeyNames),
      readOnly(onlyRead)
{
    open(description);
}

void SettingsFile::open(const juce::String& description)
{
    using Kind = Opening::Kind;
    const auto path = targetFile.getFullPathName();
    struct stat info
    {
    };
    if (::lstat(path.toRawUTF8(), &info) != 0)
        return; // absent (or unreachable): the values start empty and a save makes the file
    if (!S_ISREG(info.st_mode))
    {
        openingResult = {Kind::leftAlone, targetFile,
                         "Your " + description + " \"" + path +
                             "\" is not a regular file, so it was left as it is and the defaults are used."};
        return;
    }

    juce::MemoryBlock bytes;
    juce::StringPairArray values(ignoreCase);
    if (InputFile::read(targetFile, largestFile, bytes).succeeded() && readValues(bytes, values))
    {
        const juce::ScopedLock guard(getLock());
        getAllProperties().addArray(values);
        openingResult.kind = Kind::read;
        return;
    }
    if (readOnly)
    {
        openingResult = {Kind::leftAlone, targetFile,
                         "Your " + description + " \"" + path +
                             "\" could not be read; it was left as it is."};
        return;
    }
    // Renamed, not copied: the kept file is the user's own, byte for byte, whatever its size.
    const auto kept = keptName(targetFile);
    if (std::rename(path.toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
    {
        openingResult = {Kind::leftAlone, targetFile,
                         "Your " + description + " \"" + path +
                             "\" could not be read, so the defaults are used; it was left as it is and "
                             "will not be saved over."};
        return;
    }
    openingResult = {Kind::kept, kept,
                     "Your " + description +
                         " could not be read, so the defaults are used; it was kept as \"" +
                         kept.getFullPathName() + "\"."};
}

void SettingsFile::propertyChanged()
{
    const juce::ScopedLock guard(getLock());
    changed = true;
}

bool SettingsFile::needsSaving() const
{
    const juce::ScopedLock guard(getLock());
    return changed;
}

bool SettingsFile::saveIfNeeded()
{
    return !needsSaving() || save();
}

bool SettingsFile::save()
{
    if (readOnly || openingResult.kind == Opening::Kind::leftAlone)
        return false;

    // One save at a time, so an older text never lands after a newer one.
    static juce::CriticalSection saving;
    const juce::ScopedLock one(saving);
    juce::XmlElement document(documentTag);
    {
        const juce::ScopedLock guard(getLock());
        changed = false;
        const auto& values = getAllProperties();
        for (int i = 0; i < values.size(); ++i)
        {
            auto* element = document.createNewChildElement(valueTag);
            element->setAttribute(nameAttribute, values.getAllKeys()[i]);
            const auto& value = values.getAllValues()[i];
            // A value holding XML is kept as XML, as JUCE's own properties files keep it.
            if (value.startsWithChar('<'))
                if (auto child = BoundedXml::parse(value))
                {
                    element->addChildElement(child.release());
                    continue;
                }
            element->setAttribute(valueAttribute, value);
        }
    }
    const auto text = document.toString();
    targetFile.getParentDirectory().createDirectory();
    const auto written = AtomicFileWriter::replace(targetFile, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (!written.succeeded())
    {
        const juce::ScopedLock guard(getLock());
        changed = true;
    }
    return written.succeeded();
}

void SettingsFile::removeLeftoverTemporaryFiles(const juce::File& settings, juce::Time before)
{
    const auto target = followLinks(settings);
    const auto name = target.getFileName();
    // The atomic writer's ".NAME.PID-N-RANDOM.tmp", and JUCE's "STEM_tempXXXXXXXX.EXT" of earlier
    // versions of this program.
    const juce::StringArray patterns{"." + name + ".*.tmp", target.getFileNameWithoutExtension() + "_temp*" +
                                                                target.getFileExtension()};
    for (const auto& pattern : patterns)
        for (const auto& leftover : target.getParentDirectory().findChildFiles(
                 juce::File::findFiles, false, pattern, juce::File::FollowSymlinks::no))
            if (!leftover.isSymbolicLink() && leftover.getLastModificationTime() < before)
                leftover.deleteFile();
}
} // namespace ovk::files
