// What the fuzz targets that give their input as the file of a pass (a WAD
// file, a ZIP package) share: the input written to a file of its own, in
// memory where it can be (/dev/shm) and removed at exit, and every
// definition type read from that file as a pass reads it. Whatever the
// bytes, reading ends normally or in a fatal error, and never reads or
// allocates more than the file and the sizes it states allow (the
// sanitizers watch).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ddf/types/definition_types.h"
#include "driver/driver.h"
#include "driver/kiln.h"
#include "support/console.h"

namespace kiln_fuzz {

class InputPath {
 public:
  InputPath() {
    char pattern[] = "/dev/shm/kiln-fuzz-source-XXXXXX";
    char fallback[] = "/tmp/kiln-fuzz-source-XXXXXX";
    int fd = mkstemp(pattern);
    path_ = pattern;
    if (fd < 0) {
      fd = mkstemp(fallback);
      path_ = fallback;
    }
    if (fd < 0) std::abort();
    close(fd);
  }
  ~InputPath() { unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void ReadInputAsPassSource(const std::uint8_t* data, std::size_t size) {
  static const InputPath input;
  std::FILE* f = std::fopen(input.path().c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CaptureSink sink;
  Kiln run(sink);
  InitRegistries(run);
  run.ddf_dir = input.path();
  try {
    for (const DefinitionType& type : DDF_DefinitionTypes()) DDF_ReadDefinitionType(run, type);
  } catch (const FatalError&) {
  }
}

}  // namespace kiln_fuzz
