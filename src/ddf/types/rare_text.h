// RareText: a text field for texts that records seldom hold.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

struct Kiln;

// A text that is nearly always empty, held out of line: an empty one takes
// one pointer in the record instead of a whole std::string. Used for texts
// that few entries give in records that are many: the state labels of the
// damage records (two in every thing, one in every attack), a line type's
// effect things and failed message.
class RareText {
 public:
  RareText() = default;
  RareText(const RareText& other) : text_(Copy(other)) {}
  RareText(RareText&&) noexcept = default;
  RareText& operator=(const RareText& other) {
    if (this != &other) text_ = Copy(other);
    return *this;
  }
  RareText& operator=(RareText&&) noexcept = default;
  ~RareText() = default;

  RareText& operator=(std::string text) {
    if (text.empty())
      text_.reset();
    else
      text_ = std::make_unique<std::string>(std::move(text));
    return *this;
  }
  RareText& operator=(const char* text) { return *this = std::string(text); }

  bool empty() const { return !text_; }
  const char* c_str() const { return text_ ? text_->c_str() : ""; }
  std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  friend bool operator==(const RareText& a, std::string_view b) { return a.view() == b; }

 private:
  static std::unique_ptr<std::string> Copy(const RareText& other) {
    return other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
  }

  std::unique_ptr<std::string> text_;  // never an empty string
};

// Value parser: stores the value text.
void ParseRareText(Kiln& run, const char* value, RareText& destination);
