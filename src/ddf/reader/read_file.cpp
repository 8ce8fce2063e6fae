#include "ddf/reader/read_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ddf/reader/reader_run.h"
#include "ddf/reader/wad_file.h"
#include "ddf/reader/zip_file.h"
#include "support/console.h"
#include "support/input_file.h"
#include "support/platform.h"

namespace {

// A fatal problem with one definition file, whose progress line is open.
[[noreturn]] void FileFatal(ReaderRun& run, const std::string& message) {
  // Ends the banner line, which DDF_MainReadFile prints without a newline, so that the message
  // starts on its own line.
  LogPrintf(run, "\n");
  LogFatal(run, "%s", message.c_str());
}

// The UTF-8 byte-order mark that editors on Windows put at the start of a
// text file: not part of the definitions.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithByteOrderMark(const char* text, std::size_t length) {
  return std::string_view(text, length).starts_with(kByteOrderMark);
}

[[noreturn]] void TooLarge(ReaderRun& run, const std::string& name) {
  FileFatal(run, StringPrintf("Definition file '%s' is larger than %zu bytes\n", name.c_str(), kDefinitionFileLimit));
}

}  // namespace

DefinitionSource::DefinitionSource(ReaderRun& run, const std::string& path) : path_(path) {
  // A path that cannot be looked at (missing, under a file, a loop of
  // symbolic links, no permission) reads as a directory whose files are all
  // missing.
  switch (platform::KindOfPath(path)) {
    case platform::PathKind::kMissing:
      presence_ = Presence::kMissing;
      return;
    case platform::PathKind::kUnknown:
      presence_ = Presence::kUnreadable;
      problem_ = platform::WhyNotLookedAt(path);
      return;
    case platform::PathKind::kDirectory:
      if (!platform::DirectoryReadable(path, &problem_)) presence_ = Presence::kUnreadable;
      return;
    case platform::PathKind::kOther:
      LogFatal(run, "'%s' is neither a directory nor a regular file\n", path.c_str());
    case platform::PathKind::kRegular:
      break;
  }

  auto wad = std::make_unique<WadFile>();
  std::string problem;
  switch (wad->Open(path, &problem)) {
    case WadStatus::kOk:
      wad_ = std::move(wad);
      found_ = std::make_unique<FoundLumps>();
      return;
    case WadStatus::kNotWad:
      if (OpenPackage(run, path)) return;
      LogFatal(run, "'%s' is neither a directory nor a WAD file\n", path.c_str());
    case WadStatus::kDamaged:
      LogFatal(run, "Damaged WAD file '%s': %s\n", path.c_str(), problem.c_str());
    case WadStatus::kNotRegular:
      LogFatal(run, "'%s' is neither a directory nor a regular file\n", path.c_str());
    case WadStatus::kMissing:
    case WadStatus::kUnreadable:
      break;
  }
  LogFatal(run, "Unable to read '%s'\n", path.c_str());
}

bool DefinitionSource::OpenPackage(ReaderRun& run, const std::string& path) {
  auto zip = std::make_unique<ZipFile>();
  std::string problem;
  switch (zip->Open(path, &problem)) {
    case ZipStatus::kOk:
      zip_ = std::move(zip);
      return true;
    case ZipStatus::kNotZip:
      return false;
    case ZipStatus::kDamaged:
      LogFatal(run, "Damaged package '%s': %s\n", path.c_str(), problem.c_str());
    case ZipStatus::kUnsupported:
    case ZipStatus::kNotRegular:
    case ZipStatus::kUnreadable:
      break;
  }
  LogFatal(run, "Unable to read '%s'\n", path.c_str());
}

// The results of looking names up in the WAD's directory, by name as asked.
struct DefinitionSource::FoundLumps {
  std::vector<std::pair<std::string, WadFound>> by_name;

  const WadFound* Find(const char* name) const {
    for (const auto& [asked, found] : by_name)
      if (asked == name) return &found;
    return nullptr;
  }
};

// Defined here because the header only declares WadFile, and unique_ptr needs the complete type to
// delete it.
DefinitionSource::~DefinitionSource() = default;

DefinitionSource::File DefinitionSource::Read(ReaderRun& run, const char* file_name, const char* lump_name,
                                              std::span<const char* const> pass_lumps) const {
  File file = zip_   ? ReadFromPackage(run, file_name)
              : wad_ ? ReadFromWad(run, lump_name, pass_lumps)
                     : ReadFromDirectory(run, file_name);
  if (file.text) ++files_read_;
  return file;
}

DefinitionSource::File DefinitionSource::ReadFromDirectory(ReaderRun& run, const char* file_name) const {
  File file;
  file.name = file_name;
  std::string path = path_ + '/' + file_name;
  InputText text;
  // The name exactly as written, also where file names ignore letter case,
  // so that messages name the file as the directory does.
  constexpr platform::NameMatch kExact = platform::NameMatch::kExact;
  InputStatus status = ReadInputFile(path, kDefinitionFileLimit, &text, nullptr, kExact);
  if (status == InputStatus::kMissing || status == InputStatus::kNotRegular || status == InputStatus::kUnreadable) {
    // THINGS.DDF, as mods unpacked from old archives name their files. Only
    // a regular file serves; one that the lower-case name cannot be read
    // from (a directory, a symlink loop) hides none.
    std::string found = FindNameIgnoringCase(path_, file_name, true);
    if (!found.empty() && found != file_name) {
      file.name = found;
      path = path_ + '/' + found;
      status = ReadInputFile(path, kDefinitionFileLimit, &text, nullptr, kExact);
    }
  }
  file.path = path;
  switch (status) {
    case InputStatus::kOk:
      file.text = std::move(text.data);
      file.length = text.length;
      break;
    case InputStatus::kTooLarge:
      TooLarge(run, path);
    case InputStatus::kMissing:
      file.name = path;
      break;
    case InputStatus::kNotRegular:
    case InputStatus::kUnreadable:
      file.name = path;
      // In a directory that cannot be read every file fails so: the source
      // is noticed once instead.
      if (presence_ == Presence::kPresent)
        file.problem = status == InputStatus::kNotRegular ? "is not a regular file" : "cannot be read";
      break;
  }
  return file;
}

DefinitionSource::File DefinitionSource::ReadFromWad(ReaderRun& run, const char* lump_name,
                                                     std::span<const char* const> pass_lumps) const {
  if (!found_->Find(lump_name)) {
    // This name and the pass's others not looked up yet, in one reading.
    std::vector<const char*> names{lump_name};
    for (const char* name : pass_lumps)
      if (!found_->Find(name) && std::string_view(name) != lump_name) names.push_back(name);
    std::vector<WadFound> found;
    wad_->FindAll(names, &found);
    for (std::size_t i = 0; i < names.size(); ++i) found_->by_name.emplace_back(names[i], std::move(found[i]));
  }
  File file;
  const WadFound& found = *found_->Find(lump_name);
  const WadLump& lump = found.lump;
  const std::string& problem = found.problem;
  switch (found.status) {
    case WadStatus::kOk:
      break;
    case WadStatus::kDamaged:
      FileFatal(run, StringPrintf("Damaged WAD file '%s': %s\n", path_.c_str(), problem.c_str()));
    case WadStatus::kMissing:
      file.name = path_ + ':' + lump_name;
      return file;
    case WadStatus::kNotRegular:
    case WadStatus::kNotWad:
    case WadStatus::kUnreadable:
      FileFatal(run, StringPrintf("Unable to read '%s'\n", path_.c_str()));
  }
  file.name = path_ + ':' + lump.name;
  file.path = file.name;
  if (lump.size > kDefinitionFileLimit) TooLarge(run, file.name);
  const std::size_t size = static_cast<std::size_t>(lump.size);
  file.text = std::make_unique_for_overwrite<char[]>(size + 1);
  if (!wad_->Read(lump, file.text.get())) FileFatal(run, StringPrintf("Unable to read '%s'\n", file.name.c_str()));
  file.text[size] = '\0';
  file.length = size;
  return file;
}

DefinitionSource::File DefinitionSource::ReadFromPackage(ReaderRun& run, const char* file_name) const {
  File file;
  const ZipEntry* entry = zip_->FindDefinition(file_name);
  file.name = path_ + ':' + (entry ? entry->name : std::string(file_name));
  file.path = file.name;
  if (!entry) return file;
  InputText text;
  std::string problem;
  switch (zip_->Read(*entry, kDefinitionFileLimit, &text, &problem)) {
    case ZipStatus::kOk:
      file.text = std::move(text.data);
      file.length = text.length;
      break;
    case ZipStatus::kNotRegular:
      break;  // a directory or symlink is skipped as a missing file is
    case ZipStatus::kDamaged:
      FileFatal(run, StringPrintf("Damaged package '%s': %s\n", path_.c_str(), problem.c_str()));
    case ZipStatus::kUnsupported:
      FileFatal(run, StringPrintf("Cannot read '%s': %s\n", file.name.c_str(), problem.c_str()));
    case ZipStatus::kNotZip:
    case ZipStatus::kUnreadable:
      FileFatal(run, StringPrintf("Unable to read '%s'\n", file.name.c_str()));
  }
  return file;
}

const DefinitionSource& DDF_PassSource(ReaderRun& run) {
  if (!run.ddf_source || run.ddf_source->path() != run.ddf_dir) {
    run.ddf_source.reset();
    run.ddf_source = std::make_unique<DefinitionSource>(run, run.ddf_dir);
  }
  return *run.ddf_source;
}

void DDF_ReadFile(ReaderRun& run, const ReadInfo& info, const char* lump_name,
                      std::span<const char* const> pass_lumps) {
  const DefinitionSource& source = DDF_PassSource(run);
  run.context.line_number = 1;
  if (info.banner) LogPrintf(run, "  %s", info.banner);

  DefinitionSource::File file = source.Read(run, info.file_name, lump_name, pass_lumps);
  if (!file.text) {
    LogPrintf(run, "DDF_MainReadFile: Unable to open: '%s'\n", file.name.c_str());
    // Skipped as a missing file is; the notice tells the two apart.
    if (!file.problem.empty())
      LogNotice(run, "'%s' %s: skipped as if it were missing", file.path.c_str(), file.problem.c_str());
    return;
  }
  // Messages name the file as it was found; diagnostic lines as it was opened.
  ReadInfo found = info;
  found.file_name = file.name.c_str();
  run.context.path = file.path;
  char* text = file.text.get();
  std::size_t length = file.length;
  if (StartsWithByteOrderMark(text, length)) {
    text += kByteOrderMark.size();
    length -= kByteOrderMark.size();
  }
  DDF_ReadText(run, found, text, length);
}
