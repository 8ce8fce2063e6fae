#include "ddf/reader/read_file.h"

#include <string>

#include "ddf/reader/wad_file.h"
#include "support/console.h"
#include "support/input_file.h"
#include "support/kiln.h"
#include "support/platform.h"

namespace {

// A fatal problem with one definition file, whose progress line is open.
[[noreturn]] void FileFatal(Kiln& run, const std::string& message) {
  LogPrintf(run, "\n");
  LogFatal(run, "%s", message.c_str());
}

[[noreturn]] void TooLarge(Kiln& run, const std::string& name) {
  FileFatal(run, StringPrintf("Definition file '%s' is larger than %zu bytes\n", name.c_str(), kDefinitionFileLimit));
}

}  // namespace

DefinitionSource::DefinitionSource(Kiln& run, const std::string& path) : path_(path) {
  // A path that cannot be looked at (missing, or under a file) reads as a
  // directory whose files are all missing.
  switch (platform::KindOfPath(path)) {
    case platform::PathKind::kMissing:
    case platform::PathKind::kUnknown:
    case platform::PathKind::kDirectory:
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
      return;
    case WadStatus::kNotWad:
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

DefinitionSource::~DefinitionSource() = default;

DefinitionSource::File DefinitionSource::Read(Kiln& run, const char* file_name, const char* lump_name) const {
  return wad_ ? ReadFromWad(run, lump_name) : ReadFromDirectory(run, file_name);
}

DefinitionSource::File DefinitionSource::ReadFromDirectory(Kiln& run, const char* file_name) const {
  File file;
  file.name = file_name;
  std::string path = path_ + '/' + file_name;
  InputText text;
  // The name exactly as written, also where file names ignore letter case,
  // so that messages name the file as the directory does.
  constexpr platform::NameMatch kExact = platform::NameMatch::kExact;
  InputStatus status = ReadInputFile(path, kDefinitionFileLimit, &text, nullptr, kExact);
  if (status == InputStatus::kMissing) {
    // THINGS.DDF, as mods unpacked from old archives name their files.
    std::string found = FindNameIgnoringCase(path_, file_name);
    if (!found.empty()) {
      file.name = found;
      path = path_ + '/' + found;
      status = ReadInputFile(path, kDefinitionFileLimit, &text, nullptr, kExact);
    }
  }
  switch (status) {
    case InputStatus::kOk:
      file.text = std::move(text.data);
      file.length = text.length;
      break;
    case InputStatus::kTooLarge:
      TooLarge(run, path);
    case InputStatus::kMissing:
    case InputStatus::kNotRegular:
    case InputStatus::kUnreadable:
      file.name = path;
      break;
  }
  return file;
}

DefinitionSource::File DefinitionSource::ReadFromWad(Kiln& run, const char* lump_name) const {
  File file;
  WadLump lump;
  std::string problem;
  switch (wad_->Find(lump_name, &lump, &problem)) {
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
  if (lump.size > kDefinitionFileLimit) TooLarge(run, file.name);
  const std::size_t size = static_cast<std::size_t>(lump.size);
  file.text = std::make_unique_for_overwrite<char[]>(size + 1);
  if (!wad_->Read(lump, file.text.get())) FileFatal(run, StringPrintf("Unable to read '%s'\n", file.name.c_str()));
  file.text[size] = '\0';
  file.length = size;
  return file;
}

const DefinitionSource& DDF_PassSource(Kiln& run) {
  if (!run.ddf_source || run.ddf_source->path() != run.ddf_dir) {
    run.ddf_source.reset();
    run.ddf_source = std::make_unique<DefinitionSource>(run, run.ddf_dir);
  }
  return *run.ddf_source;
}

void DDF_MainReadFile(Kiln& run, const ReadInfo& info, const char* lump_name) {
  const DefinitionSource& source = DDF_PassSource(run);
  run.context.line_number = 1;
  if (info.banner) LogPrintf(run, "  %s", info.banner);

  DefinitionSource::File file = source.Read(run, info.file_name, lump_name);
  if (!file.text) {
    LogPrintf(run, "DDF_MainReadFile: Unable to open: '%s'\n", file.name.c_str());
    return;
  }
  // Messages name the file as it was found.
  ReadInfo found = info;
  found.file_name = file.name.c_str();
  DDF_MainReadText(run, found, file.text.get(), file.length);
}
