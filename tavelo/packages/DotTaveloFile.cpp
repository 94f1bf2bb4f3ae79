/*
 * Turns the bytes of a package archive into a finished object in memory. The factory derives the
 * name, creates a temporary folder and hands over to unpack, which writes and extracts the
 * archive, reads the manifest, then loads the images and after them the animations. An exception
 * from any step passes on to the caller, so a half-loaded object is never returned. Later lookups
 * work on the loaded vector alone.
 */
#include "tavelo/packages/DotTaveloFile.hpp"

#include "platform/archive/ZipArchive.hpp"
#include "platform/foundation/DecodingError.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/FileReadError.hpp"
#include "tavelo/api/TaveloConfiguration.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace tavelo {

namespace {

// The load's own folder in the temporary directory, removed however the load ends.
class TemporaryFolder {
public:
    explicit TemporaryFolder(URL url) : url_(std::move(url)) {}
    ~TemporaryFolder() {
        try {
            FileManager::defaultManager().removeItem(url_);
        } catch (const FileError&) {
            // Nothing more can be done about a folder that will not go; the next load uses another.
        }
    }
    // A copy would remove the same folder a second time, perhaps while the first owner still uses
    // it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const URL& url() const noexcept { return url_; }

private:
    URL url_;
};

} // namespace

// Cuts down to the last path component, then drops one extension: "dir/a.b.tavelo/" becomes
// "a.b.tavelo" and then "a.b", while ".hidden" and "a." stay whole.
std::optional<std::string> DotTaveloFile::packageName(std::string_view filename) {
    if (filename.find('\0') != std::string_view::npos) return std::nullopt;
    std::string_view name = filename;
    while (!name.empty() && name.back() == '/') name.remove_suffix(1);
    if (const std::size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // One extension; a leading or trailing "." is none.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot != 0 && dot + 1 != name.size()) {
        name = name.substr(0, dot);
    }
    // Tested after the extension is gone, since the cut itself can leave such a name: "...tavelo"
    // becomes "..", which would lead to the parent folder.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return std::string(name);
}

std::string_view DotTaveloFile::folderName(const std::optional<std::string>& manifestVersion,
                                           std::string_view shortName, std::string_view longName) {
    const std::string_view text = manifestVersion ? std::string_view(*manifestVersion) : std::string_view("1");
    // from_chars takes a "-" but not a "+".
    std::string_view number = text.starts_with('+') ? text.substr(1) : text;
    const std::string_view digits = number.starts_with('-') ? number.substr(1) : number;
    // An empty text or one such as "2.0" is no integer and takes the long name.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return longName;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Digits alone can still overflow: a run of twenty nines does not fit std::int64_t and takes
    // the long name. "-2" does parse, but is not above 1.
    if (error != std::errc() || end != number.data() + number.size()) return longName;
    return value > 1 ? shortName : longName;
}

DotTaveloFileRef DotTaveloFile::make(std::span<const std::uint8_t> data, std::string_view filename) {
    const std::optional<std::string> name = packageName(filename);
    // Rejected before anything is created on disk.
    if (!name) throw FileError("unpack", std::string(filename), EINVAL);
    FileManager& files = FileManager::defaultManager();
    // Loads of packages with one name never share a path: each gets a new folder holding the
    // package's folder and its archive copy side by side.
    const TemporaryFolder temporary(files.createUniqueDirectory(files.temporaryDirectory(), *name + "-"));
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<DotTaveloFile> file(new DotTaveloFile(temporary.url().appendingPathComponent(*name, true)));
    files.createDirectory(file->fileUrl_, true);
    // The suffix keeps the archive's path apart from the package folder, whose name is the same
    // without it.
    const URL archiveURL = temporary.url().appendingPathComponent(*name + ".tavelo");
    file->unpack(data, archiveURL);
    return file;
}

void DotTaveloFile::unpack(std::span<const std::uint8_t> data, const URL& archiveURL) {
    FileManager& files = FileManager::defaultManager();
    files.write(data, archiveURL);
    ZipArchive::open(archiveURL.path()).extractAll(fileUrl_.path());
    // No entry of the archive is larger than kZipMaxEntryBytes.
    const DotTaveloManifest manifest =
        DotTaveloManifest::decode(contentsOfFile(fileUrl_.appendingPathComponent("manifest.json").path(), kZipMaxEntryBytes));
    // Must come before the loop: loadAnimation copies this pointer into each configuration, which
    // would otherwise hold null.
    imageProvider_ = DotTaveloImageProvider::make(folderURL(manifest.version, "i", "images"));
    // Filled locally and moved over at the end, so animations_ stays empty unless every entry
    // loads.
    std::vector<Animation> loaded;
    loaded.reserve(manifest.animations.size());
    for (std::size_t index = 0; index < manifest.animations.size(); ++index) {
        loaded.push_back(loadAnimation(manifest.animations[index], index, manifest));
    }
    animations_ = std::move(loaded);
}

URL DotTaveloFile::folderURL(const std::optional<std::string>& manifestVersion, std::string_view shortName,
                             std::string_view longName) const {
    return fileUrl_.appendingPathComponent(folderName(manifestVersion, shortName, longName), true);
}

DotTaveloFile::Animation DotTaveloFile::loadAnimation(const DotTaveloAnimation& entry, std::size_t index,
                                                      const DotTaveloManifest& manifest) const {
    // The id comes from the manifest and becomes part of a path, so it is checked before it is
    // joined to the folder.
    const std::optional<std::string> relative = ZipArchive::normalisedName(entry.id + ".json");
    if (!relative) {
        throw DecodingError::dataCorrupted(
            {{CodingKey::key("animations"), CodingKey::index(index), CodingKey::key("id")},
             "The id \"" + entry.id + "\" leads outside the animations folder."});
    }
    const URL file = folderURL(manifest.version, "a", "animations").appendingPathComponent(*relative);
    std::shared_ptr<const TaveloAnimation> animation =
        TaveloAnimation::from(contentsOfFile(file.path(), kZipMaxEntryBytes), TaveloConfiguration::shared().decodingStrategy);
    // bounce wins over loop; normal leaves it to loop.
    const TaveloLoopMode loopMode = entry.mode == DotTaveloAnimationMode::bounce ? TaveloLoopMode::autoReverse()
                                    : entry.loop.value_or(false)                ? TaveloLoopMode::loop()
                                                                                : TaveloLoopMode::playOnce();
    // The direction works as a factor on the speed: a speed of 2 and a direction whose value is -1
    // give -2. Either one counts as 1 when absent.
    const double speed = entry.speed.value_or(1) * (entry.direction ? static_cast<double>(*entry.direction) : 1.0);
    return Animation{std::move(animation), DotTaveloConfiguration(entry.id, loopMode, speed, imageProvider_)};
}

// The pointer leads into animations_, so it is valid only as long as the file lives. When ids
// repeat, the earliest in the manifest wins. An empty id is still compared as text; only an absent
// one selects the first animation.
const DotTaveloFile::Animation* DotTaveloFile::animation(std::optional<std::string_view> matchingId) const {
    if (!matchingId) return animations_.empty() ? nullptr : &animations_.front();
    const auto found = std::find_if(animations_.begin(), animations_.end(),
                                    [&](const Animation& animation) { return animation.configuration.id == *matchingId; });
    return found == animations_.end() ? nullptr : &*found;
}

} // namespace tavelo
