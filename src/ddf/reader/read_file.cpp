// Reading a definition file from the DDF directory into memory and handing
// it to the scanner.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "ddf/reader/read_file.h"
#include "support/console.h"
#include "support/kiln.h"

namespace {

// A file's text in one block that is not cleared first (every byte is read
// into it), with room for the terminating zero byte.
class FileText {
 public:
  // Reads up to `wanted` more bytes from the file straight into the block.
  void ReadFrom(std::FILE* file, std::size_t wanted) {
    Reserve(length_ + wanted + 1);
    length_ += std::fread(data_.get() + length_, 1, wanted, file);
  }
  void Append(const char* bytes, std::size_t n) {
    Reserve(length_ + n + 1);
    std::memcpy(data_.get() + length_, bytes, n);
    length_ += n;
  }
  // The text, now ending in a zero byte.
  char* Terminated() {
    Reserve(length_ + 1);
    data_[length_] = '\0';
    return data_.get();
  }
  std::size_t length() const { return length_; }

 private:
  void Reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    std::size_t capacity = std::max(wanted, capacity_ * 2);
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (length_) std::memcpy(bigger.get(), data_.get(), length_);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t length_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace

void DDF_MainReadFile(Kiln& run, const ReadInfo& info) {
  run.context.line_number = 1;
  if (info.banner) LogPrintf(run, "  %s", info.banner);

  std::string path = run.ddf_dir + '/' + info.file_name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  FileText text;
  bool readable = file != nullptr;
  if (file) {
    // Read at the size the file has now (one allocation, no copy), then on
    // in chunks should it have grown meanwhile.
    struct stat st;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      text.ReadFrom(file, static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.Append(chunk, n);
    // A directory opens on some systems but cannot be read.
    if (std::ferror(file)) readable = false;
    std::fclose(file);
  }
  if (!readable) {
    LogPrintf(run, "DDF_MainReadFile: Unable to open: '%s'\n", path.c_str());
    return;
  }
  std::size_t length = text.length();
  DDF_MainReadText(run, info, text.Terminated(), length);
}
